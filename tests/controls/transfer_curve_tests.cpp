/*
 * Tests the transfer-curve view in two layers: the pure drag and curve helpers of TransferCurve,
 * and a CompressorViewContainer whose window reads display values the fixture writes straight into
 * the kernel's display table. The drag tests check several rules: a left drag moves threshold and
 * ratio with one gesture each, begun before any write and ended after all writes and undone in one
 * step; far drags pin at the parameter ends; and right drags change nothing. The drawing tests
 * read snapshots to find the curve's height at the right edge and the shading under it.
 */
#include "controls/curve/CompressorViewContainer.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ostrel::test;

namespace
{
// Gesture begins and ends by parameter index, each with the number of writes heard before it.
struct GestureLog : public juce::AudioProcessorListener
{
    // The listener registers in the constructor and deregisters in the destructor, so it must not
    // outlive the processor. writes counts changes to every parameter, so the "after N" suffix
    // shows how many writes came before each begin or end.
    explicit GestureLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureLog() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        events.push_back ("begin " + std::to_string (i) + " after " + std::to_string (writes));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        events.push_back ("end " + std::to_string (i) + " after " + std::to_string (writes));
    }
    juce::AudioProcessor& processor;
    int writes = 0;
    std::vector<std::string> events;
};

} // namespace

TEST (TransferCurve, DragAlongTheDiagonals)
{
    const TransferCurve::Drag start { 100, 100, 0.5f, 0.25f };
    // d is the diagonal, sqrt(300² + 400²) = 500. An up-right move of 20 px on both axes goes 2 ×
    // 0.7071 × 20 ≈ 28.28 px along that diagonal, so the threshold should rise by 28.28 / 500 ≈
    // 0.0566 with the ratio unchanged. The down-right move should raise the ratio by twice that,
    // about 0.113, and leave the threshold alone.
    const int w = 300, h = 400; // d = 500
    const float p = 20.0f, k = 0.7071f;

    const auto up = TransferCurve::dragTo (start, 120, 80, w, h);
    EXPECT_NEAR (up.threshold, 0.5f + 2.0f * k * p / 500.0f, 1.0e-5f);
    EXPECT_NEAR (up.ratio, 0.25f, 1.0e-5f);

    const auto down = TransferCurve::dragTo (start, 120, 120, w, h);
    EXPECT_NEAR (down.threshold, 0.5f, 1.0e-5f);
    EXPECT_NEAR (down.ratio, 0.25f + 4.0f * k * p / 500.0f, 1.0e-5f);

    // Moves thousands of pixels long must clamp at the normalised ends, 1 for threshold and 0 for
    // ratio.
    const auto far = TransferCurve::dragTo (start, 5000, -5000, w, h);
    EXPECT_EQ (far.threshold, 1.0f);
    const auto back = TransferCurve::dragTo (start, -5000, -5000, w, h);
    EXPECT_EQ (back.ratio, 0.0f);
}

TEST (TransferCurve, CurveShape)
{
    // No knee: two straight segments meeting at the threshold on the 1:1 line.
    TransferCurve::Values v { -30.0f, 0.25f, 0.0f, 0.0f, 0.0f };
    // At -30 dB the threshold sits halfway, at (300, 300) of 600 × 600. The second value is the
    // inverse ratio, so the top end is 600 × 0.5 × (1 - 0.25) = 225.
    auto path = TransferCurve::curve (v, 600.0f, 600.0f);
    EXPECT_TRUE (path.contains (300.0f, 300.0f, 0.5f) || path.getBounds().contains (300.0f, 300.0f));
    // The end at the 0 dB input: the output H x (1 - tx) x (1 - 1/R).
    EXPECT_NEAR (path.getBounds().getY(), 600.0f * 0.5f * 0.75f, 0.01f);

    // 6 dB of make-up lifts the whole curve by a tenth of the height.
    v.makeUp = 6.0f;
    const auto lifted = TransferCurve::curve (v, 600.0f, 600.0f);
    // Both the top and the bottom of the bounds must move up by 600 / 10 = 60 px, so the lift is
    // uniform rather than a change of slope.
    EXPECT_NEAR (path.getBounds().getY() - lifted.getBounds().getY(), 60.0f, 0.01f);
    EXPECT_NEAR (path.getBounds().getBottom() - lifted.getBounds().getBottom(), 60.0f, 0.01f);

    EXPECT_FLOAT_EQ (TransferCurve::levelFraction (100.0f), 1.0f);
    // Inputs just under 47.2 must fall below 0.01, while 0 and 100 give the exact ends 0 and 1.
    EXPECT_NEAR (TransferCurve::levelFraction (47.2f), 0.01f, 1.0e-5f);
    EXPECT_LT (TransferCurve::levelFraction (47.0f), 0.01f);
    EXPECT_FLOAT_EQ (TransferCurve::levelFraction (0.0f), 0.0f);
}

class CurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Metrics are set before placing, and the undo history starts after attaching, so undoLast
        // reverts only what a test itself does. The view is built from the display slot cast to
        // ParameterUI plus the threshold and ratio parameters, with an empty title.
        window.setMetrics (editorMetrics (330.0f));
        view = std::make_unique<CompressorViewContainer> (
            dynamic_cast<ParameterUI*> (rig.slot (CompressorParam::CompressorView)),
            rig.parameter (CompressorParam::Threshold), rig.parameter (CompressorParam::Ratio), "");
        view->attachToState (rig.state());
        window.place (*view, { 0, 0, 240, 240 });
        startUndoHistory (rig.state());
    }

    // The five display values go in the order threshold, inverse ratio, knee, level, make-up. The
    // ratio is given as R and stored as 1 / R, so 4 becomes 0.25, and a ratio of 0 must not be
    // passed.
    void publish (float threshold, float ratio, float knee, float level, float makeUp)
    {
        DisplayValue* d = rig.kernel().displayTable[CompressorParam::CompressorView];
        d[0] = threshold;
        d[1] = 1.0f / ratio;
        d[2] = knee;
        d[3] = level;
        d[4] = makeUp;
    }

    CompressorWindow& win() { return *view->window; }
    juce::RangedAudioParameter& threshold() { return *rig.hostParameter (CompressorParam::Threshold); }
    juce::RangedAudioParameter& ratio() { return *rig.hostParameter (CompressorParam::Ratio); }

    TestProcessorRig rig;
    TestWindow window { 260, 260 };
    std::unique_ptr<CompressorViewContainer> view;
};

TEST_F (CurveTest, RefreshCopiesChangedValuesOnly)
{
    publish (-20.0f, 4.0f, 6.0f, 80.0f, 0.0f);
    // refresh reports true when it copied changed values. The second call, with nothing newly
    // published, must report false.
    EXPECT_TRUE (win().refresh());
    EXPECT_FLOAT_EQ (win().shown.threshold, -20.0f);
    EXPECT_FLOAT_EQ (win().shown.inverseRatio, 0.25f);
    EXPECT_FALSE (win().refresh());
}

TEST_F (CurveTest, DragEditsThresholdAndRatioInOneGestureAndOneUndoTransaction)
{
    const float t0 = realValue (threshold()), r0 = realValue (ratio());
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // Each drag step goes 10 px down and 10 px left, so the threshold should fall while the ratio
    // stays within 0.01. The log must show both begins before any write and both ends after the
    // last write, threshold before ratio each time.
    GestureLog log (rig.processor());

    window.press (win(), { 100.0f, 100.0f }, mods);
    window.drag (win(), { 90.0f, 110.0f }, mods); // down and left: threshold down
    window.drag (win(), { 80.0f, 120.0f }, mods);
    window.release (win(), { 80.0f, 120.0f });

    EXPECT_LT (realValue (threshold()), t0);
    EXPECT_NEAR (realValue (ratio()), r0, 0.01f);
    ASSERT_GE (log.events.size(), 4u);
    const auto ti = std::to_string (threshold().getParameterIndex()), ri = std::to_string (ratio().getParameterIndex());
    EXPECT_EQ (log.events[0], "begin " + ti + " after 0");
    EXPECT_EQ (log.events[1], "begin " + ri + " after 0");
    EXPECT_EQ (log.events[2], "end " + ti + " after " + std::to_string (log.writes));
    EXPECT_EQ (log.events[3], "end " + ri + " after " + std::to_string (log.writes));
    EXPECT_GT (log.writes, 0);

    // One undo must restore both parameters, which shows the drag formed a single transaction.
    undoLast (rig.state());
    EXPECT_FLOAT_EQ (realValue (threshold()), t0);
    EXPECT_FLOAT_EQ (realValue (ratio()), r0);
}

