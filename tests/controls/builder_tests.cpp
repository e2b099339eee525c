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

TEST (ContainerBuilder, BuildsTheProductsTypesAndNothingElse)
{
    TestProcessorRig rig;
    ContainerBuilder builder;
    auto* lp = rig.slot (LowPassFilterFrequency);
    const std::vector<ParameterBase*> filterLinks { rig.slot (LowPassFilterResonance), rig.slot (LowPassFilter),
                                                    rig.slot (HighPassFilterFrequency),
                                                    rig.slot (HighPassFilterResonance), rig.slot (HighPassFilter) };
    const std::vector<ParameterBase*> curveLinks { rig.slot (Threshold), rig.slot (Ratio) };

    struct Case
    {
        int type;
        ParameterBase* slot;
        std::vector<ParameterBase*> linked;
        std::vector<std::string> labels;
        const std::type_info* expected; // null: no control
    };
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
        std::unique_ptr<UIContainer> made (builder.createContainer (c.slot, "Name", c.type, c.linked, c.labels, {}));
        if (c.expected == nullptr)
        {
            EXPECT_EQ (made, nullptr) << c.type;
            continue;
        }
        ASSERT_NE (made, nullptr) << c.type;
        EXPECT_EQ (typeid (*made), *c.expected) << c.type;
        EXPECT_EQ (made->parameter, c.slot) << c.type;
        EXPECT_EQ (made->name, "NAME");
    }

    // The library's other types are not built yet: null, whatever they are given.
    for (int type : { 1, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26 })
    {
        std::unique_ptr<UIContainer> made (
            builder.createContainer (lp, "X", type, filterLinks, { "waveform" }, { juce::Colours::red }));
        EXPECT_EQ (made, nullptr) << type;
    }
}

TEST (ContainerBuilder, BuiltControlsBindAndRefreshAsTheEditorDrivesThem)
{
    TestProcessorRig rig;
    ContainerBuilder builder;
    TestWindow window (300, 300);
    window.setMetrics (editorMetrics (330.0f));

    std::unique_ptr<UIContainer> meter (builder.createContainer (rig.slot (CompressionMeter), "Reduction", 12, {}, {}, {}));
    std::unique_ptr<UIContainer> curve (builder.createContainer (rig.slot (CompressorView), "", 25,
                                                                 { rig.slot (Threshold), rig.slot (Ratio) }, {}, {}));
    std::unique_ptr<UIContainer> knob (builder.createContainer (rig.slot (Release), "Release", 2, {}, {}, {}));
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
