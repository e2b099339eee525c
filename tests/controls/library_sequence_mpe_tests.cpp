/*
 * Tests MPECurveView's static helpers: the bend function and its inverse, the curve path, the dot
 * position and the bend produced by a drag. It then tests MPECurveContainer built on a bend
 * parameter, with or without a bipolar parameter that adds a switch. The container tests cover
 * attachment, switch placement, diagonal drags with gestures and undo, right-click handover,
 * refresh from the published value and rendering.
 */
#include "controls/library/sequence/MPECurveContainer.h"
#include "library_sequence_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::sequence;

// For every bend tried, curve fixes -1, 0 and 1 and returns finite values. The inverse is checked
// only for bends strictly inside ±1, because at the ends the interior collapses to 0 or 1 and
// cannot be undone.
TEST (MPECurve, CurveFunctionAndItsInverse)
{
    for (float c : { -1.0f, -0.6f, 0.0f, 0.3f, 0.95f, 1.0f })
    {
        EXPECT_EQ (MPECurveView::curve (0.0f, c), 0.0f) << c;
        EXPECT_EQ (MPECurveView::curve (1.0f, c), 1.0f) << c;
        EXPECT_EQ (MPECurveView::curve (-1.0f, c), -1.0f) << c;
        for (float u : { -0.8f, -0.25f, 0.1f, 0.5f, 0.9f })
        {
            const float v = MPECurveView::curve (u, c);
            EXPECT_TRUE (std::isfinite (v)) << u << " bent by " << c;
            if (std::abs (c) < 1.0f)
            {
                EXPECT_NEAR (MPECurveView::inverse (v, c), u, 1.0e-5f) << u << " bent by " << c;
            }
        }
    }
    EXPECT_FLOAT_EQ (MPECurveView::curve (0.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (MPECurveView::curve (0.5f, 0.5f), 0.25f); // 0.5 x 0.5 / (1.5 - 0.5)
    // The limits where the formula would divide zero by zero.
    EXPECT_EQ (MPECurveView::curve (0.5f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (MPECurveView::curve (0.5f, -1.0f), 1.0f);
    EXPECT_EQ (MPECurveView::inverse (1.0f, -1.0f), 1.0f);
    EXPECT_EQ (MPECurveView::inverse (0.0f, 1.0f), 0.0f);
    // Out-of-range bends and inputs are held.
    EXPECT_EQ (MPECurveView::curve (0.5f, 4.0f), MPECurveView::curve (0.5f, 1.0f));
    EXPECT_EQ (MPECurveView::curve (3.0f, 0.2f), 1.0f);
}

// The view is 200 by 100. With bend 0, every flattened point of the path lies within half a pixel
// of the straight line from the lower left to the upper right, in both modes.
TEST (MPECurve, PathAndDotGeometry)
{
    const float w = 200.0f, h = 100.0f;
    // Bend 0: the diagonal from the lower left to the upper right (bipolar through the centre).
    for (bool bipolar : { false, true })
    {
        const auto path = MPECurveView::curvePath (0.0f, bipolar, w, h);
        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, w, h));
        juce::PathFlatteningIterator it (path);
        while (it.next())
            EXPECT_NEAR (it.y2, h - it.x2 * h / w, 0.51f) << "bipolar " << bipolar << " at x " << it.x2;
    }
    for (float c : { -0.7f, 0.4f })
    {
        // With any bend, the bipolar path must pass through the centre of the view and end at the
        // upper right corner.
        const auto bip = MPECurveView::curvePath (c, true, w, h);
        bool throughCentre = false;
        juce::PathFlatteningIterator it (bip);
        while (it.next())
            throughCentre |= std::abs (it.x2 - 0.5f * w) < 0.01f && std::abs (it.y2 - 0.5f * h) < 0.01f;
        EXPECT_TRUE (throughCentre) << c;
        EXPECT_EQ (bip.getCurrentPosition(), juce::Point<float> (w, 0.0f));
    }

    // A dot for value 1 sits in the upper right corner whatever the curve.
    for (float c : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
        for (bool bipolar : { false, true })
            EXPECT_EQ (MPECurveView::dotCentre (1.0f, c, bipolar, w, h), juce::Point<float> (w, 0.0f));
    EXPECT_EQ (MPECurveView::dotCentre (0.0f, 0.3f, true, w, h), juce::Point<float> (0.5f * w, 0.5f * h));

    // Half the diagonal straight to the right: +0.7071; a view of no size changes nothing.
    const float halfDiagonal = 0.5f * std::sqrt (w * w + h * h);
    // The half diagonal is about 111.8 pixels. A horizontal move of that length adds about 0.7071,
    // which is 1/√2, so only the share of the move along the 45-degree direction counts. Right and
    // down raise the bend.
    EXPECT_NEAR (
        MPECurveView::bendAfterDrag (0.1f, 10, 10, 10 + static_cast<int> (std::lround (halfDiagonal)), 10, w, h),
        0.1f + 0.7071f, 0.01f);
    // With a view of zero width and height, the drag leaves the bend unchanged instead of dividing
    // by zero.
    EXPECT_FLOAT_EQ (MPECurveView::bendAfterDrag (0.1f, 0, 0, 50, 50, 0.0f, 0.0f), 0.1f);
}

namespace
{
class MPECurveTest : public ::testing::Test
{
protected:
    void build (bool withSwitch)
    {
        // The bipolar parameter is passed only when a switch is wanted. Without it, the container
        // has no switch to bind.
        control = std::make_unique<MPECurveContainer> (rig.parameter (bend), "Pressure",
                                                       withSwitch ? rig.parameter (bipolar) : nullptr);
        window.setMetrics (editorMetrics (330.0f));
        window.place (*control);
        control->attachToState (rig.state());
        control->refresh();
    }

    SequenceRig rig;
    TestWindow window { 240, 200 };
    std::unique_ptr<MPECurveContainer> control;
};

TEST_F (MPECurveTest, SecondParameterAddsTheBipolarSwitch)
{
    build (false);
    EXPECT_EQ (control->bipolarSwitch, nullptr);
    // The parameter is set after attachment, but with no switch the view does not listen to it.
    rig.set (bipolar, 1.0f);
    EXPECT_FALSE (control->view->bipolar.load()) << "without a switch the curve stays unipolar";

    control.reset();
    // The rig outlives the reset, so bipolar is still 1 from above. That is why the rebuilt view
    // starts bipolar.
    build (true);
    ASSERT_NE (control->bipolarSwitch, nullptr);
    EXPECT_TRUE (control->view->bipolar.load()) << "taken from the switch's state at attachment";
    EXPECT_EQ (control->bipolarSwitch->look.onText, "Rel.");
    EXPECT_EQ (control->bipolarSwitch->look.offText, "Abs.");
    EXPECT_FALSE (control->bipolarSwitch->titleLabel->isVisible());

    // The switch sits in the lower right fifth of the view.
    const auto v = control->view->getBounds();
    const auto s = control->bipolarSwitch->getBounds();
    // The switch fills the view's lower right corner, from 0.8 of its width and 0.7 of its height
    // to the right and bottom edges.
    EXPECT_NEAR (s.getX(), v.getX() + 0.8f * v.getWidth(), 1.0f);
    EXPECT_NEAR (s.getY(), v.getY() + 0.7f * v.getHeight(), 1.0f);
    EXPECT_NEAR (s.getRight(), v.getRight(), 1.0f);
    EXPECT_NEAR (s.getBottom(), v.getBottom(), 1.0f);

    // Clicking the switch turns the curve unipolar.
    window.leftClick (*control->bipolarSwitch->button,
                      control->bipolarSwitch->button->getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (rig.value (bipolar), 0.0f);
    EXPECT_FALSE (control->view->bipolar.load());
}

TEST_F (MPECurveTest, DiagonalDragBendsTheCurveInOneUndoStep)
{
    build (false);
    IndexedHostLog log (rig.state().processor);
    rig.flush();
    auto& view = *control->view;
    const float halfDiagonal =
        0.5f * std::hypot (static_cast<float> (view.getWidth()), static_cast<float> (view.getHeight()));

    window.press (view, { 20.0f, 20.0f }, leftButtonHeld());
    window.drag (view, { 20.0f + 0.5f * halfDiagonal, 20.0f }, leftButtonHeld());
    window.drag (view, { 20.0f + halfDiagonal, 20.0f }, leftButtonHeld());
    // Exactly one gesture is open during the drag, because only the bend parameter is written.
    EXPECT_EQ (log.open, 1);
    window.release (view, { 20.0f + halfDiagonal, 20.0f });
    EXPECT_NEAR (rig.value (bend), 0.7071f, 0.02f);
    EXPECT_EQ (log.open, 0);
    EXPECT_NEAR (view.curveValue.load(), rig.value (bend), 1.0e-6f) << "the view follows the parameter";
    rig.flush();

    // Far past the lower right corner the range holds it at 1.
    window.press (view, { 5.0f, 5.0f }, leftButtonHeld());
    window.drag (view, { 900.0f, 900.0f }, leftButtonHeld());
    window.release (view, { 900.0f, 900.0f });
    EXPECT_FLOAT_EQ (rig.value (bend), 1.0f);

    rig.flush();
    // The first undo returns to the first drag's result and the second to the starting bend of 0.
    ASSERT_TRUE (rig.undo().undo());
    EXPECT_NEAR (rig.value (bend), 0.7071f, 0.02f);
    ASSERT_TRUE (rig.undo().undo());
    EXPECT_FLOAT_EQ (rig.value (bend), 0.0f);

    // A right click opens the control editor and bends nothing.
    RecordingDelegate delegate;
    control->delegate = &delegate;
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // A right-button press, drag and release reach the delegate once with the bend parameter. The
    // bend stays at 0, the value left by the undos.
    window.press (view, { 30.0f, 30.0f }, right);
    window.drag (view, { 90.0f, 90.0f }, right);
    window.release (view, { 90.0f, 90.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (bend));
    EXPECT_FLOAT_EQ (rig.value (bend), 0.0f);
}

TEST_F (MPECurveTest, RefreshFollowsThePublishedValue)
{
    build (true);
    // The dot follows the published value through shownValue, while curveValue follows the
    // parameter through parameterChanged. Refresh clears needsRepaint after each change.
    EXPECT_FALSE (control->view->needsRepaint.load()) << "cleared by the first refresh";
    rig.published (bend)[0] = 0.6f;
    control->refresh();
    EXPECT_FLOAT_EQ (control->view->shownValue, 0.6f);
    EXPECT_FALSE (control->view->needsRepaint.load());

    // The listener call for the bend's identifier updates curveValue and flags a repaint. The
    // unrelated identifier that follows changes nothing, and the next refresh clears the flag.
    control->parameterChanged ("Bend", 0.25f);
    EXPECT_TRUE (control->view->needsRepaint.load());
    EXPECT_FLOAT_EQ (control->view->curveValue.load(), 0.25f);
    control->parameterChanged ("Unrelated", 1.0f);
    control->refresh();
    EXPECT_FALSE (control->view->needsRepaint.load());
}

TEST_F (MPECurveTest, RenderedCurveAndDot)
{
    build (true);
    rig.set (bipolar, 0.0f);
    rig.set (bend, 0.6f);
    rig.published (bend)[0] = 0.3f;
    control->setAccentColour (juce::Colour (Palette::yellow));
    control->refresh();
    const auto image = snapshot (*control);
    saveArtefact (image, "library_sequence_mpe_curve");

    // The dot: opaque yellow where value 0.3 lies on the curve bent by 0.6.
    const auto v = control->view->getBounds();
    // The expected dot lies where the published 0.3 falls on the unipolar curve bent by 0.6, moved
    // by the view's offset in the container.
    const auto centre = MPECurveView::dotCentre (0.3f, 0.6f, false, static_cast<float> (v.getWidth()),
                                                 static_cast<float> (v.getHeight()))
                        + v.getPosition().toFloat();
    const auto pixel = image.getPixelAt (juce::roundToInt (centre.x), juce::roundToInt (centre.y));
    EXPECT_TRUE (coloursNear (pixel, juce::Colour (Palette::yellow), 10)) << pixel.toDisplayString (true);
    // The curve bends below the diagonal: nothing of it in the upper left half away from the ends.
    const auto upperLeft = juce::Rectangle<int> (v.getX() + v.getWidth() / 8, v.getY() + v.getHeight() / 8,
                                                 v.getWidth() / 3, v.getHeight() / 3);
    // A positive bend pulls the curve below the diagonal. No yellowish pixel (red above 100, blue
    // below 80) may appear in the upper left region, which keeps an eighth of the view away from
    // the ends.
    EXPECT_EQ (countPixels (
                   image, [] (juce::Colour c) { return c.getRed() > 100 && c.getBlue() < 80 && c.getAlpha() > 40; },
                   upperLeft),
               0);

    rig.set (bipolar, 1.0f);
    control->refresh();
    saveArtefact (snapshot (*control), "library_sequence_mpe_curve_bipolar");
}
} // namespace