TEST_F (CurveTest, FarDragPinsAtTheEnds)
{
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    window.press (win(), { 100.0f, 100.0f }, mods);
    // Dragging far down-right pins the ratio at 60. The second press starts a new drag from the
    // same point, and dragging far down-left pins the threshold at -60.
    window.drag (win(), { 2000.0f, 2000.0f }, mods);
    window.release (win(), { 2000.0f, 2000.0f });
    EXPECT_FLOAT_EQ (realValue (ratio()), 60.0f);
    window.press (win(), { 100.0f, 100.0f }, mods);
    window.drag (win(), { -2000.0f, 2200.0f }, mods);
    window.release (win(), { -2000.0f, 2200.0f });
    EXPECT_FLOAT_EQ (realValue (threshold()), -60.0f);
}

TEST_F (CurveTest, RightDragChangesNothing)
{
    const float t0 = realValue (threshold()), r0 = realValue (ratio());
    // With only the right-button modifier, no press or drag may move either parameter.
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    window.press (win(), { 100.0f, 100.0f }, mods);
    window.drag (win(), { 180.0f, 20.0f }, mods);
    window.release (win(), { 180.0f, 20.0f });
    EXPECT_FLOAT_EQ (realValue (threshold()), t0);
    EXPECT_FLOAT_EQ (realValue (ratio()), r0);
}

TEST_F (CurveTest, DrawsTheCurveAtTwoRatios)
{
    const auto accent = juce::Colour (Palette::accent);
    const auto area = win().getBoundsInParent();
    // The helper scans a 3 px strip starting 6 px inside the right edge for accent pixels
    // (tolerance 12). It returns the centre of those pixels as a fraction of the window height.
    auto curveRowAtRightEdge = [&] (const juce::Image& image)
    {
        // The curve's stroke in the columns just inside the right frame.
        const auto strip = juce::Rectangle<int> (area.getRight() - 6, area.getY(), 3, area.getHeight());
        const auto b = boundsOfPixels (
            image, [&] (juce::Colour c) { return coloursNear (c, accent, 12); }, strip);
        return static_cast<float> (b.getCentreY() - area.getY()) / static_cast<float> (area.getHeight());
    };

    // Threshold -30 dB (half way), no knee, no level shading: at the 0 dB input the curve sits at
    // (1 - 0.5) x (1 - 1/R) of the height below the top: 0.25 for 2:1, 0.4375 for 8:1.
    const struct
    {
        float ratio;
        const char* name;
        float expected;
    } cases[] = { { 2.0f, "curve_ratio_2", 0.25f }, { 8.0f, "curve_ratio_8", 0.4375f } };
    for (const auto& c : cases)
    {
        publish (-30.0f, c.ratio, 0.0f, 0.0f, 0.0f);
        view->refresh();
        const auto image = snapshot (*view);
        saveArtefact (image, c.name);
        EXPECT_NEAR (curveRowAtRightEdge (image), c.expected, 0.03f) << c.name;
    }

    // A loud level shades the area under the curve, not above it.
    publish (-30.0f, 2.0f, 6.0f, 100.0f, 0.0f);
    view->refresh();
    const auto shaded = snapshot (*view);
    saveArtefact (shaded, "curve_ratio_2_level_0dB");
    // A pixel counts as tinted when its alpha exceeds 0x20 and its blue beats its red by more than
    // 20. It is sampled at a quarter of the width, 7/8 of the way down (under the 2:1 curve) and
    // 1/8 down (above it).
    auto tinted = [&] (int x, int y)
    {
        const auto c = shaded.getPixelAt (area.getX() + x, area.getY() + y);
        return c.getAlpha() > 0x20 && c.getBlue() > c.getRed() + 20;
    };
    const int w = area.getWidth(), h = area.getHeight();
    EXPECT_TRUE (tinted (w / 4, h * 7 / 8)); // under the curve
    EXPECT_FALSE (tinted (w / 4, h / 8));    // above it
}
