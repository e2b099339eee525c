/*
 * Tests the waveshaper container: the geometry of its transfer-curve window for a 320-pixel
 * square, where that window sits inside the container's padding, the drag that moves two
 * parameters, right-click handling and rendering. make builds the container over the Tone
 * parameter and can link Drive and Bias to it. It also hands over a recording delegate, attaches
 * the container and then sets the inner window to 10, 10, 320, 320, so the fixed pixel coordinates
 * below hold. Clearing undo last gives each test an empty history.
 */
#include "controls/library/more/waveshaper/WaveshaperViewContainer.h"
#include "library_more_support.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
class WaveshaperTest : public ::testing::Test
{
protected:
    WaveshaperTest() { window.setMetrics (editorMetrics (330.0f)); }

    WaveshaperViewContainer& make (bool linked)
    {
        control = std::make_unique<WaveshaperViewContainer> (rig.parameter (Tone), "Shaper",
                                                             linked ? rig.parameter (Drive) : nullptr,
                                                             linked ? rig.parameter (Bias) : nullptr);
        control->delegate = &delegate;
        control->attachToState (rig.state());
        window.place (*control, { 0, 0, 340, 340 });
        control->window->setBounds (10, 10, 320, 320); // the window size the geometry below is for
        rig.clearUndo();
        return *control;
    }

    WaveshaperWindow& win() { return *control->window; }

    MoreRig rig;
    TestWindow window { 340, 340 };
    RecordingDelegate delegate;
    std::unique_ptr<WaveshaperViewContainer> control;
};

TEST_F (WaveshaperTest, GridAndCurveOfA320PixelWindow)
{
    make (true);
    win().updateGeometry();
    // For a width of 320 the centre is at 160, and the ±1 marks sit w / 3.2 = 100 pixels either
    // side; y grows downward, so +1 is at 60.
    EXPECT_EQ (win().centreX, 160.0f);
    EXPECT_EQ (win().minusOneX, 60.0f);
    EXPECT_EQ (win().plusOneX, 260.0f);
    EXPECT_EQ (win().minusOneY, 260.0f);
    EXPECT_EQ (win().plusOneY, 60.0f);

    // Flat along y = 260 up to x = 60, diagonal to (260, 60), flat along y = 60 to x = 320.
    const auto curve = win().curve();
    juce::Path::Iterator it (curve);
    // Each path point is checked against three segments: held at -1 on the left, the diagonal
    // where x + y = 320, held at +1 on the right.
    while (it.next())
    {
        const float x = it.x1, y = it.y1;
        if (x <= 60.0f + 1.0e-3f)
            EXPECT_NEAR (y, 260.0f, 1.0e-3f) << x;
        else if (x >= 260.0f - 1.0e-3f)
            EXPECT_NEAR (y, 60.0f, 1.0e-3f) << x;
        else
            EXPECT_NEAR (x + y, 320.0f, 1.0e-3f) << x;
    }
    // The curve spans the full width and 200 pixels in height, from the +1 line at 60 to the -1
    // line at 260.
    EXPECT_EQ (curve.getBounds(), juce::Rectangle<float> (0.0f, 60.0f, 320.0f, 200.0f));
}

TEST_F (WaveshaperTest, WindowLiesOverTheTitleInsideTheMargins)
{
    auto& c = make (false);
    c.resized();
    const auto& m = UIMetrics::forComponent (&c);
    const float P = m.scaledMetric (m.padding);
    // With padding P scaled by the metrics, the window sits P in from the sides, 2P from the top
    // and 2P from the bottom, and its top lies above the end of the title height, so it overlaps
    // the title.
    const juce::Rectangle<int> expected (static_cast<int> (P), static_cast<int> (2 * P), static_cast<int> (340 - 2 * P),
                                         static_cast<int> (340 - 4 * P));
    EXPECT_EQ (win().getBounds(), expected);
    EXPECT_LT (win().getY(), static_cast<int> (c.titleHeight));
}

