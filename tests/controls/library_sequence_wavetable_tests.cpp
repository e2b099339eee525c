/*
 * Checks the wavetable window on its own and inside its container. On its own, the tests cover
 * reading and blending frames, stack positions, the 2D and 3D point mapping, the position a press
 * height gives, and painting with no table. Inside the container, they cover the layout, pressing
 * to set the position, the 3D/2D mode button, the rendered stack and current frame, and ending the
 * host gesture when the control is destroyed mid-drag. A table is a flat vector of 400-point
 * frames. The window gets raw pointers to the table, to an owner frame count and to a change flag
 * that refresh clears once it has read the table.
 */
#include "controls/library/sequence/WavetableViewContainer.h"
#include "library_sequence_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ostrel::test;
using namespace ostrel::test::sequence;

namespace
{
// Frames of 400 points: frame f is a constant f / 10, except when `shaped`: then a sine that turns
// into a saw across the frames.
std::vector<float> makeTable (int frames, bool shaped = false)
{
    // Frames are stored one after another, so point i of frame f is at index f * 400 + i.
    std::vector<float> table;
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < 400; ++i)
        {
            const float u = static_cast<float> (i) / 400.0f;
            // t runs from 0 at the first frame to 1 at the last; a one-frame table takes 0, so
            // nothing divides by zero.
            const float t = frames > 1 ? static_cast<float> (f) / static_cast<float> (frames - 1) : 0.0f;
            // A shaped frame blends one sine period with a ramp from -1 to 1; an unshaped frame f
            // holds f / 10 at every point.
            table.push_back (shaped
                                 ? (1.0f - t) * std::sin (juce::MathConstants<float>::twoPi * u) + t * (2.0f * u - 1.0f)
                                 : static_cast<float> (f) / 10.0f);
        }
    return table;
}

// The window keeps these addresses and reads through them, so the vector, the count and the flag
// must stay alive while it refreshes.
void provide (WavetableWindow& window, const std::vector<float>& table, const int& frames, bool& changed)
{
    window.table = table.data();
    window.tableSize = table.size();
    window.frameCountSource = &frames;
    window.tableChanged = &changed;
    // Setting the flag makes the next refresh read the table again.
    changed = true;
}

