/*
 * Tests slider and knob controls, starting with SliderGeometry's pure layout functions and the
 * waveform preview. It then checks the look-and-feel's value text. Next, a Threshold slider
 * attached to the rig's state is driven with mouse gestures in a test window. The drag test checks
 * that the host sees one begin/end gesture pair and that a single undo reverts the whole drag.
 * Other tests cover right-click editing, following host writes, ending the gesture when a control
 * dies mid-drag, and the knob ring across editor scales.
 */
#include "controls/ContainerBuilder.h"
#include "controls/library/LibraryContainerBuilder.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/sliders/SliderGeometry.h"
#include "controls/sliders/WaveformPreview.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel::test;

namespace
{
} // namespace

TEST (SliderGeometry, BoundsBelowTheTitle)
{
    const SliderGeometry::Margins margins { 2.0f, 2.0f, 4.0f, 4.0f };
    // 60 x 200, title 24: width 56, height (int)(200 - 8) - 24 = 168, at y 28.
    EXPECT_EQ (SliderGeometry::sliderBounds (60.0f, 200.0f, 24.0f, margins, false),
               juce::Rectangle<int> (2, 28, 56, 168));
    // A narrow track loses title - 6 = 18 pixels of width and stays centred.
    EXPECT_EQ (SliderGeometry::sliderBounds (60.0f, 200.0f, 24.0f, margins, true),
               juce::Rectangle<int> (11, 28, 38, 168));
    // A knob has no margins.
    EXPECT_EQ (SliderGeometry::sliderBounds (80.0f, 100.0f, 24.0f, {}, false), juce::Rectangle<int> (0, 24, 80, 76));
    // The ring radius here is half the smaller side, 76 / 2 = 38, less 4 for a padding of 2.
    EXPECT_FLOAT_EQ (SliderGeometry::knobRingRadius (80, 76, 2.0f), 38.0f - 4.0f);
}

TEST (SliderGeometry, ValueTextAboveTheThumbWhenThereIsRoom)
{
    // With the thumb at 100 a 16-high box fits above it, at 100 - 16 = 84. At 10 there is no room
    // above, so the box starts at the thumb itself.
    EXPECT_EQ (SliderGeometry::verticalTextBox (100.0f, 16.0f, 20.0f, 50), juce::Rectangle<int> (0, 84, 50, 16));
    EXPECT_EQ (SliderGeometry::verticalTextBox (10.0f, 16.0f, 20.0f, 50), juce::Rectangle<int> (0, 10, 50, 16));
    // Horizontally the 32-wide box sits left of the thumb, at 100 - 32 = 68. At 30, where 32
    // pixels would not fit, the box starts at the thumb.
    EXPECT_EQ (SliderGeometry::horizontalTextBox (100.0f, 16.0f, 20.0f, 3, 30), juce::Rectangle<int> (68, 3, 32, 30));
    EXPECT_EQ (SliderGeometry::horizontalTextBox (30.0f, 16.0f, 20.0f, 3, 30), juce::Rectangle<int> (30, 3, 32, 30));
}

TEST (WaveformPreview, SpecsThatDrawAndSpecsThatDoNot)
{
    for (const char* spec :
         { "shape", "warmth", "waveform", "waveform|sin|saw", "waveform|sin|sqr|duty", "waveform|cos" })
        EXPECT_FALSE (waveformPreview (spec, 0.5f, 0.0f, 0.0f, 100.0f, 100.0f).isEmpty()) << spec;
    // An empty spec, an unknown name, or an unknown shape after a known name all give an empty
    // path, so nothing is drawn.
    for (const char* spec : { "", "noise", "waveform|bogus" })
        EXPECT_TRUE (waveformPreview (spec, 0.5f, 0.0f, 0.0f, 100.0f, 100.0f).isEmpty()) << spec;

    // Across the range of "waveform|sin|saw" the preview moves from the sine to the saw: at 0 it
    // is the sine, whose extremes lie a quarter of the way in from each end.
    const auto sine = waveformPreview ("waveform|sin|saw", 0.0f, 0.0f, 0.0f, 100.0f, 100.0f).getBounds();
    // In the 100 × 100 box the sine spans x 34 to 66 and is 32 high.
    EXPECT_NEAR (sine.getHeight(), 32.0f, 0.5f);
    EXPECT_NEAR (sine.getX(), 34.0f, 0.01f);
    EXPECT_NEAR (sine.getWidth(), 32.0f, 0.01f);
}

