#include "controls/ContainerBuilder.h"
#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/library/LibraryContainerBuilder.h"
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

// The library's builder makes every type; the product's own builder makes the seven types the
// product's design uses and leaves the other twenty to the library (null), so that the plug-in
// does not link them.
TEST (ContainerBuilder, BuildsEveryTypeAndNothingOutsideTheRange)
{
    TestProcessorRig rig;
    LibraryContainerBuilder builder;
    ContainerBuilder product;
    auto* lp = rig.slot (LowPassFilterFrequency);
    const std::vector<ParameterBase*> filterLinks { rig.slot (LowPassFilterResonance), rig.slot (LowPassFilter),
                                                    rig.slot (HighPassFilterFrequency),
                                                    rig.slot (HighPassFilterResonance), rig.slot (HighPassFilter) };
    const std::vector<ParameterBase*> curveLinks { rig.slot (Threshold), rig.slot (Ratio) };

    struct Case
    {
        ContainerType type;
        ParameterBase* slot;
        std::vector<ParameterBase*> linked;
        std::vector<std::string> labels;
        const std::type_info* expected; // null: no control
    };
    using T = ContainerType;
    const Case cases[] = {
        { T::slider, rig.slot (Threshold), {}, {}, &typeid (SliderContainer) },
        { T::knob, rig.slot (Attack), {}, {}, &typeid (KnobContainer) },
        { T::waveformKnob, rig.slot (DryWet), {}, { "waveform|sin|saw" }, &typeid (WaveformKnobContainer) },
        { T::waveformKnob, rig.slot (DryWet), {}, {}, nullptr }, // no waveform label
        { T::onOff, rig.slot (Sidechain), {}, {}, &typeid (OnOffContainer) },
        { T::doubleFilter, lp, filterLinks, {}, &typeid (DoubleFilterContainer) },
        { T::doubleFilter, lp, { rig.slot (LowPassFilterResonance) }, {}, nullptr }, // too few linked slots
        { T::radio, rig.slot (LookAhead), {}, { "0ms", "2ms", "5ms" }, &typeid (RadioContainer) },
        { T::peakMeter, rig.slot (SourceMeter), {}, {}, &typeid (PeakMeterContainer) },
        { T::compressorView, rig.slot (CompressorView), curveLinks, {}, &typeid (CompressorViewContainer) },
        { T::compressorView, rig.slot (CompressorView), { rig.slot (Threshold) }, {}, nullptr },
        { static_cast<T> (27), rig.slot (Threshold), {}, {}, nullptr },
        { static_cast<T> (-1), rig.slot (Threshold), {}, {}, nullptr },
        { static_cast<T> (1000), rig.slot (Threshold), {}, {}, nullptr },
    };
    for (const auto& c : cases)
    {
        auto made = builder.createContainer (c.slot, "Name", c.type, c.linked, c.labels, {});
        auto productMade = product.createContainer (c.slot, "Name", c.type, c.linked, c.labels, {});
        // The waveform knob is a library type, though its class lives with the knob's.
        const bool productType = c.type != T::waveformKnob;
        EXPECT_EQ (productMade != nullptr, productType && made != nullptr) << static_cast<int> (c.type);
        if (c.expected == nullptr)
        {
            EXPECT_EQ (made, nullptr) << static_cast<int> (c.type);
            continue;
        }
        ASSERT_NE (made, nullptr) << static_cast<int> (c.type);
        EXPECT_EQ (typeid (*made), *c.expected) << static_cast<int> (c.type);
        EXPECT_EQ (made->parameter, c.slot) << static_cast<int> (c.type);
        EXPECT_EQ (made->name, "NAME");
        if (productMade != nullptr)
        {
            EXPECT_EQ (typeid (*productMade), *c.expected) << static_cast<int> (c.type);
        }
    }

    // The library's own types, given enough linked slots, and null with too few.
    std::vector<ParameterBase*> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.push_back (rig.slot (i % 2 == 0 ? Attack : Release));
    const std::vector<ParameterBase*> six (6, rig.slot (Threshold));
    struct LibraryCase
    {
        ContainerType type;
        ParameterBase* slot;
        std::vector<ParameterBase*> enough;
        std::size_t tooFew; // linked slots that are not enough; SIZE_MAX when any number builds
    };
    const std::size_t any = static_cast<std::size_t> (-1);
    const LibraryCase library[] = {
        { T::doubleSlider, lp, { rig.slot (HighPassFilterFrequency) }, 0 },
        { T::simpleButton, rig.slot (Sidechain), {}, any },
        { T::xyPad, rig.slot (Threshold), { rig.slot (Knee) }, 0 },
        { T::quarnelXY, rig.slot (Threshold), { rig.slot (Knee), rig.slot (SourceListen) }, 1 },
        { T::xyMidi, rig.slot (Attack), { rig.slot (Release) }, 0 },
        { T::filterPad, lp, { rig.slot (LowPassFilterResonance) }, 0 },
        { T::dropdownList, rig.slot (MakeUp), {}, any },
        { T::multiOscilloscope, rig.slot (SourceMeter), {}, any },
        { T::pelomarView, rig.slot (SourceMeter), {}, any },
        { T::stepSequencer, rig.slot (Attack), fifteen, 14 },
        { T::curveSequencer, rig.slot (Attack), fifteen, 14 },
        { T::waveshaperView, rig.slot (Knee), { rig.slot (Threshold), rig.slot (Ratio) }, 1 },
        { T::phaserView, lp, { rig.slot (LowPassFilterResonance) }, 0 },
        { T::mutableControl, rig.slot (Threshold), { rig.slot (Ratio), rig.slot (Knee) }, 1 },
        { T::adsr, rig.slot (Attack), { rig.slot (Release), rig.slot (Knee), rig.slot (Threshold) }, 2 },
        { T::veskalView, rig.slot (SourceMeter), {}, any },
        { T::wavetableView, rig.slot (DryWet), { rig.slot (Knee) }, 0 },
        { T::mpeCurve, rig.slot (Knee), {}, any },
        { T::multibandCompressor, rig.slot (CompressorView), six, 5 },
    };
    for (const auto& c : library)
    {
        auto made = builder.createContainer (c.slot, "X", c.type, c.enough, { "a", "b" }, {});
        ASSERT_NE (made, nullptr) << static_cast<int> (c.type);
        EXPECT_EQ (made->parameter, c.slot) << static_cast<int> (c.type);
        auto productMade = product.createContainer (c.slot, "X", c.type, c.enough, { "a", "b" }, {});
        EXPECT_EQ (productMade, nullptr) << static_cast<int> (c.type);
        if (c.tooFew != any)
        {
            const std::vector<ParameterBase*> few (c.enough.begin(), c.enough.begin() + static_cast<long> (c.tooFew));
            auto none = builder.createContainer (c.slot, "X", c.type, few, {}, {});
            EXPECT_EQ (none, nullptr) << static_cast<int> (c.type);
        }
    }
}

