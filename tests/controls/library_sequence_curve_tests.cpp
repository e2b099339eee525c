#include "controls/library/sequence/CurveSequencerContainer.h"
#include "controls/library/sequence/CurveSequencerGeometry.h"
#include "library_sequence_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ostrel::test;
using namespace ostrel::test::sequence;
namespace geometry = CurveSequencerGeometry;

TEST (CurveSequencerGeometry, SegmentEndsByShape)
{
    struct Case
    {
        int shape;
        float start, end;
    };
    // Level 0.3, next step's level 0.8.
    const Case cases[] = { { geometry::hold, 0.3f, 0.3f },   { geometry::line, 0.3f, 0.8f },
                           { geometry::rise, 0.3f, 1.0f },   { geometry::fall, 1.0f, 0.3f },
                           { geometry::smooth, 0.3f, 0.8f }, { 17, 0.3f, 0.3f } };
    for (const auto& c : cases)
    {
        const auto ends = geometry::segmentEnds (c.shape, 0.3f, 0.8f);
        EXPECT_FLOAT_EQ (ends.start, c.start) << "shape " << c.shape;
        EXPECT_FLOAT_EQ (ends.end, c.end) << "shape " << c.shape;
    }

    // The eased segment leaves and arrives level, and passes the midpoint halfway.
    const auto path = geometry::segmentPath (geometry::smooth, 0.0f, 1.0f, 100.0f, 100.0f);
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_TRUE (path.getBounds().contains (50.0f, 50.0f));
}

TEST (CurveSequencerGeometry, ShapesCycleThroughAllFiveAndBack)
{
    int shape = geometry::hold;
    for (int click = 1; click <= 5; ++click)
    {
        shape = geometry::nextShape (shape);
        EXPECT_EQ (shape, click % 5);
    }
    for (int s = 0; s < 5; ++s)
        EXPECT_FALSE (geometry::shapeIcon (s, 40.0f, 20.0f).isEmpty()) << s;
    EXPECT_TRUE (geometry::shapeIcon (5, 40.0f, 20.0f).isEmpty());
}