TEST (WavetableWindow, FramesBlendAndStack)
{
    WavetableWindow window;
    const auto table = makeTable (5);
    int frames = 5;
    bool changed = false;
    provide (window, table, frames, changed);
    window.refresh (0.0f, 0.0f);
    EXPECT_FALSE (changed) << "the refresh takes the change over";
    EXPECT_EQ (window.frameCount, 5u);
    EXPECT_EQ (window.framesShown, 5u);

    // Position 0.5 of frames 0..4 is frame 2; 0.375 lies halfway between frames 1 and 2.
    EXPECT_FLOAT_EQ (window.frameSample (0.5f, 7), 0.2f);
    // 0.375 × 4 = 1.5, so frames 1 (0.1) and 2 (0.2) are averaged to 0.15.
    EXPECT_FLOAT_EQ (window.frameSample (0.375f, 7), 0.15f);
    // Position 1 is the last frame, 4, whose points all hold 0.4; index 399 is its last point.
    EXPECT_FLOAT_EQ (window.frameSample (1.0f, 399), 0.4f);
    // Index 400 lies past a 400-point frame and reads as 0.
    EXPECT_EQ (window.frameSample (0.5f, 400), 0.0f) << "no point beyond the frame";

    // The owner counts more frames than the table holds: the missing ones read as the last.
    frames = 9;
    changed = true;
    window.refresh (0.0f, 0.0f);
    EXPECT_EQ (window.framesShown, 6u);
    // With 9 counted frames, position 1 points at frame 8, which is not in the table, so it reads
    // as the last stored frame, 4.
    EXPECT_FLOAT_EQ (window.frameSample (1.0f, 3), 0.4f);

    // Stack positions, and the lone frame of a one-frame table.
    EXPECT_EQ (WavetableWindow::stackPositions (1), std::vector<float> { 0.0f });
    // stackPositions spreads n positions evenly from 0 to 1.
    EXPECT_EQ (WavetableWindow::stackPositions (3), (std::vector<float> { 0.0f, 0.5f, 1.0f }));
    frames = 0; // read as one frame
    changed = true;
    window.refresh (0.0f, 0.0f);
    // A count of 0 becomes one frame.
    EXPECT_EQ (window.frameCount, 1u);
    EXPECT_EQ (window.framesShown, 1u);
    EXPECT_FLOAT_EQ (window.frameSample (0.7f, 3), 0.0f) << "every position shows frame 0";

    // 2D: the frame across the middle at 45 % amplitude; 3D: frame positions move with depth.
    window.threeDimensional = false;
    // In 2D the position does not matter: with height 100, value 1 maps to 50 + 45 = 95 and value
    // -1 to 5, and x is 0.5 × 200.
    EXPECT_NEAR (window.framePoint (0.5f, 1.0f, 0.3f, 200.0f, 100.0f).y, 95.0f, 1.0e-4f);
    EXPECT_NEAR (window.framePoint (0.5f, -1.0f, 0.9f, 200.0f, 100.0f).y, 5.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (window.framePoint (0.5f, -1.0f, 0.9f, 200.0f, 100.0f).x, 100.0f);
    window.threeDimensional = true;
    window.framesShown = 2;
    EXPECT_FLOAT_EQ (window.framePoint (0.0f, 0.0f, 1.0f, 200.0f, 100.0f).y, 75.0f); // (2 + 1) / 4
    // In 3D with two frames, the same value sits at 25 for position 0 and at 75 for position 1.
    EXPECT_FLOAT_EQ (window.framePoint (0.0f, 0.0f, 0.0f, 200.0f, 100.0f).y, 25.0f);

    // positionAt maps a press height to 0..100: the top gives 100, the bottom 0, and a zero height
    // gives 0.
    EXPECT_FLOAT_EQ (WavetableWindow::positionAt (0.0f, 80.0f), 100.0f);
    EXPECT_FLOAT_EQ (WavetableWindow::positionAt (80.0f, 80.0f), 0.0f);
    EXPECT_FLOAT_EQ (WavetableWindow::positionAt (20.0f, 0.0f), 0.0f);
}

TEST (WavetableWindow, PaintsWithoutATable)
{
    WavetableWindow window;
    window.setBounds (0, 0, 120, 80);
    // The window has no tableChanged pointer here, so only markTableChanged asks for the read.
    window.markTableChanged(); // no owner flag: the window's own request still counts
    window.refresh (0.4f, 0.0f);
    const auto image = snapshot (window);
    // Only the outline.
    EXPECT_EQ (countPixels (image, isInk, image.getBounds().reduced (3)), 0);
    EXPECT_GT (countPixels (image, isInk), 0);
}

class WavetableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The container gets position for the vertical slider and the window, and warp for the
        // second slider.
        control = std::make_unique<WavetableViewContainer> (rig.parameter (position), rig.parameter (warp), "Table");
        window.setMetrics (editorMetrics (330.0f));
        window.place (*control);
        control->attachToState (rig.state());
        provide (*control->window, table, frames, changed);
        control->refresh();
    }

    SequenceRig rig;
    TestWindow window { 400, 260 };
    std::unique_ptr<WavetableViewContainer> control;
    std::vector<float> table = makeTable (8, true);
    int frames = 8;
    bool changed = false;
};

TEST_F (WavetableTest, LayoutFollowsTheTable)
{
    const float left = control->leftPadding(), top = control->topPadding();
    const float W = 400.0f - 2.0f * left, H = 260.0f - 2.0f * top;
    // a is the width of the vertical slider's column (11 %), b is the height of the bottom strip
    // (9 %), and the padding m doubles as the gap between the parts.
    const float a = 0.11f * W, b = 0.09f * W, m = left;
    EXPECT_EQ (control->window->getBounds(), juce::Rectangle<float> (left, top, W - a, H - b).toNearestInt());
    EXPECT_EQ (control->positionSlider->getBounds(),
               juce::Rectangle<float> (left + W - a, top, a, H - b).toNearestInt());
    EXPECT_EQ (control->secondSlider->getBounds(),
               juce::Rectangle<float> (left, top + H - b + m, W - a, b).toNearestInt());
    EXPECT_EQ (control->modeButton->getBounds(),
               juce::Rectangle<float> (left + W - a + m, top + H - b + m, a - m, b).toNearestInt());
    EXPECT_FALSE (control->showTitle);
    EXPECT_TRUE (control->secondSlider->slider->isHorizontal());
    EXPECT_TRUE (control->positionSlider->slider->isVertical());
}

