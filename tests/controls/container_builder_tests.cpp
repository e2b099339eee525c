/*
 * Checks which concrete container each ContainerType produces from LibraryContainerBuilder and
 * from the product's ContainerBuilder, given a parameter slot, linked slots and labels. The first
 * test walks a table of cases and a table of library-only types, comparing the dynamic type of
 * each result, its parameter and its name, and cutting the linked slots short to find where a type
 * gives null. The second test builds a meter, a compressor curve and a knob, then runs each
 * through the calls an editor makes: attach to state, place, refresh, set inactive, set accent
 * colour and draw. A TestProcessorRig supplies every slot from the compressor's parameter list.
 */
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
    // The low-pass cutoff slot is the main slot of both the double-filter cases and several
    // library cases.
    auto* lp = rig.slot (CompressorParam::LowPassFilterFrequency);
    // The five other filter slots that a double filter needs as links besides its main cutoff
    // slot.
    const std::vector<ParameterBase*> filterLinks { rig.slot (CompressorParam::LowPassFilterResonance),
                                                    rig.slot (CompressorParam::LowPassFilter),
                                                    rig.slot (CompressorParam::HighPassFilterFrequency),
                                                    rig.slot (CompressorParam::HighPassFilterResonance),
                                                    rig.slot (CompressorParam::HighPassFilter) };
    const std::vector<ParameterBase*> curveLinks { rig.slot (CompressorParam::Threshold),
                                                   rig.slot (CompressorParam::Ratio) };

    struct Case
    {
        ContainerType type;
        ParameterBase* slot;
        std::vector<ParameterBase*> linked;
        std::vector<std::string> labels;
        const std::type_info* expected; // null: no control
    };
    using T = ContainerType;
    // Each type with requirements has a passing case and a failing one: the waveform knob without
    // its label, the double filter with one link instead of five, and the compressor view with one
    // link instead of two.
    const Case cases[] = {
        { T::slider, rig.slot (CompressorParam::Threshold), {}, {}, &typeid (SliderContainer) },
        { T::knob, rig.slot (CompressorParam::Attack), {}, {}, &typeid (KnobContainer) },
        { T::waveformKnob,
          rig.slot (CompressorParam::DryWet),
          {},
          { "waveform|sin|saw" },
          &typeid (WaveformKnobContainer) },
        { T::waveformKnob, rig.slot (CompressorParam::DryWet), {}, {}, nullptr }, // no waveform label
        { T::onOff, rig.slot (CompressorParam::Sidechain), {}, {}, &typeid (OnOffContainer) },
        { T::doubleFilter, lp, filterLinks, {}, &typeid (DoubleFilterContainer) },
        { T::doubleFilter,
          lp,
          { rig.slot (CompressorParam::LowPassFilterResonance) },
          {},
          nullptr }, // too few linked slots
        { T::radio, rig.slot (CompressorParam::LookAhead), {}, { "0ms", "2ms", "5ms" }, &typeid (RadioContainer) },
        { T::peakMeter, rig.slot (CompressorParam::SourceMeter), {}, {}, &typeid (PeakMeterContainer) },
        { T::compressorView,
          rig.slot (CompressorParam::CompressorView),
          curveLinks,
          {},
          &typeid (CompressorViewContainer) },
        { T::compressorView,
          rig.slot (CompressorParam::CompressorView),
          { rig.slot (CompressorParam::Threshold) },
          {},
          nullptr },
        { static_cast<T> (27), rig.slot (CompressorParam::Threshold), {}, {}, nullptr },
        { static_cast<T> (-1), rig.slot (CompressorParam::Threshold), {}, {}, nullptr },
        { static_cast<T> (1000), rig.slot (CompressorParam::Threshold), {}, {}, nullptr },
    };
    for (const auto& c : cases)
    {
        // The same arguments go to both builders, so any difference in their results comes from
        // the builder alone.
        auto made = builder.createContainer (c.slot, "Name", c.type, c.linked, c.labels, {});
        auto productMade = product.createContainer (c.slot, "Name", c.type, c.linked, c.labels, {});
        // The waveform knob is a library type, though its class lives with the knob's.
        const bool productType = c.type != T::waveformKnob;
        // The product builder returns non-null only when the library builds the type and the type
        // is not the waveform knob, so it also returns null for the library's failure cases.
        EXPECT_EQ (productMade != nullptr, productType && made != nullptr) << static_cast<int> (c.type);
        if (c.expected == nullptr)
        {
            // A case that should build nothing is checked only for null, then skipped.
            EXPECT_EQ (made, nullptr) << static_cast<int> (c.type);
            continue;
        }
        // ASSERT stops the test here so the dereference below never sees a null pointer.
        ASSERT_NE (made, nullptr) << static_cast<int> (c.type);
        // (typeid of a reference, not of a call's result: the call would be evaluated anyway.)
        const auto& madeContainer = *made;
        // The container is polymorphic, so typeid on the reference gives the concrete class that
        // was built.
        EXPECT_EQ (typeid (madeContainer), *c.expected) << static_cast<int> (c.type);
        EXPECT_EQ (made->parameter, c.slot) << static_cast<int> (c.type);
        // The name passed as "Name" comes back as "NAME".
        EXPECT_EQ (made->name, "NAME");
        if (productMade != nullptr)
        {
            const auto& productContainer = *productMade;
            EXPECT_EQ (typeid (productContainer), *c.expected) << static_cast<int> (c.type);
        }
    }

    // The library's own types, given enough linked slots, and null with too few.
    std::vector<ParameterBase*> fifteen;
    // Fifteen links alternating between the Attack and Release slots, enough for both sequencer
    // types.
    for (int i = 0; i < 15; ++i)
        fifteen.push_back (rig.slot (i % 2 == 0 ? CompressorParam::Attack : CompressorParam::Release));
    // Six copies of the Threshold slot, enough for the multiband compressor.
    const std::vector<ParameterBase*> six (6, rig.slot (CompressorParam::Threshold));
    struct LibraryCase
    {
        ContainerType type;
        ParameterBase* slot;
        std::vector<ParameterBase*> enough;
        std::size_t tooFew; // linked slots that are not enough; SIZE_MAX when any number builds
    };
    // The same value as SIZE_MAX, marking types that build with any number of links.
    const std::size_t any = static_cast<std::size_t> (-1);
    const LibraryCase library[] = {
        { T::doubleSlider, lp, { rig.slot (CompressorParam::HighPassFilterFrequency) }, 0 },
        { T::simpleButton, rig.slot (CompressorParam::Sidechain), {}, any },
        { T::xyPad, rig.slot (CompressorParam::Threshold), { rig.slot (CompressorParam::Knee) }, 0 },
        { T::quarnelXY,
          rig.slot (CompressorParam::Threshold),
          { rig.slot (CompressorParam::Knee), rig.slot (CompressorParam::SourceListen) },
          1 },
        { T::xyMidi, rig.slot (CompressorParam::Attack), { rig.slot (CompressorParam::Release) }, 0 },
        { T::filterPad, lp, { rig.slot (CompressorParam::LowPassFilterResonance) }, 0 },
        { T::dropdownList, rig.slot (CompressorParam::MakeUp), {}, any },
        { T::multiOscilloscope, rig.slot (CompressorParam::SourceMeter), {}, any },
        { T::pelomarView, rig.slot (CompressorParam::SourceMeter), {}, any },
        { T::stepSequencer, rig.slot (CompressorParam::Attack), fifteen, 14 },
        { T::curveSequencer, rig.slot (CompressorParam::Attack), fifteen, 14 },
        { T::waveshaperView,
          rig.slot (CompressorParam::Knee),
          { rig.slot (CompressorParam::Threshold), rig.slot (CompressorParam::Ratio) },
          1 },
        { T::phaserView, lp, { rig.slot (CompressorParam::LowPassFilterResonance) }, 0 },
        { T::mutableControl,
          rig.slot (CompressorParam::Threshold),
          { rig.slot (CompressorParam::Ratio), rig.slot (CompressorParam::Knee) },
          1 },
        { T::adsr,
          rig.slot (CompressorParam::Attack),
          { rig.slot (CompressorParam::Release), rig.slot (CompressorParam::Knee),
            rig.slot (CompressorParam::Threshold) },
          2 },
        { T::veskalView, rig.slot (CompressorParam::SourceMeter), {}, any },
        { T::wavetableView, rig.slot (CompressorParam::DryWet), { rig.slot (CompressorParam::Knee) }, 0 },
        { T::mpeCurve, rig.slot (CompressorParam::Knee), {}, any },
        { T::multibandCompressor, rig.slot (CompressorParam::CompressorView), six, 5 },
    };
    for (const auto& c : library)
    {
        // Two labels are passed to every library case.
        auto made = builder.createContainer (c.slot, "X", c.type, c.enough, { "a", "b" }, {});
        ASSERT_NE (made, nullptr) << static_cast<int> (c.type);
        EXPECT_EQ (made->parameter, c.slot) << static_cast<int> (c.type);
        auto productMade = product.createContainer (c.slot, "X", c.type, c.enough, { "a", "b" }, {});
        // None of these types come from the product builder, even with enough links.
        EXPECT_EQ (productMade, nullptr) << static_cast<int> (c.type);
        if (c.tooFew != any)
        {
            // Keeps only the first tooFew links; for the step sequencer that is 14 of the 15,
            // which must give null.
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
    // The compression meter slot, named for gain reduction, built as a peak meter.
    auto meter =
        builder.createContainer (rig.slot (CompressorParam::CompressionMeter), "Reduction", T::peakMeter, {}, {}, {});
    // The curve gets the Threshold and Ratio slots as links, the two a compressor view needs.
    auto curve =
        builder.createContainer (rig.slot (CompressorParam::CompressorView), "", T::compressorView,
                                 { rig.slot (CompressorParam::Threshold), rig.slot (CompressorParam::Ratio) }, {}, {});
    auto knob = builder.createContainer (rig.slot (CompressorParam::Release), "Release", T::knob, {}, {}, {});
    // Meters and the curve show live values, so both ask for timer refreshes.
    EXPECT_TRUE (meter->needsTimerRefresh);
    EXPECT_TRUE (curve->needsTimerRefresh);

    // Each control goes through the editor's order: attach to the state before placing and
    // refreshing, then restyling and drawing.
    for (auto* c : { meter.get(), curve.get(), knob.get() })
    {
        c->attachToState (rig.state());
        window.place (*c, { 0, 0, 150, 150 });
        c->refresh();
        c->setInactive (true);
        c->setAccentColour (juce::Colour (Palette::yellow));
        // The 150x150 control must draw into a non-null image after being restyled.
        EXPECT_FALSE (snapshot (*c).isNull());
        // Removing the control leaves the window empty for the next one.
        window.removeChildComponent (c);
    }
    // Sliders over plain parameters have no live display value, so the timer leaves them alone.
    EXPECT_FALSE (knob->needsTimerRefresh);
}