TEST (SliderLookAndFeel, ValueTexts)
{
    TestProcessorRig rig (false);
    juce::Slider slider;
    // A 0..1 range with a step of 1 leaves two values, which index the two labels.
    slider.setRange (0.0, 1.0, 1.0);
    SliderLookAndFeel look;
    look.labels = { "Off", "On" };
    slider.setValue (1.0);
    EXPECT_EQ (look.valueText (slider), "On");
    // overrideText takes precedence over any label while it is set.
    look.overrideText = "Mute";
    EXPECT_EQ (look.valueText (slider), "Mute");
    look.overrideText = {};
    look.labels.clear();
    look.parameter = rig.parameter (CompressorParam::Ratio);
    slider.setRange (1.0, 60.0);
    slider.setValue (4.0);
    EXPECT_EQ (look.valueText (slider), rig.parameter (CompressorParam::Ratio)->getText (4.0f));
    // A value without a label falls back to the parameter's text.
    look.labels = { "Off", "On" };
    EXPECT_EQ (look.valueText (slider), rig.parameter (CompressorParam::Ratio)->getText (4.0f));
}

class SliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        slider = std::make_unique<SliderContainer> (rig.parameter (CompressorParam::Threshold), "Threshold",
                                                    std::vector<std::string> {});
        slider->delegate = &delegate;
        slider->attachToState (rig.state());
        window.place (*slider, { 0, 0, 70, 240 });
        // Started after attaching and placing, so the setup's own writes are not what undoLast
        // later reverts.
        startUndoHistory (rig.state());
    }

    juce::RangedAudioParameter& threshold() { return *rig.hostParameter (CompressorParam::Threshold); }

    TestProcessorRig rig;
    TestWindow window { 100, 260 };
    RecordingDelegate delegate;
    std::unique_ptr<SliderContainer> slider;
};

TEST_F (SliderTest, DragWritesWithinOneGestureAndOneUndoTransaction)
{
    const float before = realValue (threshold());
    auto& s = *slider->slider;
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const float x = static_cast<float> (s.getWidth()) / 2.0f;
    HostLog log (rig.processor());

    // The press near the top and the drag to mid-height move the thumb down, which must lower the
    // threshold.
    window.press (s, { x, 10.0f }, mods);
    window.drag (s, { x, static_cast<float> (s.getHeight()) / 2.0f }, mods);
    window.release (s, { x, static_cast<float> (s.getHeight()) / 2.0f });

    EXPECT_LT (realValue (threshold()), before);
    ASSERT_GE (log.events.size(), 3u);
    // begin must come first and end last, with at least one write between them.
    EXPECT_EQ (log.events.front(), "begin");
    EXPECT_EQ (log.events.back(), "end");

    // One undo restores the value read before the press, so the whole drag formed a single
    // transaction.
    undoLast (rig.state());
    EXPECT_FLOAT_EQ (realValue (threshold()), before);
}

TEST_F (SliderTest, RightClickOpensTheEditorWithoutMoving)
{
    const float before = realValue (threshold());
    auto& s = *slider->slider;
    window.rightClick (s, { static_cast<float> (s.getWidth()) / 2.0f, static_cast<float> (s.getHeight()) - 5.0f });
    EXPECT_FLOAT_EQ (realValue (threshold()), before);
    // The delegate gets exactly one call holding one entry, named by the title in capitals.
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "THRESHOLD");
}

