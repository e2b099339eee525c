/*
 * Tests the Quarnel pad, an XY control over Attack and Release with SourceListen as a third,
 * switch-like parameter. The first tests cover its static mappings: the time readout, the curve
 * exponent and the spiral symbol. The rest use the shared pad fixture to press, drag and release
 * the pad, where pressing turns the switch on and moves both time parameters. Releasing turns the
 * switch off and sends the point home while the times stay. The checks read host values, the
 * gesture log, the undo history, the editor requests of a right click and rendered snapshots.
 */
#include "controls/library/pads/QuarnelXYControlContainer.h"
#include "library_pads_support.h"

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::pads;

TEST (QuarnelPadMappings, TimeReadoutAndCurveBend)
{
    const struct
    {
        float py;
        const char* text;
    } times[] = { { 0.0f, "50ms" }, { 1.0f, "2000ms" }, { 0.5f, "1025ms" }, { 0.0999f, "244ms" } };
    // The readout is linear from 50 to 2000 ms: 0.5 gives 50 + 0.5 × 1950 = 1025, and 0.0999 gives
    // 244.8, shown as 244, so the fraction is dropped rather than rounded.
    for (const auto& t : times)
        EXPECT_EQ (QuarnelXYControlView::timeText (t.py), t.text) << t.py;

    const struct
    {
        float px, exponent;
    } bends[] = { { 0.5f, 1.0f }, { 1.0f, 1.0f / 2.2f }, { 0.0f, 5.0f }, { 0.75f, 1.0f / 1.6f }, { 0.25f, 3.0f } };
    // The cases fit a bend of 1 at px = 0.5 that rises as 1 + 8(0.5 - px) to 5 at the left edge,
    // and falls as 1 / (1 + 2.4(px - 0.5)) to 1 / 2.2 at the right edge.
    for (const auto& b : bends)
        EXPECT_FLOAT_EQ (QuarnelXYControlView::curveExponent (b.px), b.exponent) << b.px;
}

TEST (QuarnelPadMappings, SymbolIsCentredInsideTheView)
{
    // Tested at a wide size and at a square one; every tolerance scales with the height, which
    // sets the symbol's size.
    for (const auto& size : { juce::Point<float> (300.0f, 150.0f), juce::Point<float> (120.0f, 120.0f) })
    {
        const auto b = QuarnelXYControlView::spiralSymbol (size.x, size.y).getBounds();
        EXPECT_NEAR (b.getCentreX(), size.x / 2.0f, 0.03f * size.y);
        EXPECT_NEAR (b.getCentreY(), size.y / 2.0f, 0.03f * size.y);
        // Its widest turn reaches 0.46 x the height out from the centre at the top.
        EXPECT_NEAR (b.getY(), 0.039f * size.y, 0.01f * size.y);
        EXPECT_NEAR (b.getHeight(), 0.88f * size.y, 0.02f * size.y);
        EXPECT_GE (b.getY(), 0.0f);
        EXPECT_LE (b.getBottom(), size.y);
    }
}

class QuarnelPadTest : public PadFixture<QuarnelXYControlContainer>
{
protected:
    void SetUp() override
    {
        build (
            [this]
            {
                return std::make_unique<QuarnelXYControlContainer> (
                    rig.parameter (CompressorParam::Attack), rig.parameter (CompressorParam::Release),
                    rig.parameter (CompressorParam::SourceListen), "Quarnel");
            });
    }

    // Maps pad fractions to view pixels with y flipped: py = 1 is the top row and py = 0 the
    // bottom.
    juce::Point<float> at (float px, float py) { return { px * viewWidth(), (1.0f - py) * viewHeight() }; }

    // Pure white pixels around the centre of the pad: the ring alone (the symbol lies further out).
    juce::Rectangle<int> ringBounds (const juce::Image& image)
    {
        const auto area = viewArea();
        // The search square reaches a quarter of the height out from the centre each way.
        const int r = static_cast<int> (0.25f * viewHeight());
        return boundsOfPixels (image, isWhite, juce::Rectangle<int> (area.getCentre(), area.getCentre()).expanded (r));
    }
};

TEST_F (QuarnelPadTest, HoldingThePadTurnsTheSwitchOnAndLettingGoTurnsItOff)
{
    EXPECT_NE (view().thirdParameter, nullptr);
    const float attack0 = value (CompressorParam::Attack), release0 = value (CompressorParam::Release);
    HostLog log (rig.processor());

    // At the top centre Attack lands near the middle of its range and Release at its maximum, so x
    // drives Attack and y drives Release.
    press (at (0.5f, 1.0f));
    EXPECT_FLOAT_EQ (value (CompressorParam::SourceListen), 1.0f);
    EXPECT_NEAR (value (CompressorParam::Attack),
                 0.5f * (minOf (CompressorParam::Attack) + maxOf (CompressorParam::Attack)), 0.5f);
    EXPECT_NEAR (value (CompressorParam::Release), maxOf (CompressorParam::Release), 0.5f);
    drag (at (0.2f, 0.3f));
    const float attack = value (CompressorParam::Attack), releaseTime = value (CompressorParam::Release);

    release (at (0.2f, 0.3f));
    EXPECT_FLOAT_EQ (value (CompressorParam::SourceListen), 0.0f);
    // The point goes home, the two parameters stay.
    EXPECT_FLOAT_EQ (view().positionX.load(), 0.0f);
    EXPECT_FLOAT_EQ (view().positionY.load(), 0.0f);
    EXPECT_FLOAT_EQ (value (CompressorParam::Attack), attack);
    EXPECT_FLOAT_EQ (value (CompressorParam::Release), releaseTime);
    EXPECT_EQ (log.count ("begin"), 3);
    EXPECT_EQ (log.count ("end"), 3);

    // One undo brings back both times and leaves the switch off, so press, drag and release make a
    // single undo step.
    undo();
    EXPECT_FLOAT_EQ (value (CompressorParam::Attack), attack0);
    EXPECT_FLOAT_EQ (value (CompressorParam::Release), release0);
    EXPECT_FLOAT_EQ (value (CompressorParam::SourceListen), 0.0f);
}

