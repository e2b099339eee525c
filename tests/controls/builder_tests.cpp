/*
 * Tests ContainerBuilder::createContainer in two ways. The first test maps type numbers to
 * container classes and expects null for an unknown number, too few linked slots or a missing
 * waveform label. The second test attaches the built containers to processor state, places them in
 * a window, refreshes and paints them the way the editor drives them, and checks which of them ask
 * for a timer refresh.
 */
#include "controls/ContainerBuilder.h"
#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/meter/PeakMeterContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace ostrel::test;

TEST (ContainerBuilder, BuildsEveryTypeAndNothingOutsideTheRange)
{
    TestProcessorRig rig;
    ContainerBuilder builder;
    // The low-pass frequency slot is kept here because it serves as the primary slot in several
    // cases below.
    auto* lp = rig.slot (LowPassFilterFrequency);
    // Five slots are linked to the double filter, and the case below shows that one linked slot is
    // not enough.
    const std::vector<ParameterBase*> filterLinks { rig.slot (LowPassFilterResonance), rig.slot (LowPassFilter),
                                                    rig.slot (HighPassFilterFrequency),
                                                    rig.slot (HighPassFilterResonance), rig.slot (HighPassFilter) };
    const std::vector<ParameterBase*> curveLinks { rig.slot (Threshold), rig.slot (Ratio) };

    // Each case gives the type number, the primary slot, the linked slots, the labels, and the
    // expected dynamic type of the built container.
    struct Case
    {
        int type;
        ParameterBase* slot;
        std::vector<ParameterBase*> linked;
        std::vector<std::string> labels;
        const std::type_info* expected; // null: no control
    };
    // A waveform knob (type 3) is built only when a label beginning with "waveform" is present.
    // Types 27, -1 and 1000 lie outside the builder's range and must yield null.
    const Case cases[] = {
        { 0, rig.slot (Threshold), {}, {}, &typeid (SliderContainer) },
        { 2, rig.slot (Attack), {}, {}, &typeid (KnobContainer) },
        { 3, rig.slot (DryWet), {}, { "waveform|sin|saw" }, &typeid (WaveformKnobContainer) },
        { 3, rig.slot (DryWet), {}, {}, nullptr }, // no waveform label
        { 4, rig.slot (Sidechain), {}, {}, &typeid (OnOffContainer) },
        { 10, lp, filterLinks, {}, &typeid (DoubleFilterContainer) },
        { 10, lp, { rig.slot (LowPassFilterResonance) }, {}, nullptr }, // too few linked slots
        { 11, rig.slot (LookAhead), {}, { "0ms", "2ms", "5ms" }, &typeid (RadioContainer) },
        { 12, rig.slot (SourceMeter), {}, {}, &typeid (PeakMeterContainer) },
        { 25, rig.slot (CompressorView), curveLinks, {}, &typeid (CompressorViewContainer) },
        { 25, rig.slot (CompressorView), { rig.slot (Threshold) }, {}, nullptr },
        { 27, rig.slot (Threshold), {}, {}, nullptr },
        { -1, rig.slot (Threshold), {}, {}, nullptr },
        { 1000, rig.slot (Threshold), {}, {}, nullptr },
    };
    for (const auto& c : cases)
    {
        // The builder returns a raw pointer that the caller takes over, which is why the result
        // goes straight into a unique_ptr.
        std::unique_ptr<UIContainer> made (builder.createContainer (c.slot, "Name", c.type, c.linked, c.labels, {}));
        if (c.expected == nullptr)
        {
            EXPECT_EQ (made, nullptr) << c.type;
            continue;
        }
        ASSERT_NE (made, nullptr) << c.type;
        // typeid on the dereferenced polymorphic pointer gives the most-derived class, so a base
        // UIContainer would not match.
        EXPECT_EQ (typeid (*made), *c.expected) << c.type;
        EXPECT_EQ (made->parameter, c.slot) << c.type;
        // The name is passed as "Name" but stored upper-cased.
        EXPECT_EQ (made->name, "NAME");
    }

    // The library's own types, given enough linked slots, and null with too few.
    std::vector<ParameterBase*> fifteen;
    // Only the count of linked slots matters for types 16 and 17. Fifteen alternating Attack and
    // Release slots are enough, and fourteen are not.
    for (int i = 0; i < 15; ++i)
        fifteen.push_back (rig.slot (i % 2 == 0 ? Attack : Release));
    const std::vector<ParameterBase*> six (6, rig.slot (Threshold));
    struct LibraryCase
    {
        int type;
        ParameterBase* slot;
        std::vector<ParameterBase*> enough;
        // Holds the number of slots taken from the front of enough, which must produce null.
        std::size_t tooFew; // linked slots that are not enough; SIZE_MAX when any number builds
    };
    const std::size_t any = static_cast<std::size_t> (-1);
    const LibraryCase library[] = {
        { 1, lp, { rig.slot (HighPassFilterFrequency) }, 0 },
        { 5, rig.slot (Sidechain), {}, any },
        { 6, rig.slot (Threshold), { rig.slot (Knee) }, 0 },
        { 7, rig.slot (Threshold), { rig.slot (Knee), rig.slot (SourceListen) }, 1 },
        { 8, rig.slot (Attack), { rig.slot (Release) }, 0 },
        { 9, lp, { rig.slot (LowPassFilterResonance) }, 0 },
        { 13, rig.slot (MakeUp), {}, any },
        { 14, rig.slot (SourceMeter), {}, any },
        { 15, rig.slot (SourceMeter), {}, any },
        { 16, rig.slot (Attack), fifteen, 14 },
        { 17, rig.slot (Attack), fifteen, 14 },
        { 18, rig.slot (Knee), { rig.slot (Threshold), rig.slot (Ratio) }, 1 },
        { 19, lp, { rig.slot (LowPassFilterResonance) }, 0 },
        { 20, rig.slot (Threshold), { rig.slot (Ratio), rig.slot (Knee) }, 1 },
        { 21, rig.slot (Attack), { rig.slot (Release), rig.slot (Knee), rig.slot (Threshold) }, 2 },
        { 22, rig.slot (SourceMeter), {}, any },
        { 23, rig.slot (DryWet), { rig.slot (Knee) }, 0 },
        { 24, rig.slot (Knee), {}, any },
        { 26, rig.slot (CompressorView), six, 5 },
    };
    for (const auto& c : library)
    {
        // Every library type gets the same two labels, so labels are not what decides these
        // builds.
        std::unique_ptr<UIContainer> made (builder.createContainer (c.slot, "X", c.type, c.enough, { "a", "b" }, {}));
        ASSERT_NE (made, nullptr) << c.type;
        EXPECT_EQ (made->parameter, c.slot) << c.type;
        if (c.tooFew != any)
        {
            // For type 7, tooFew is 1, so only the Knee slot is passed. The missing SourceListen
            // link then makes the builder return null.
            const std::vector<ParameterBase*> few (c.enough.begin(), c.enough.begin() + static_cast<long> (c.tooFew));
            std::unique_ptr<UIContainer> none (builder.createContainer (c.slot, "X", c.type, few, {}, {}));
            EXPECT_EQ (none, nullptr) << c.type;
        }
    }
}

