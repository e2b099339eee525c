/*
 * Tests the XY pad controls, starting with the static geometry of XYControlView and then whole
 * pads built by a PadFixture factory in SetUp, with Threshold on the X axis and Knee on the Y
 * axis. For the plain pad, the tests check that a press writes both parameters inside host
 * gestures, that release springs them back to their minima, and that one undo covers the whole
 * press. They also check that a right click hands both parameters to the request log, and cover
 * repaint flags, rendering and layout at several scales. Further tests check that a pad with an
 * unknown or missing parameter still works. XYMidiContainer tests check that values set before
 * attachment are shown, that release keeps them, and that hovering enlarges the handle.
 */
#include "controls/library/pads/XYMidiContainer.h"
#include "library_pads_support.h"

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::pads;

using PlainPad = XYControlContainer<XYControlView>;

// handleCentre clamps rather than rescales: x is px times width held within half the handle size
// of either edge, and y is inverted so proportion 1 is the top. With width 200, height 100 and
// size 12, px 0.01 gives 2, which is held to 6, and py 0.99 gives y 1, which is also held to 6. A
// value of 0.75 maps to exactly 150, not into a shrunken inner range.
TEST (XYPadGeometry, HandleStaysInsideTheFrame)
{
    const struct
    {
        float px, py;
        juce::Point<float> expected;
    } cases[] = {
        { 0.5f, 0.5f, { 100.0f, 50.0f } }, // the middle
        { 0.0f, 0.0f, { 6.0f, 94.0f } },   // bottom left: half the size in from both edges
        { 1.0f, 1.0f, { 194.0f, 6.0f } },  // top right
        { 0.01f, 0.99f, { 6.0f, 6.0f } },  // close to the top left
        { 0.75f, 0.25f, { 150.0f, 75.0f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (XYControlView::handleCentre (200.0f, 100.0f, c.px, c.py, 12.0f), c.expected) << c.px << "," << c.py;
}

// proportionOfValue stores (value - min) / (max - min) into the atomic it is given. For example,
// -15 in the span -60 to 0 gives 45 / 60 = 0.75.
TEST (XYPadGeometry, ProportionOfAValue)
{
    XYControlView view;
    // The atomic starts at -1, so a call that wrote nothing would fail the first case instead of
    // passing on a leftover zero.
    std::atomic<float> out { -1.0f };
    const struct
    {
        ParameterSpan span;
        float value, expected;
    } cases[] = {
        { { -60.0f, 0.0f, "T" }, -60.0f, 0.0f },
        { { -60.0f, 0.0f, "T" }, -15.0f, 0.75f },
        { { 1.0f, 20.0f, "R" }, 20.0f, 1.0f },
        { { 5.0f, 5.0f, "Flat" }, 5.0f, 0.0f }, // a span without extent: no division by zero
    };
    for (const auto& c : cases)
    {
        // One view and one atomic serve every case, so each call must overwrite the previous
        // result.
        view.proportionOfValue (c.value, &out, &c.span);
        EXPECT_FLOAT_EQ (out.load(), c.expected) << c.span.identifier << " " << c.value;
        EXPECT_TRUE (std::isfinite (out.load()));
    }
}

class XYPadTest : public PadFixture<PlainPad>
{
protected:
    void SetUp() override
    {
        build (
            [this]
            {
                return std::make_unique<PlainPad> (rig.parameter (CompressorParam::Threshold),
                                                   rig.parameter (CompressorParam::Knee), "Pad");
            });
    }
};

// The press lands one pixel short of the right edge, so the X tolerance allows one pixel's share
// of the Threshold span. The top row is Knee's maximum because Y is inverted. On release the plain
// pad springs back: both values return to their minima and the X proportion to 0.
TEST_F (XYPadTest, PressAtTopRightSetsBothMaximaAndReleaseReturnsThemToTheirMinima)
{
    const float threshold0 = value (CompressorParam::Threshold), knee0 = value (CompressorParam::Knee);
    // The log attaches after the starting values are read, so it records only this press's
    // gestures.
    HostLog log (rig.processor());

    // The corner pixel: within a pixel's worth of both maxima.
    press ({ viewWidth() - 1.0f, 0.0f });
    EXPECT_NEAR (value (CompressorParam::Threshold), maxOf (CompressorParam::Threshold),
                 (maxOf (CompressorParam::Threshold) - minOf (CompressorParam::Threshold)) / viewWidth() + 0.01f);
    EXPECT_NEAR (value (CompressorParam::Knee), maxOf (CompressorParam::Knee), 0.01f);
    EXPECT_TRUE (view().dragging);

    release ({ viewWidth() - 1.0f, 0.0f });
    EXPECT_FLOAT_EQ (value (CompressorParam::Threshold), minOf (CompressorParam::Threshold));
    EXPECT_FLOAT_EQ (value (CompressorParam::Knee), minOf (CompressorParam::Knee));
    EXPECT_FALSE (view().dragging);
    EXPECT_FLOAT_EQ (view().positionX.load(), 0.0f);

    // One change gesture per parameter around every write of the press.
    ASSERT_GE (log.events.size(), 4u);
    EXPECT_EQ (log.events[0], "begin");
    EXPECT_EQ (log.events[1], "begin");
    EXPECT_EQ (log.events[log.events.size() - 2], "end");
    EXPECT_EQ (log.events.back(), "end");
    EXPECT_EQ (log.count ("begin"), 2);

    // The whole press is one step of undo.
    undo();
    EXPECT_FLOAT_EQ (value (CompressorParam::Threshold), threshold0);
    EXPECT_FLOAT_EQ (value (CompressorParam::Knee), knee0);
}

// The press at the centre opens the gesture that the following drags extend. In each case the
// pointer is beyond an edge and the proportion is held to 0 or 1. Y is inverted, so a quarter of
// the height from the top gives 0.75 and a point below the bottom gives 0.
TEST_F (XYPadTest, DragPastTheEdgesClampsToTheNearestEdge)
{
    press ({ viewWidth() / 2.0f, viewHeight() / 2.0f });
    const struct
    {
        juce::Point<float> at;
        float px, py;
    } cases[] = {
        { { -80.0f, viewHeight() / 4.0f }, 0.0f, 0.75f },
        { { viewWidth() + 80.0f, -30.0f }, 1.0f, 1.0f },
        { { viewWidth() / 4.0f, viewHeight() + 50.0f }, 0.25f, 0.0f },
    };
    for (const auto& c : cases)
    {
        drag (c.at);
        EXPECT_NEAR (view().positionX.load(), c.px, 0.01f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR (view().positionY.load(), c.py, 0.01f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR (value (CompressorParam::Threshold),
                     minOf (CompressorParam::Threshold)
                         + (maxOf (CompressorParam::Threshold) - minOf (CompressorParam::Threshold)) * c.px,
                     0.1f);
        EXPECT_NEAR (value (CompressorParam::Knee),
                     minOf (CompressorParam::Knee)
                         + (maxOf (CompressorParam::Knee) - minOf (CompressorParam::Knee)) * c.py,
                     0.1f);
    }
    // Release ends the gesture; where it lands does not matter to the checks above.
    release ({ 0.0f, 0.0f });
}

TEST_F (XYPadTest, RightClickHandsBothParametersOverAndEditsNothing)
{
    setReal (CompressorParam::Threshold, -20.0f);
    setReal (CompressorParam::Knee, 10.0f);
    // Both values are set and settled before the log attaches, so any event logged would come from
    // the right click alone.
    settle();
    const float threshold0 = value (CompressorParam::Threshold), knee0 = value (CompressorParam::Knee);
    HostLog log (rig.processor());

    // The right click must produce one request listing X then Y under upper-case display names,
    // with no writes and no gestures.
    window.rightClick (view(), { viewWidth() * 0.8f, viewHeight() * 0.2f });

    ASSERT_EQ (requests.requests.size(), 1u);
    const auto& entries = requests.requests.front();
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].displayName, "THRESHOLD");
    EXPECT_EQ (entries[0].parameter, rig.parameter (CompressorParam::Threshold));
    EXPECT_EQ (entries[1].displayName, "KNEE");
    EXPECT_EQ (entries[1].parameter, rig.parameter (CompressorParam::Knee));

    // The release of the right button springs nothing back.
    EXPECT_FLOAT_EQ (value (CompressorParam::Threshold), threshold0);
    EXPECT_FLOAT_EQ (value (CompressorParam::Knee), knee0);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (XYPadTest, ParameterChangesMoveThePointAndRepaintOnceAtTheNextTick)
{
    // The first repaintIfDirty call clears whatever the build left dirty, so the checks below
    // start from a clean flag. The flag reports true once per change and false after that.
    EXPECT_TRUE (pad->needsTimerRefresh);
    view().repaintIfDirty();
    EXPECT_FALSE (view().repaintIfDirty());

    // Host automation of X: the point follows, as a proportion of the span.
    setReal (CompressorParam::Threshold,
             minOf (CompressorParam::Threshold)
                 + 0.25f * (maxOf (CompressorParam::Threshold) - minOf (CompressorParam::Threshold)));
    EXPECT_NEAR (view().positionX.load(), 0.25f, 0.01f);
    EXPECT_TRUE (view().repaintIfDirty());
    EXPECT_FALSE (view().repaintIfDirty());

    // A listener call for another identifier moves nothing but still repaints once.
    const float px = view().positionX.load(), py = view().positionY.load();
    // The listener is called with an identifier that is neither axis, so the point must not move,
    // yet one repaint is still flagged.
    pad->parameterChanged ("Ratio", 4.0f);
    EXPECT_FLOAT_EQ (view().positionX.load(), px);
    EXPECT_FLOAT_EQ (view().positionY.load(), py);
    EXPECT_TRUE (view().repaintIfDirty());
    EXPECT_FALSE (view().repaintIfDirty());
}

// The view area is reduced by 4 pixels to leave out the frame. When idle, nothing is drawn inside
// it, but the frame's left edge at the centre height is ink.
TEST_F (XYPadTest, IdleShowsOnlyTheFrameAndADragTintsAndShowsTheHandle)
{
    const auto area = viewArea();
    const auto inside = area.reduced (4);

    const auto idle = snapshot (*pad);
    saveArtefact (idle, "pads_xy_idle");
    EXPECT_EQ (countPixels (idle, isInk, inside), 0);
    EXPECT_TRUE (isInk (idle.getPixelAt (area.getX(), area.getCentreY())));

    // A press a quarter of the height from the top gives the Y proportion 0.75, which is why the
    // handle is sought at (0.75, 0.75) below.
    press ({ viewWidth() * 0.75f, viewHeight() * 0.25f });
    const auto held = snapshot (*pad);
    saveArtefact (held, "pads_xy_dragged");
    release ({ viewWidth() * 0.75f, viewHeight() * 0.25f });

    // Tinted all over: the accent at 0.7 x 0.75, then white at 0.7 x 0.75.
    EXPECT_EQ (countPixels (
                   held, [] (juce::Colour c) { return c.getAlpha() < 0xa0; }, inside),
               0);
    // The handle: a white disc with an accent centre at the point.
    const float m = editorMetrics (330.0f).scaledStroke();
    const auto centre =
        area.getPosition() + XYControlView::handleCentre (viewWidth(), viewHeight(), 0.75f, 0.75f, 12.0f * m).toInt();
    // The centre pixel must be the accent colour within a tolerance of 12. The white disc around
    // it is measured within 10 scaled pixels and must be 12 scaled pixels wide, give or take 2.
    EXPECT_TRUE (coloursNear (held.getPixelAt (centre.x, centre.y), juce::Colour (Palette::accent), 12));
    const auto disc =
        boundsOfPixels (held, isWhite, juce::Rectangle<int> (centre, centre).expanded (static_cast<int> (10.0f * m)));
    EXPECT_NEAR (disc.getWidth(), 12.0f * m, 2.0f);
}

TEST_F (XYPadTest, ViewSitsBelowTheTitleInsideTheMarginsAtAnyScale)
{
    // At each editor height the view must sit padding in from the sides. Its top sits at the title
    // height plus two paddings, and there are two paddings below it.
    for (const float height : { 264.0f, 330.0f, 495.0f })
    {
        const auto m = editorMetrics (330.0f, height);
        window.setMetrics (m);
        pad->setBounds (0, 0, 300, 220);
        // The bounds are the same on every pass, so setBounds would call resized only once;
        // calling it directly makes each pass lay out with the new metrics.
        pad->resized();
        const auto b = view().getBounds();
        const float padding = m.scaledMetric (m.padding);
        EXPECT_EQ (b.getX(), static_cast<int> (padding)) << height;
        EXPECT_EQ (b.getY(), static_cast<int> (pad->titleHeight + 2.0f * padding)) << height;
        EXPECT_EQ (b.getWidth(), static_cast<int> (300.0f - 2.0f * padding)) << height;
        EXPECT_EQ (b.getHeight(), static_cast<int> (220.0f - pad->titleHeight - 4.0f * padding)) << height;
    }
}

// A pad whose Y parameter the state does not know: the Y axis is left alone and nothing breaks.
TEST (XYPadWithoutAParameter, DragsTheParameterItHasOnly)
{
    TestProcessorRig rig;
    TestWindow window (300, 240);
    ParameterRange range;
    range.min = 0.0f;
    range.max = 10.0f;
    // Parameter 99 is unknown to the state, so attaching leaves the Y slot of hostParameters null
    // while X still binds.
    Parameter stranger (99, "NotInTheState", range, 5.0f);

    PlainPad pad (rig.parameter (CompressorParam::Threshold), &stranger, "Pad");
    pad.attachToState (rig.state());
    window.place (pad);
    EXPECT_EQ (pad.view->hostParameters[XYControlView::yAxis], nullptr);

    auto& host = *rig.hostParameter (CompressorParam::Threshold);
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // A press at the top-right pixel must drive Threshold to within half a unit of its maximum,
    // read back through the host parameter's normalised value.
    window.press (*pad.view, { static_cast<float> (pad.view->getWidth()) - 1.0f, 0.0f }, mods);
    EXPECT_GT (host.convertFrom0to1 (host.getValue()), rig.parameter (CompressorParam::Threshold)->max - 0.5f);
    window.release (*pad.view, { 0.0f, 0.0f });
    (void) snapshot (pad);

    // With no slot at all the pad still builds, lays out and takes presses.
    PlainPad orphan (nullptr, nullptr, "");
    orphan.attachToState (rig.state());
    window.place (orphan);
    window.press (*orphan.view, { 10.0f, 10.0f }, mods);
    window.release (*orphan.view, { 10.0f, 10.0f });
    (void) snapshot (orphan);
}

class XYMidiTest : public PadFixture<XYMidiContainer>
{
protected:
    // The values are written before build so the test can check that attachment reads them:
    // Threshold at a quarter of its span and Knee at half.
    void SetUp() override
    {
        // Values set before the pad attaches: it must show them from the start.
        setReal (CompressorParam::Threshold,
                 minOf (CompressorParam::Threshold)
                     + 0.25f * (maxOf (CompressorParam::Threshold) - minOf (CompressorParam::Threshold)));
        setReal (CompressorParam::Knee, minOf (CompressorParam::Knee)
                                            + 0.5f * (maxOf (CompressorParam::Knee) - minOf (CompressorParam::Knee)));
        build (
            [this]
            {
                return std::make_unique<XYMidiContainer> (rig.parameter (CompressorParam::Threshold),
                                                          rig.parameter (CompressorParam::Knee), "XY");
            });
    }

    // The white disc of the handle around a point of the pad.
    juce::Rectangle<int> handleDisc (const juce::Image& image, float px, float py)
    {
        const float m = editorMetrics (330.0f).scaledStroke();
        const auto centre = viewArea().getPosition()
                            + XYControlView::handleCentre (viewWidth(), viewHeight(), px, py, 12.0f * m).toInt();
        // Opaque pixels only: the crosshair through it is faint.
        auto solid = [] (juce::Colour c) { return c.getAlpha() > 0x80; };
        // The search box reaches 10 scaled pixels from the handle centre. The solid filter keeps
        // the faint crosshair from widening the bounds.
        return boundsOfPixels (image, solid,
                               juce::Rectangle<int> (centre, centre).expanded (static_cast<int> (10.0f * m)));
    }
};

TEST_F (XYMidiTest, IdlePadShowsCrosshairAndHandleAtTheCurrentValues)
{
    EXPECT_TRUE (pad->needsTimerRefresh);
    // The proportions are 0.25 and 0.5 without any interaction, so they come from the state at
    // attachment.
    EXPECT_NEAR (view().positionX.load(), 0.25f, 0.01f);
    EXPECT_NEAR (view().positionY.load(), 0.5f, 0.01f);

    const auto image = snapshot (*pad);
    saveArtefact (image, "pads_xymidi_idle");
    const auto area = viewArea();
    const float m = editorMetrics (330.0f).scaledStroke();
    const auto centre =
        area.getPosition() + XYControlView::handleCentre (viewWidth(), viewHeight(), 0.25f, 0.5f, 12.0f * m).toInt();

    EXPECT_TRUE (coloursNear (image.getPixelAt (centre.x, centre.y), juce::Colour (Palette::accent), 12));
    EXPECT_NEAR (handleDisc (image, 0.25f, 0.5f).getWidth(), 12.0f * m, 2.0f);
    // The crosshair: faint white lines through the point, no tint elsewhere.
    auto faint = [] (juce::Colour c) { return c.getAlpha() > 0x20 && c.getAlpha() < 0x58 && c.getRed() > 0xf0; };
    // This is a 5-pixel strip across the vertical line near the top of the area. The next probe is
    // a 5-pixel strip across the horizontal line near the right edge, so each line must reach away
    // from the handle.
    EXPECT_GT (countPixels (image, faint, { centre.x - 2, area.getY() + 5, 5, 1 }), 0);
    EXPECT_GT (countPixels (image, faint, { area.getRight() - 5, centre.y - 2, 1, 5 }), 0);
    // A point at three quarters of the width and a fifth of the height is off both lines and must
    // stay uninked.
    EXPECT_FALSE (isInk (image.getPixelAt (area.getX() + area.getWidth() * 3 / 4, area.getY() + area.getHeight() / 5)));
}

TEST_F (XYMidiTest, ReleaseKeepsBothValues)
{
    // Unlike the plain pad, release here leaves the values where the drag put them. A drag point
    // 0.3 of the height from the top is Y proportion 0.7.
    press ({ viewWidth() * 0.8f, viewHeight() * 0.1f });
    drag ({ viewWidth() * 0.6f, viewHeight() * 0.3f });
    const float threshold = value (CompressorParam::Threshold), knee = value (CompressorParam::Knee);
    release ({ viewWidth() * 0.6f, viewHeight() * 0.3f });
    EXPECT_FLOAT_EQ (value (CompressorParam::Threshold), threshold);
    EXPECT_FLOAT_EQ (value (CompressorParam::Knee), knee);
    EXPECT_NEAR (view().positionX.load(), 0.6f, 0.01f);
    EXPECT_NEAR (view().positionY.load(), 0.7f, 0.01f);
}

TEST_F (XYMidiTest, HandleGrowsWhileTheMouseIsOver)
{
    const float m = editorMetrics (330.0f).scaledStroke();
    // Clearing mouseOver directly ensures the first measurement is of the unhovered handle, 12
    // scaled pixels wide.
    view().mouseOver = false;
    EXPECT_NEAR (handleDisc (snapshot (*pad), 0.25f, 0.5f).getWidth(), 12.0f * m, 2.0f);

    // A real pointer entering the pad.
    window.drag (view(), { 5.0f, 5.0f }, juce::ModifierKeys());
    EXPECT_TRUE (view().mouseOver);
    EXPECT_TRUE (view().repaintIfDirty());
    const auto image = snapshot (*pad);
    saveArtefact (image, "pads_xymidi_hover");
    EXPECT_NEAR (handleDisc (image, 0.25f, 0.5f).getWidth(), 14.0f * m, 2.0f);
}