TEST_F (QuarnelPadTest, RightClickChangesNothingAndHandsOverXAndY)
{
    setReal (CompressorParam::SourceListen, 1.0f); // switched on from elsewhere
    // The switch-on is flushed into the state before the history starts, so it is the starting
    // point here and not an edit.
    settle();
    const float attack0 = value (CompressorParam::Attack), release0 = value (CompressorParam::Release);
    HostLog log (rig.processor());

    window.rightClick (view(), at (0.7f, 0.7f));

    EXPECT_FLOAT_EQ (value (CompressorParam::SourceListen), 1.0f);
    EXPECT_FLOAT_EQ (value (CompressorParam::Attack), attack0);
    EXPECT_FLOAT_EQ (value (CompressorParam::Release), release0);
    // No gesture events at all: the right click neither writes nor begins a gesture.
    EXPECT_TRUE (log.events.empty());
    ASSERT_EQ (requests.requests.size(), 1u);
    // The editor request carries the two XY parameters only, not the switch.
    ASSERT_EQ (requests.requests.front().size(), 2u);
    EXPECT_EQ (requests.requests.front()[0].displayName, "ATTACK");
    EXPECT_EQ (requests.requests.front()[1].displayName, "RELEASE");
}

TEST_F (QuarnelPadTest, WhileHeldShowsTimeCurveAndALargerRing)
{
    const auto idle = snapshot (*pad);
    saveArtefact (idle, "pads_quarnel_idle");
    EXPECT_TRUE (view().timeLabel->getText().isEmpty());
    const auto idleRing = ringBounds (idle);
    // The idle ring's diameter is the height / 3.6, and the white extent adds 10% for the line
    // width.
    EXPECT_NEAR (idleRing.getHeight(), viewHeight() / 3.6f * 1.1f, 3.0f); // diameter plus the line width
    // The symbol in the accent colour around it.
    EXPECT_GT (
        countPixels (
            idle, [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::accent), 16); }, viewArea()),
        500);

    press (at (0.9f, 0.1f));
    drag ({ viewWidth() + 40.0f, viewHeight() + 40.0f }); // past the bottom right: 50 ms, the steepest bend
    const auto held = snapshot (*pad);
    saveArtefact (held, "pads_quarnel_held");
    EXPECT_EQ (view().timeLabel->getText(), "50ms");
    // While held, the ring grows to the height / 3.4.
    EXPECT_NEAR (ringBounds (held).getHeight(), viewHeight() / 3.4f * 1.1f, 3.0f);

    // The curve box at the bottom left carries white strokes while held ...
    const auto area = viewArea();
    // The curve box sits one margin in from the pad's bottom-left corner, one row high and
    // boxWidth wide; shrinking it by 3 pixels keeps only its inside.
    const auto box =
        juce::Rectangle<float> (area.getX() + view().margin, area.getBottom() - view().rowHeight - view().margin,
                                view().boxWidth, view().rowHeight)
            .toNearestInt()
            .reduced (3);
    EXPECT_GT (countPixels (held, isWhite, box), 10);

    drag (at (0.5f, 1.0f));
    (void) snapshot (*pad);
    // Dragging to the top centre while still held moves the readout to its maximum, 2000 ms.
    EXPECT_EQ (view().timeLabel->getText(), "2000ms");

    // ... and nothing after the release, when the readout is empty too.
    release (at (0.5f, 1.0f));
    const auto after = snapshot (*pad);
    EXPECT_TRUE (view().timeLabel->getText().isEmpty());
    EXPECT_EQ (countPixels (after, isWhite, box), 0);
    EXPECT_NEAR (ringBounds (after).getHeight(), idleRing.getHeight(), 1.0f);
}

TEST_F (QuarnelPadTest, SwitchChangesFromElsewhereRedrawTheRing)
{
    // The first call takes any redraw left pending, so the second must report none.
    view().repaintIfDirty();
    EXPECT_FALSE (view().repaintIfDirty());
    const int counter = view().pulseCounter;
    setReal (CompressorParam::SourceListen, 1.0f);
    EXPECT_TRUE (view().repaintIfDirty());
    // A switch change made outside the pad both redraws it and advances pulseCounter by one.
    EXPECT_EQ (view().pulseCounter, counter + 1);
    EXPECT_FALSE (view().repaintIfDirty());

    // A pulsing pad repaints at every tick.
    view().pulsing = true;
    EXPECT_TRUE (view().repaintIfDirty());
    EXPECT_TRUE (view().repaintIfDirty());
}

TEST_F (QuarnelPadTest, InactivePadDimsRingAndSymbol)
{
    pad->setInactive (true);
    const auto image = snapshot (*pad);
    saveArtefact (image, "pads_quarnel_inactive");
    // Neither pure white nor accent pixels remain: ring and symbol are both dimmed.
    EXPECT_EQ (countPixels (image, isWhite, viewArea().reduced (4)), 0);
    EXPECT_EQ (
        countPixels (
            image, [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::accent), 16); }, viewArea()),
        0);
}
