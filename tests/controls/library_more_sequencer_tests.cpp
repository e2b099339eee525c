/*
 * Tests the step sequencer control on the shared test processor: each test calls make to build a
 * container over the step parameters, places it in a 480 by 200 window, then drives pointer events
 * and checks parameter values, host writes inside gestures, undo, layout, delegate calls and
 * rendered pixels. The control is empty until make runs, so step() and the mouse helpers need it
 * first.
 */
#include "controls/library/more/sequencer/StepSequencerContainer.h"
#include "library_more_support.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
class StepSequencerTest : public ::testing::Test
{
protected:
    StepSequencerTest() { window.setMetrics (editorMetrics (330.0f)); }

    // The container's own slot is Step0, and the linked list adds Step0+1 .. Step0+count-1, giving
    // count steps in all; 17 reaches Step16. Undo history is cleared after placing, so undoLast
    // only sees what the test does.
    StepSequencerContainer& make (int count = 16)
    {
        std::vector<Parameter*> linked;
        for (int i = 1; i < count; ++i)
            linked.push_back (rig.parameter (Step0 + i));
        control = std::make_unique<StepSequencerContainer> (rig.slot (Step0), linked, "Steps");
        control->delegate = &delegate;
        control->attachToState (rig.state());
        window.place (*control, { 0, 0, 480, 200 });
        rig.clearUndo();
        return *control;
    }

    StepSequencerStep& step (int i) { return *control->steps[static_cast<std::size_t> (i)]; }
    // Every helper puts the pointer at x 5 inside the step, so only the height decides the value.
    void press (int i, float y) { window.press (step (i), { 5.0f, y }, leftButton); }
    void dragTo (int i, float y) { window.drag (step (i), { 5.0f, y }, leftButton); }
    void release (int i, float y) { window.release (step (i), { 5.0f, y }); }

    MoreRig rig;
    TestWindow window { 480, 200 };
    RecordingDelegate delegate;
    std::unique_ptr<StepSequencerContainer> control;
};

TEST_F (StepSequencerTest, AClickSwitchesBetweenTheEnds)
{
    make();
    // Pairs of start and expected value: 0 goes to 100, while 100 and the in-between 30 both go to
    // 0.
    const std::pair<float, float> cases[] = { { 0.0f, 100.0f }, { 100.0f, 0.0f }, { 30.0f, 0.0f } };
    for (const auto& [start, expected] : cases)
    {
        rig.set (Step0 + 3, start);
        rig.clearUndo();
        HostLog log (rig.processor());
        window.leftClick (step (3), { 5.0f, 40.0f });
        EXPECT_EQ (rig.value (Step0 + 3), expected) << start;
        // A click is exactly one host write, inside a gesture, and one undo step back to the
        // start.
        EXPECT_EQ (log.writes(), 1);
        EXPECT_TRUE (log.writesInsideGestures());
        EXPECT_TRUE (rig.undoLast());
        EXPECT_NEAR (rig.value (Step0 + 3), start, 1.0e-4f);
    }
}

TEST_F (StepSequencerTest, ADragSetsTheValueFromThePointerHeight)
{
    make();
    const float h = static_cast<float> (step (5).getHeight());
    struct Case
    {
        float to;
        float expected;
    };
    // The value follows 100 * (1 - y / h), held to 0 .. 100: y = 0.25 h gives 75, y = -20 holds at
    // 100 and y = h + 30 at 0.
    const Case cases[] = {
        { -20.0f, 100.0f }, { 0.0f, 100.0f }, { 0.25f * h, 75.0f }, { h, 0.0f }, { h + 30.0f, 0.0f }
    };
    for (const auto& k : cases)
    {
        rig.set (Step0 + 5, 50.0f);
        HostLog log (rig.processor());
        press (5, 0.5f * h);
        dragTo (5, k.to);
        release (5, k.to);
        EXPECT_NEAR (rig.value (Step0 + 5), k.expected, 0.01f) << k.to;
        EXPECT_TRUE (log.writesInsideGestures());
    }
}