TEST_F (SliderTest, FollowsTheHostAndDrawsTheFillUpToTheThumb)
{
    // A host write of -30 dB must reach the slider's value without any mouse input.
    threshold().setValueNotifyingHost (threshold().convertTo0to1 (-30.0f));
    EXPECT_NEAR (slider->slider->getValue(), -30.0, 0.01);

    const auto image = snapshot (*slider);
    saveArtefact (image, "slider_threshold_-30dB");
    const auto area = slider->slider->getBoundsInParent();
    // The fill is found as fairly opaque pixels that are strongly blue and low in red, inside the
    // slider's bounds.
    const auto fill = boundsOfPixels (
        image, [] (juce::Colour c) { return c.getAlpha() > 0x60 && c.getBlue() > 150 && c.getRed() < 60; }, area);
    // -30 of -60..0: the fill covers the lower half of the track.
    EXPECT_NEAR (static_cast<float> (fill.getHeight()) / static_cast<float> (area.getHeight()), 0.5f, 0.05f);
    EXPECT_NEAR (fill.getBottom(), area.getBottom(), 2); // the frame takes the last row
    // The value text is drawn in white.
    EXPECT_GT (countPixels (
                   image, [] (juce::Colour c) { return coloursNear (c, juce::Colours::white, 40); }, area),
               20);
}

// A slider or knob destroyed while its drag is under way (the window closed, the page changed)
// ends the host change gesture the drag opened; otherwise a host in touch-automation mode keeps
// the parameter touched.
TEST (SliderContainer, DestroyedInTheMiddleOfADragEndsTheHostGesture)
{
    TestProcessorRig rig;
    const struct
    {
        ContainerType type;
        std::vector<std::string> labels;
    } cases[] = { { ContainerType::slider, {} },
                  { ContainerType::knob, {} },
                  { ContainerType::waveformKnob, { "shape" } } };
    for (const auto& c : cases)
    {
        TestWindow window { 100, 260 };
        window.setMetrics (editorMetrics (330.0f));
        LibraryContainerBuilder builder; // the waveform knob is built by the library
        auto control =
            builder.createContainer (rig.slot (CompressorParam::Threshold), "Threshold", c.type, {}, c.labels, {});
        // The cast checks that all three types are SliderContainers, so their inner slider can be
        // dragged.
        auto* sliderControl = dynamic_cast<SliderContainer*> (control.get());
        ASSERT_NE (sliderControl, nullptr) << static_cast<int> (c.type);
        control->attachToState (rig.state());
        window.place (*control, { 0, 0, 70, 240 });

        // The helper counts host gestures still open during the drag and after the callback
        // destroys the control: one while dragging, none after.
        const auto open = destroyInTheMiddleOfADrag (window, *sliderControl->slider, rig.processor(),
                                                     [&control] { control.reset(); });
        EXPECT_EQ (open.duringDrag, 1) << "type " << static_cast<int> (c.type);
        EXPECT_EQ (open.afterDestroy, 0) << "type " << static_cast<int> (c.type);
    }
}

TEST (KnobContainer, DrawsItsRingAtEveryEditorScale)
{
    TestProcessorRig rig;
    for (float height : { 264.0f, 330.0f, 495.0f })
    {
        TestWindow window (200, 200);
        window.setMetrics (editorMetrics (330.0f, height));
        KnobContainer knob (rig.parameter (CompressorParam::Attack), "Attack", {});
        knob.attachToState (rig.state());
        // The knob's side scales with the editor height around the 330 reference: 72, 90 and 135
        // pixels.
        const int side = static_cast<int> (90.0f * height / 330.0f);
        window.place (knob, { 0, 0, side, side });
        const auto image = snapshot (knob);
        saveArtefact (image, "knob_attack_" + juce::String (static_cast<int> (height)));

        const auto ring =
            boundsOfPixels (image, [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::accent), 40); });
        const auto area = knob.slider->getBoundsInParent();
        // The drawn accent ring should be as wide as the diameter from knobRingRadius, with the
        // padding scaled at this height, within 4 pixels.
        const float expected =
            2.0f
            * SliderGeometry::knobRingRadius (area.getWidth(), area.getHeight(),
                                              window.getUIMetrics().scaledMetric (window.getUIMetrics().padding));
        EXPECT_NEAR (static_cast<float> (ring.getWidth()), expected, 4.0f) << height;
        EXPECT_TRUE (knob.slider->isRotary());
    }
}