TEST (ContainerBuilder, BuiltControlsBindAndRefreshAsTheEditorDrivesThem)
{
    TestProcessorRig rig;
    ContainerBuilder builder;
    TestWindow window (300, 300);
    // Sets the drawing metrics before anything is placed, so that layout and painting have sizes
    // to work from.
    window.setMetrics (editorMetrics (330.0f));

    std::unique_ptr<UIContainer> meter (builder.createContainer (rig.slot (CompressionMeter), "Reduction", 12, {}, {}, {}));
    std::unique_ptr<UIContainer> curve (builder.createContainer (rig.slot (CompressorView), "", 25,
                                                                 { rig.slot (Threshold), rig.slot (Ratio) }, {}, {}));
    std::unique_ptr<UIContainer> knob (builder.createContainer (rig.slot (Release), "Release", 2, {}, {}, {}));
    // Meters and the curve view show live values, so they ask to be refreshed on the timer.
    EXPECT_TRUE (meter->needsTimerRefresh);
    EXPECT_TRUE (curve->needsTimerRefresh);

    for (auto* c : { meter.get(), curve.get(), knob.get() })
    {
        c->attachToState (rig.state());
        window.place (*c, { 0, 0, 150, 150 });
        c->refresh();
        c->setInactive (true);
        c->setAccentColour (juce::Colour (Palette::yellow));
        // A non-null snapshot shows that the container painted at its placed size after being set
        // inactive and recoloured.
        EXPECT_FALSE (snapshot (*c).isNull());
        // The containers are declared after the window and are destroyed before it, so each one is
        // removed here to keep the window from holding a pointer to a deleted child.
        window.removeChildComponent (c);
    }
    // Sliders over plain parameters have no live display value, so the timer leaves them alone.
    EXPECT_FALSE (knob->needsTimerRefresh);
}