TEST_F (StepSequencerTest, AMoveOfAtMostHalfAPercentIsAClick)
{
    make();
    const float h = static_cast<float> (step (2).getHeight());
    ASSERT_GT (h, 100.0f);
    const float y = 0.5f * h;
    // For h = 150, 0.005 * 150 = 0.75 floors to 0 px, a click; the second move is ceil (0.75) + 1
    // = 2 px, so y = 77 gives 100 * (1 - 77 / 150), about 48.67.
    const float small = std::floor (0.005f * h); // rounds to at most 0.5 % of the height
    rig.set (Step0 + 2, 40.0f);
    press (2, y);
    dragTo (2, y + small);
    release (2, y + small);
    EXPECT_EQ (rig.value (Step0 + 2), 0.0f); // a click on a raised step lowers it

    rig.set (Step0 + 2, 40.0f);
    press (2, y);
    dragTo (2, y + std::ceil (0.005f * h) + 1.0f);
    release (2, y + std::ceil (0.005f * h) + 1.0f);
    EXPECT_NEAR (rig.value (Step0 + 2), 100.0f * (1.0f - (y + std::ceil (0.005f * h) + 1.0f) / h), 0.01f);
}

TEST_F (StepSequencerTest, SixteenStepsAreLaidOutAndASeventeenthIsNeverShown)
{
    auto& c = make (17);
    ASSERT_EQ (c.steps.size(), 17u);
    EXPECT_FALSE (c.steps[16]->isVisible());
    const auto& m = UIMetrics::forComponent (&c);
    const float P = m.scaledMetric (m.padding);
    // Sixteen equal columns between the paddings; step i's left edge is i * column + P, cut to an
    // int.
    const float column = (480.0f - 2.0f * P) / 16.0f;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE (step (i).isVisible()) << i;
        EXPECT_EQ (step (i).getX(), static_cast<int> (i * column + P)) << i;
        EXPECT_EQ (step (i).getY(), static_cast<int> (2.0f * P + c.titleHeight)) << i;
        EXPECT_FALSE (step (i).showTitle);
    }
    // Starting values opposite to the expected ones, so the call must set both.
    bool self = true, children = false;
    c.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (StepSequencerTest, RightClickEditsThatStepOnly)
{
    make();
    rig.set (Step0 + 7, 0.0f);
    window.rightClick (step (7), { 5.0f, 40.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (Step0 + 7));
    EXPECT_EQ (delegate.calls[0][0].displayName, "STEP7");
    EXPECT_EQ (rig.value (Step0 + 7), 0.0f);
}

// A sequencer built with fewer steps than it lays out is a design error; it must not read past
// its steps.
TEST_F (StepSequencerTest, FewerStepsLeaveColumnsEmpty)
{
    auto& c = make (4);
    ASSERT_EQ (c.steps.size(), 4u);
    EXPECT_TRUE (step (3).isVisible());
    // Columns stay sixteenths with four steps, so step 3 ends near 4 * 480 / 16 = 120, short of
    // 160.
    EXPECT_LT (step (3).getRight(), 480 / 3);
    (void) snapshot (c);
}

TEST_F (StepSequencerTest, RendersBarsAtTheirValues)
{
    auto& c = make();
    for (int i = 0; i < 16; ++i)
        rig.set (Step0 + i, static_cast<float> ((i * 37) % 101));
    c.refresh();
    const auto image = snapshot (c);
    saveArtefact (image, "step_sequencer");

    for (int i : { 0, 1, 5, 9 })
    {
        const auto bounds = step (i).getBounds().reduced (3);
        const auto bar = boundsOfPixels (
            image, [] (juce::Colour p) { return p.getAlpha() > 0x40 && p.getAlpha() < 0x90; }, bounds);
        const float value = rig.value (Step0 + i) / 100.0f;
        if (value == 0.0f)
        {
            EXPECT_TRUE (bar.isEmpty()) << i;
            continue;
        }
        // The bar's top sits at the step's bottom minus value times its height, within 2 px.
        EXPECT_NEAR (static_cast<float> (bar.getY()), step (i).getBottom() - value * step (i).getHeight(), 2.0f) << i;
    }
}
} // namespace
