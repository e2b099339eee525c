/*
 * Checks the multi-curve oscilloscope: its four colour pairs and translucent background, how wide
 * and tall each row's curve path is, and how its container lays it out and pauses its animation
 * clock on a click. The last test stops the component's own timer, fixes the frame interval at 16
 * ms and ticks by hand, so animationTime moves by known amounts. An unpaused frame adds one for
 * the frame plus the interval. A paused frame adds only the one.
 */
#include "controls/library/sequence/MultiOscilloscopeContainer.h"
#include "library_sequence_support.h"
#include "support/DrivenTimers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::sequence;

TEST (MultiOscilloscope, ColoursAndBackground)
{
    MultiCurvesComponent curves;
    // Four curves with two colours each; the test compares exact ARGB values.
    const juce::uint32 expected[4][2] = {
        { 0xff00b8f8, 0xff0083b1 }, { 0xff54bd61, 0xff3c8745 }, { 0xffffa600, 0xffb67600 }, { 0xffff6759, 0xffb6493f }
    };
    ASSERT_EQ (curves.colours.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t n = 0; n < 2; ++n)
            EXPECT_EQ (curves.colours[k][n].getARGB(), expected[k][n]) << k << ", " << n;
    EXPECT_EQ (curves.backgroundColour().getARGB(), 0x0dbddfebu);
}

TEST (MultiOscilloscope, CurvesSpanTheWidthAtTheirRowAmplitude)
{
    MultiCurvesComponent curves;
    // A height of 101 puts the centre line at 50, and a width of 350 gives a step of 5 between
    // curve points.
    curves.setBounds (0, 0, 350, 101);
    EXPECT_FLOAT_EQ (curves.centre, 50.0f);
    EXPECT_FLOAT_EQ (curves.xStep, 5.0f);

    for (int n : { 0, 1 })
    {
        const auto path = curves.curvePath (n, 2, 0.0, 350.0f);
        int points = 0;
        for (juce::Path::Iterator it (path); it.next();)
            ++points;
        // 350 / 5 = 70 steps, which is 71 curve points; the start point and the final point on the
        // centre line make 73 iterator elements.
        EXPECT_EQ (points, 73) << "start, 71 points of the curve, the end on the centre line";
        EXPECT_EQ (path.getCurrentPosition(), juce::Point<float> (350.0f, 50.0f));
        const float swing = n == 1 ? 50.0f : 20.0f; // row 1 full, row 0 at 40 %
        // The path's height is twice the row's swing, so row 1 spans 100 and row 0 spans 40,
        // within half a pixel.
        EXPECT_NEAR (path.getBounds().getHeight(), 2.0f * swing, 0.5f) << "row " << n;
    }
    // With allRowsFull set, row 0 also swings the full 50 either side of the centre.
    curves.allRowsFull = true;
    EXPECT_NEAR (curves.curvePath (0, 0, 0.0, 350.0f).getBounds().getHeight(), 100.0f, 0.5f);
}

TEST (MultiOscilloscope, PressesPauseAndResumeTheDrift)
{
    SequenceRig rig;
    MultiOscilloscopeContainer control (rig.displaySlot (scope), "Voices");
    TestWindow window (300, 120);
    window.place (control);
    control.attachToState (rig.state());
    // Attaching to the state turns on timer-driven refresh for the container.
    EXPECT_TRUE (control.needsTimerRefresh);
    EXPECT_FALSE (control.curves->isOpaque());
    // The curves fill the control less the left padding on both sides and the top padding above
    // and below.
    EXPECT_EQ (control.curves->getBounds(),
               juce::Rectangle<float> (control.leftPadding(), control.topPadding(),
                                       300.0f - 2.0f * control.leftPadding(), 120.0f - 2.0f * control.topPadding())
                   .toNearestInt());

    auto& curves = *control.curves;
    // The frames come from the framework's timer, 16 ms apart. Here the test shows each frame
    // itself, 16 ms after the one before by a clock of its own.
    EXPECT_EQ (timerOf (curves).getTimerInterval(), 16);
    // With the real timer stopped, only the manual ticks below move the clock.
    stopTimerOf (curves);
    curves.frameInterval = [] { return 16; };
    const auto frames = [&curves] (int count)
    {
        const double before = curves.animationTime();
        for (int i = 0; i < count; ++i)
            tickTimer (curves);
        return curves.animationTime() - before;
    };

    // The first frame has no previous one: its interval is not counted, so that the drift starts
    // near zero whenever the first frame comes.
    EXPECT_DOUBLE_EQ (frames (3), 3.0 + 2.0 * 16.0);

    window.leftClick (curves, { 10.0f, 10.0f });
    EXPECT_TRUE (curves.paused);
    // The first click sets paused, so six frames add just 6.
    EXPECT_DOUBLE_EQ (frames (6), 6.0) << "only the frame count moves while paused";

    window.leftClick (curves, { 10.0f, 10.0f });
    EXPECT_FALSE (curves.paused);
    // After a second click the drift resumes, and all six frames add 1 + 16 each, 102 in all.
    EXPECT_DOUBLE_EQ (frames (6), 6.0 * (1.0 + 16.0));

    saveArtefact (snapshot (control), "library_sequence_multi_oscilloscope");
}