TEST (ContainerBuilder, BuiltControlsBindAndRefreshAsTheEditorDrivesThem)
{
    TestProcessorRig rig;
    ContainerBuilder builder;
    TestWindow window (300, 300);
    window.setMetrics (editorMetrics (330.0f));

    using T = ContainerType;
    auto meter = builder.createContainer (rig.slot (CompressionMeter), "Reduction", T::peakMeter, {}, {}, {});
    auto curve = builder.createContainer (rig.slot (CompressorView), "", T::compressorView,
                                          { rig.slot (Threshold), rig.slot (Ratio) }, {}, {});
    auto knob = builder.createContainer (rig.slot (Release), "Release", T::knob, {}, {}, {});
    EXPECT_TRUE (meter->needsTimerRefresh);
    EXPECT_TRUE (curve->needsTimerRefresh);

    for (auto* c : { meter.get(), curve.get(), knob.get() })
    {
        c->attachToState (rig.state());
        window.place (*c, { 0, 0, 150, 150 });
        c->refresh();
        c->setInactive (true);
        c->setAccentColour (juce::Colour (Palette::yellow));
        EXPECT_FALSE (snapshot (*c).isNull());
        window.removeChildComponent (c);
    }
    // Sliders over plain parameters have no live display value, so the timer leaves them alone.
    EXPECT_FALSE (knob->needsTimerRefresh);
}