TEST (CurveSequencerGeometry, PointerMappings)
{
    // Levels: the top of the curve area is 1, its bottom 0, beyond either is held.
    struct LevelCase
    {
        float y, level;
    };
    for (const auto& c : { LevelCase { 0.0f, 1.0f }, LevelCase { 50.0f, 0.5f }, LevelCase { 100.0f, 0.0f },
                           LevelCase { -30.0f, 1.0f }, LevelCase { 130.0f, 0.0f } })
        EXPECT_FLOAT_EQ (geometry::levelAt (c.y, 100.0f), c.level) << c.y;
    EXPECT_EQ (geometry::levelAt (10.0f, 0.0f), 0.0f); // an area of no height

    // The boundary between the curve area and the strip is curve area.
    EXPECT_FALSE (geometry::isBelowCurveArea (88.0f, 88.0f));
    EXPECT_TRUE (geometry::isBelowCurveArea (88.5f, 88.0f));
    EXPECT_FALSE (geometry::isBelowCurveArea (5.0f, 0.0f));

    // Steps under x, held to the grid and safe for a grid of no width.
    struct StepCase
    {
        float x, w;
        int step;
    };
    for (const auto& c : { StepCase { 0.0f, 160.0f, 0 }, StepCase { 9.9f, 160.0f, 0 }, StepCase { 10.0f, 160.0f, 1 },
                           StepCase { 159.0f, 160.0f, 15 }, StepCase { 400.0f, 160.0f, 15 },
                           StepCase { -20.0f, 160.0f, 0 }, StepCase { 30.0f, 0.0f, 0 } })
        EXPECT_EQ (geometry::stepUnder (c.x, c.w, 16), c.step) << c.x << " of " << c.w;

    // Snapping takes the nearest line; the first of two equally near ones.
    const auto lines = geometry::defaultLines();
    ASSERT_EQ (lines.size(), 7u);
    EXPECT_FLOAT_EQ (geometry::snapToLines (0.7f, lines, 1.0f, 1.0f), 0.6666667f);
    EXPECT_FLOAT_EQ (geometry::snapToLines (0.02f, lines, 1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (geometry::snapToLines (0.875f, lines, 1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (geometry::lineY (0.5f, 1.0f, 1.0f, 200.0f), 100.0f);
}

TEST (CurveSequencerGeometry, GroupColours)
{
    const juce::Colour a (Palette::accent);
    const auto b = Palette::darker (a, 0.3f);
    EXPECT_EQ (b.getARGB(), 0xff008dbeu); // 0xb8 and 0xf8 x 0.7692308, truncated
    struct Case
    {
        float groupSize;
        int length;
    };
    for (const auto& c : { Case { 1.0f, 1 }, Case { 2.5f, 2 }, Case { 0.5f, 2 }, Case { 0.25f, 1 }, Case { 0.1f, 1 },
                           Case { 0.0f, 16 }, Case { -3.0f, 16 } })
    {
        EXPECT_EQ (geometry::groupLength (c.groupSize), c.length) << c.groupSize;
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ (geometry::groupColour (s, c.groupSize, a), (s / c.length) % 2 == 0 ? a : b) << s;
    }
}

namespace
{
class CurveSequencerTest : public ::testing::Test
{
protected:
    void build (int parameterCount)
    {
        auto slots = rig.sequencerSlots (parameterCount);
        auto* main = slots.front();
        control = std::make_unique<CurveSequencerContainer> (
            main, std::vector<Parameter*> (slots.begin() + 1, slots.end()), "Curves");
        control->delegate = &delegate;
        window.setMetrics (editorMetrics (330.0f));
        window.place (*control);
        control->attachToState (rig.state());
        control->refresh();
    }

    juce::Rectangle<int> gridArea() const { return control->grid->getBounds(); }
    // A point inside step k of the grid at level l (0 bottom, 1 top of the curve area).
    juce::Point<float> at (int k, float l) const
    {
        const float w = static_cast<float> (control->grid->getWidth());
        const float A = control->grid->curveAreaHeight();
        return { (static_cast<float> (k) + 0.5f) * w / 16.0f, (1.0f - l) * A };
    }
    juce::Point<float> inStrip (int k) const
    {
        const float h = static_cast<float> (control->grid->getHeight());
        return { at (k, 0.0f).x, 0.94f * h };
    }

    SequenceRig rig;
    RecordingDelegate delegate;
    TestWindow window { 480, 240 };
    std::unique_ptr<CurveSequencerContainer> control;
};

TEST_F (CurveSequencerTest, ShapeStripOnlyWithThirtyTwoParameters)
{
    build (32);
    EXPECT_FLOAT_EQ (control->stepAreaFraction, 0.88f);
    const auto& step = *control->steps[3];
    EXPECT_NEAR (step.footer->getY(), 0.88f * step.getHeight(), 1.0f);
    EXPECT_NEAR (step.footer->getBottom(), step.getHeight(), 1.0f);
    EXPECT_EQ (step.shapeStateParameter, &rig.host (firstShape + 3));

    // The sixteen columns tile the grid.
    EXPECT_EQ (control->steps.front()->getX(), gridArea().getX());
    EXPECT_NEAR (control->steps.back()->getRight(), gridArea().getRight(), 1);

    control.reset();
    build (16);
    EXPECT_FLOAT_EQ (control->stepAreaFraction, 1.0f);
    EXPECT_EQ (control->steps[3]->footer->getHeight(), 0);
    EXPECT_EQ (control->steps[3]->shapeStateParameter, nullptr);

    // Without a strip, a press at the very bottom is a curve press: it writes level 0.
    const float bottom = static_cast<float> (control->grid->getHeight()) - 0.5f;
    window.press (*control->grid, { at (2, 0.0f).x, 10.0f }, leftButtonHeld());
    window.drag (*control->grid, { at (2, 0.0f).x, bottom }, leftButtonHeld());
    window.release (*control->grid, { at (2, 0.0f).x, bottom });
    EXPECT_NEAR (rig.value (firstLevel + 2), 0.0f, 0.01f);
}

TEST_F (CurveSequencerTest, DragSetsLevelsInOneUndoStepWithGestures)
{
    build (32);
    IndexedHostLog log (rig.state().processor);
    rig.flush();

    // Across steps 1 to 4 at rising heights, then above the top of the grid on step 5.
    window.press (*control->grid, at (1, 0.2f), leftButtonHeld());
    window.drag (*control->grid, at (1, 0.25f), leftButtonHeld());
    window.drag (*control->grid, at (2, 0.5f), leftButtonHeld());
    window.drag (*control->grid, at (3, 0.75f), leftButtonHeld());
    window.drag (*control->grid, at (4, 0.1f), leftButtonHeld());
    window.drag (*control->grid, { at (5, 0.0f).x, -40.0f }, leftButtonHeld());
    EXPECT_EQ (log.open, 5) << "a gesture stays open on every parameter written during the press";
    window.release (*control->grid, { at (5, 0.0f).x, -40.0f });

    const float expected[] = { 0.5f, 0.25f, 0.5f, 0.75f, 0.1f, 1.0f, 0.5f };
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR (rig.value (firstLevel + k), expected[k], 0.01f) << "step " << k;
    EXPECT_EQ (log.open, 0);
    EXPECT_EQ (log.count ("begin"), 5);

    // The shown levels follow at once.
    EXPECT_NEAR (control->steps[3]->level.load(), 0.75f, 0.01f);

    // One press, one undo step.
    rig.flush();
    ASSERT_TRUE (rig.undo().undo());
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR (rig.value (firstLevel + k), 0.5f, 1.0e-6f) << "step " << k;
}

TEST_F (CurveSequencerTest, StripClicksCycleShapesAndDragsCopyThem)
{
    build (32);
    for (int click = 1; click <= 5; ++click)
    {
        window.leftClick (*control->grid, inStrip (6));
        EXPECT_EQ (std::lround (rig.value (firstShape + 6)), click % 5) << "click " << click;
    }
    EXPECT_NEAR (rig.value (firstLevel + 6), 0.5f, 1.0e-6f) << "a strip click leaves the level alone";

    // Shape 3 on step 8, then swept along the strip over steps 9 to 11.
    rig.set (firstShape + 8, 3.0f);
    window.press (*control->grid, inStrip (8), leftButtonHeld());
    for (int k = 9; k <= 11; ++k)
        window.drag (*control->grid, inStrip (k), leftButtonHeld());
    window.release (*control->grid, inStrip (11));
    for (int k = 8; k <= 11; ++k)
        EXPECT_EQ (std::lround (rig.value (firstShape + k)), 3) << "step " << k;
    EXPECT_EQ (std::lround (rig.value (firstShape + 12)), 0);

    // The strip icons follow at the next refresh.
    control->refresh();
    EXPECT_EQ (control->steps[10]->footer->shape, 3);
}

TEST_F (CurveSequencerTest, SegmentsAimAtTheNextStep)
{
    build (32);
    rig.set (firstLevel + 15, 0.9f);
    rig.set (firstLevel + 0, 0.2f);
    rig.set (firstShape + 5, 3.0f);
    rig.set (firstLevel + 5, 0.1f);
    control->refresh();

    EXPECT_NEAR (control->steps[14]->endLevel, 0.9f, 1.0e-5f);
    EXPECT_NEAR (control->steps[15]->endLevel, 0.2f, 1.0e-5f) << "the last step wraps to the first";
    EXPECT_FLOAT_EQ (control->steps[4]->endLevel, 1.0f) << "a falling step starts at the top";
    EXPECT_EQ (control->steps[5]->shape.load(), 3);
}

TEST_F (CurveSequencerTest, RightClickHandsOverTheStepUnderThePointer)
{
    build (32);
    window.rightClick (*control->grid, at (7, 0.6f));
    window.rightClick (*control->grid, inStrip (9));
    ASSERT_EQ (delegate.calls.size(), 2u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "StepLevel7");
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (firstLevel + 7));
    EXPECT_EQ (delegate.calls[1][0].displayName, "StepShape9");
    // Nothing was edited.
    EXPECT_NEAR (rig.value (firstLevel + 7), 0.5f, 1.0e-6f);
    EXPECT_EQ (std::lround (rig.value (firstShape + 9)), 0);

    // Without shapes, the strip does not exist and the level is handed over.
    control.reset();
    build (16);
    window.rightClick (*control->grid, { at (9, 0.0f).x, static_cast<float> (control->grid->getHeight()) - 2.0f });
    ASSERT_EQ (delegate.calls.size(), 3u);
    EXPECT_EQ (delegate.calls[2][0].displayName, "StepLevel9");
}

TEST_F (CurveSequencerTest, PlayheadMovesFromStepToStep)
{
    build (32);
    float playhead[2] = { 2.25f, 0.7f };
    control->playheadSource = playhead;
    control->refresh();
    EXPECT_FLOAT_EQ (control->steps[2]->playheadPosition, 0.25f);
    EXPECT_FLOAT_EQ (control->steps[2]->playheadLevel, 0.7f);

    playhead[0] = 3.5f;
    control->refresh();
    EXPECT_FLOAT_EQ (control->steps[2]->playheadPosition, -1.0f);
    EXPECT_FLOAT_EQ (control->steps[3]->playheadPosition, 0.5f);
    EXPECT_EQ (control->playheadStep, control->steps[3].get());

    // Positions outside the sixteen steps leave the dot where it was.
    for (float outside : { -1.0f, 16.0f, std::nanf ("") })
    {
        playhead[0] = outside;
        control->refresh();
        EXPECT_EQ (control->playheadStep, control->steps[3].get());
    }
}

// The playhead's level comes from the audio side: past an end (even infinite) the dot sits at
// that end; a level that is not a number leaves the dot where it was.
TEST_F (CurveSequencerTest, PlayheadLevelsOutsideTheRangeStayOnTheCurveArea)
{
    build (32);
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float level;
        float shown;
    } cases[] = {
        { 0.4f, 0.4f }, { infinity, 1.0f }, { 1.0e30f, 1.0f }, { -infinity, 0.0f }, { std::nanf (""), 0.0f }
    };
    float playhead[2] = { 5.5f, 0.0f };
    control->playheadSource = playhead;
    for (const auto& c : cases)
    {
        playhead[1] = c.level;
        control->refresh();
        EXPECT_EQ (control->playheadStep, control->steps[5].get()) << c.level;
        EXPECT_FLOAT_EQ (control->steps[5]->playheadLevel, c.shown) << c.level;
    }
    (void) snapshot (*control->steps[5]);
}

TEST_F (CurveSequencerTest, FewerThanSixteenParametersLeaveTheRestUnbound)
{
    build (5);
    EXPECT_EQ (control->steps[4]->levelStateParameter, &rig.host (firstLevel + 4));
    EXPECT_EQ (control->steps[5]->levelStateParameter, nullptr);
    // Dragging over an unbound step writes nothing and fails nowhere.
    window.press (*control->grid, at (9, 0.5f), leftButtonHeld());
    window.drag (*control->grid, at (9, 0.9f), leftButtonHeld());
    window.release (*control->grid, at (9, 0.9f));
    EXPECT_NEAR (rig.value (firstLevel + 9), 0.5f, 1.0e-6f);
    (void) snapshot (*control);
}

TEST_F (CurveSequencerTest, RenderedColumnsAlternateInTheSectionColour)
{
    build (32);
    const float levels[] = { 0.2f, 0.4f,  0.6f,  0.8f, 1.0f, 0.75f, 0.5f, 0.25f,
                             0.0f, 0.33f, 0.66f, 0.9f, 0.5f, 0.5f,  0.1f, 0.6f };
    for (int k = 0; k < 16; ++k)
    {
        rig.set (firstLevel + k, levels[k]);
        rig.set (firstShape + k, static_cast<float> (k % 5));
    }
    control->setAccentColour (juce::Colour (Palette::green));
    control->refresh();

    const auto image = snapshot (*control);
    saveArtefact (image, "library_sequence_curve_sequencer");

    // The strips: the even steps in green, the odd ones in green darker by 0.3.
    const auto green = juce::Colour (Palette::green);
    const auto darker = Palette::darker (green, 0.3f);
    for (int k : { 0, 1, 6, 7 })
    {
        const auto step = control->steps[static_cast<std::size_t> (k)]->getBounds();
        const auto strip = control->steps[static_cast<std::size_t> (k)]->footer->getBounds() + step.getPosition();
        const auto probe = strip.reduced (strip.getWidth() / 8, strip.getHeight() / 8).withWidth (2);
        const auto expected = k % 2 == 0 ? green : darker;
        EXPECT_GT (countPixels (
                       image, [&] (juce::Colour c) { return coloursNear (c, expected, 6); }, probe),
                   probe.getHeight())
            << "step " << k;
    }

    // A step at level 1 draws its handle at the top of its column; one at 0 shades nothing above
    // the bottom.
    const auto top = control->steps[4]->getBounds().withHeight (control->steps[4]->getHeight() / 6);
    EXPECT_GT (countPixels (
                   image, [&] (juce::Colour c) { return c.getGreen() > 150 && c.getAlpha() > 200; }, top),
               10);

    // Dimmed, the handles go and the drawing fades.
    control->setInactive (true);
    const auto dimmed = snapshot (*control);
    saveArtefact (dimmed, "library_sequence_curve_sequencer_inactive");
    const auto column = control->steps[11]->getBounds().withTrimmedBottom (control->steps[11]->getHeight() / 5);
    auto strongGreen = [] (juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 140 && c.getAlpha() > 150; };
    EXPECT_LT (countPixels (dimmed, strongGreen, column), countPixels (image, strongGreen, column));
}
} // namespace