TEST_F (WavetableTest, PressingInTheWindowSetsThePosition)
{
    IndexedHostLog log (rig.state().processor);
    rig.flush();
    auto& view = *control->window;
    const float h = static_cast<float> (view.getHeight());

    // A press at the top sets 100, three quarters down sets 25, and below the window clamps to 0.
    window.press (view, { 30.0f, 0.0f }, leftButtonHeld());
    EXPECT_FLOAT_EQ (rig.value (position), 100.0f);
    window.drag (view, { 30.0f, 0.75f * h }, leftButtonHeld());
    EXPECT_NEAR (rig.value (position), 25.0f, 0.01f);
    window.drag (view, { 30.0f, h + 50.0f }, leftButtonHeld());
    EXPECT_FLOAT_EQ (rig.value (position), 0.0f);
    window.drag (view, { 30.0f, 0.5f * h }, leftButtonHeld());
    // One host gesture stays open for the whole drag and closes at release.
    EXPECT_EQ (log.open, 1);
    window.release (view, { 30.0f, 0.5f * h });
    EXPECT_EQ (log.open, 0);
    EXPECT_NEAR (rig.value (position), 50.0f, 0.01f);

    rig.flush();
    ASSERT_TRUE (rig.undo().undo());
    // One undo step takes back the whole drag, and warp was never touched.
    EXPECT_FLOAT_EQ (rig.value (position), 0.0f) << "back to the value before the press";
    EXPECT_FLOAT_EQ (rig.value (warp), 0.0f);

    // The vertical slider edits the same parameter and follows it.
    rig.set (position, 60.0f);
    // Setting the parameter through the host moves the vertical slider with it.
    EXPECT_NEAR (control->positionSlider->slider->getValue(), 60.0, 0.01);
}

TEST_F (WavetableTest, ModeButtonSwitchesBetween3DAnd2D)
{
    bool mode = true;
    // The mode starts at 3D; the button writes its new state through this pointer.
    control->modeOutput = &mode;
    EXPECT_TRUE (control->modeButton->getToggleState());
    EXPECT_TRUE (control->window->threeDimensional);

    window.leftClick (*control->modeButton, control->modeButton->getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (mode);
    EXPECT_FALSE (control->window->threeDimensional);
    // Switching mode sets the table flag, and the next refresh clears it.
    EXPECT_TRUE (changed) << "the frames are read again";
    control->refresh();
    EXPECT_FALSE (changed);

    // The mode button is not parameter-bound, and a right click leaves it alone.
    window.rightClick (*control->modeButton, control->modeButton->getLocalBounds().getCentre().toFloat());
    // A right click does not toggle the button; it stays at 2D.
    EXPECT_FALSE (control->modeButton->getToggleState());
}

TEST_F (WavetableTest, RenderedStackAndCurrentFrame)
{
    // The published position (0..1) leads; without one the parameter's own value is shown.
    rig.published (position)[0] = 0.7f;
    control->setAccentColour (juce::Colour (Palette::violet));
    control->refresh();
    EXPECT_FLOAT_EQ (control->window->lastPosition, 0.7f);

    const auto image = snapshot (*control);
    saveArtefact (image, "library_sequence_wavetable_3d");
    const auto area = control->window->getBounds().reduced (3);
    const auto violet = [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::violet), 40); };
    const auto white = [] (juce::Colour c)
    { return c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230 && c.getAlpha() > 230; };
    // More than 300 violet pixels for the stack of frames and more than 200 near-white ones for
    // the current frame.
    EXPECT_GT (countPixels (image, violet, area), 300) << "the stack of frames";
    EXPECT_GT (countPixels (image, white, area), 200) << "the current frame";

    // 2D at the first frame, a full-height sine.
    rig.published (position)[0] = 0.0f;
    window.leftClick (*control->modeButton, control->modeButton->getLocalBounds().getCentre().toFloat());
    control->refresh();
    const auto flat = snapshot (*control);
    saveArtefact (flat, "library_sequence_wavetable_2d");
    EXPECT_EQ (countPixels (flat, violet, area), 0) << "2D shows no stack";
    // The current frame is centred: its ink spans about 45 % of the height either side.
    const auto ink = boundsOfPixels (flat, white, area);
    EXPECT_NEAR (ink.getCentreY(), control->window->getBounds().getCentreY(), 3);
    // A full sine at 45 % either side of the centre gives ink about 0.9 of the window's height,
    // within 6 pixels.
    EXPECT_NEAR (ink.getHeight(), 0.9f * control->window->getHeight(), 6.0f);
}

// Destroying the control in the middle of a drag on either of its sliders ends the host gesture
// that drag opened.
TEST_F (WavetableTest, DestroyedInTheMiddleOfADragEndsTheHostGesture)
{
    for (bool second : { false, true })
    {
        // The first round destroys the control, so SetUp builds it again and hands it the table.
        if (control == nullptr)
            SetUp();
        auto& slider = *(second ? control->secondSlider : control->positionSlider)->slider;
        // The helper returns how many host gestures were open during the drag and how many were
        // still open after the control was destroyed.
        const auto open =
            destroyInTheMiddleOfADrag (window, slider, rig.state().processor, [this] { control.reset(); });
        EXPECT_EQ (open.duringDrag, 1) << second;
        EXPECT_EQ (open.afterDestroy, 0) << second;
    }
}
} // namespace