TEST_F (WaveshaperTest, DraggingMovesBothParametersByTheirScales)
{
    make (true);
    const struct
    {
        juce::Point<float> by;
        float drive, bias;
    } cases[] = {
        { { 0.0f, -100.0f }, 100.0f, 0.0f }, // up one unit (h / 3.2 pixels)
        { { 200.0f, 0.0f }, 0.0f, 1.0f },    // right two units (w / 1.6 pixels)
        { { -100.0f, 50.0f }, -50.0f, -0.5f },
        { { 0.0f, -1000.0f }, 200.0f, 0.0f }, // held at the range's end
    };
    for (const auto& k : cases)
    {
        // Each case starts from Drive = Bias = 0 with an empty history; after the drag, one undo
        // must bring back both values, so the whole drag is a single undo step.
        rig.set (Drive, 0.0f);
        rig.set (Bias, 0.0f);
        rig.clearUndo();
        HostLog log (rig.processor());
        const juce::Point<float> start (160.0f, 160.0f);
        window.press (win(), start, leftButton);
        // The halfway drag gives the gesture more than one move before its release.
        window.drag (win(), start + k.by * 0.5f, leftButton);
        window.drag (win(), start + k.by, leftButton);
        window.release (win(), start + k.by);
        EXPECT_NEAR (rig.value (Drive), k.drive, 1.0e-3f) << k.by.toString();
        EXPECT_NEAR (rig.value (Bias), k.bias, 1.0e-4f) << k.by.toString();
        EXPECT_TRUE (log.writesInsideGestures());
        EXPECT_TRUE (rig.undoLast());
        EXPECT_NEAR (rig.value (Drive), 0.0f, 1.0e-3f);
        EXPECT_NEAR (rig.value (Bias), 0.0f, 1.0e-4f);
    }
}

TEST_F (WaveshaperTest, WithoutLinkedParametersNothingIsWrittenAndNoCentreLineDrawn)
{
    make (false);
    HostLog log (rig.processor());
    window.press (win(), { 160.0f, 160.0f }, leftButton);
    window.drag (win(), { 250.0f, 20.0f }, leftButton);
    window.release (win(), { 250.0f, 20.0f });
    EXPECT_EQ (log.writes(), 0);

    const auto image = snapshot (win());
    // White over the grey grid line at the centre (the thin line covers two rows in part).
    auto white = [] (juce::Colour p) { return p.getRed() > 0xe0 && p.getGreen() > 0xe0 && p.getAlpha() > 0x90; };
    // The box x 20 to 40, y 158 to 163 straddles the centre line at y = 160, while the curve there
    // runs along y = 260, so white in it can only come from the centre line.
    EXPECT_EQ (countPixels (image, white, { 20, 158, 20, 5 }), 0); // the centre, left of the curve

    // Rebuilding with Drive and Bias linked replaces the control; the same box must now hold the
    // white line.
    make (true);
    const auto withLine = snapshot (win());
    EXPECT_GT (countPixels (withLine, white, { 20, 158, 20, 5 }), 10);
}

TEST_F (WaveshaperTest, RightClickOnlyOpensTheControlEditor)
{
    make (true);
    HostLog log (rig.processor());
    window.rightClick (win(), { 100.0f, 100.0f });
    EXPECT_EQ (log.writes(), 0);
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (Tone));
}

TEST_F (WaveshaperTest, RendersTheCurveDimmedWhenInactive)
{
    auto& c = make (true);
    c.setAccentColour (juce::Colour (Palette::yellow));
    const auto active = snapshot (c);
    saveArtefact (active, "waveshaper_active");
    const juce::Point<int> onCurve (10 + 210, 10 + 109); // a pixel centred on the diagonal, away from grid lines
    // The snapshot is of the container, so the window point (210, 109), one pixel off x + y = 320,
    // appears at (220, 119).
    EXPECT_TRUE (coloursNear (active.getPixelAt (onCurve.x, onCurve.y), juce::Colour (Palette::yellow), 10));

    c.setInactive (true);
    const auto dimmed = snapshot (c);
    saveArtefact (dimmed, "waveshaper_inactive");
    // Drawn inactive, the curve pixel keeps an alpha near 0x66 (102 of 255), within 6.
    EXPECT_NEAR (dimmed.getPixelAt (onCurve.x, onCurve.y).getAlpha(), 0x66, 6);
    // Grid and outline keep their colours.
    EXPECT_EQ (dimmed.getPixelAt (10 + 60, 10 + 30), active.getPixelAt (10 + 60, 10 + 30));
    EXPECT_EQ (dimmed.getPixelAt (10, 200), active.getPixelAt (10, 200));
}
} // namespace
