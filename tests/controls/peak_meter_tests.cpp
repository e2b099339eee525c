/*
 * Tests the peak meter from its pure helpers up to an attached, drawn container. fraction maps a
 * level to a position in 0..1, or -1..1 when centred. trackBounds splits the width into one track
 * per channel, and barBounds turns a track and a fraction into the filled rectangle. The fixture
 * attaches a container to the rig's state and feeds it by writing two channels into the kernel's
 * display table. refresh then reports whether anything changed, and snapshots show the bars.
 */
#include "controls/meter/PeakMeterContainer.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel::test;

TEST (PeakMeterView, FractionOnBothScales)
{
    // On the dB scale the fraction is the drop below 100 over a span of 53 1/3, clamped to 0..1:
    // 73.33 gives 26.67 / 53.33 = 0.5. Linear values clamp to 0..1, or to -1..1 when centred.
    const struct
    {
        float value;
        bool decibel, centred;
        float expected;
    } cases[] = {
        { 100.0f, true, false, 0.0f },     // 0 dB
        { 120.0f, true, false, 0.0f },     // above 0 dB
        { 46.666667f, true, false, 1.0f }, // -53 1/3 dB
        { 0.0f, true, false, 1.0f },       // silence
        { 73.333333f, true, false, 0.5f }, // a reduction of 26 2/3 dB
        { 0.5f, false, false, 0.5f },      { -2.0f, false, false, 0.0f },
        { -2.0f, false, true, -1.0f },     { 3.0f, false, true, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (PeakMeterView::fraction (c.value, c.decibel, c.centred), c.expected, 1.0e-5f) << c.value;
}

TEST (PeakMeterView, BarGeometry)
{
    PeakMeterView::Options rising { true, false, true, false };
    // Two narrow bars in 100 x 200 with a gap of 4: W = 60, bars 28 wide, centred by (100 - 60) / 2.
    EXPECT_EQ (PeakMeterView::trackBounds (0, 2, 100.0f, 200.0f, 4.0f, rising),
               juce::Rectangle<float> (20, 0, 28, 200));
    // The second bar starts after the first bar and the gap: 20 + 28 + 4 = 52.
    EXPECT_EQ (PeakMeterView::trackBounds (1, 2, 100.0f, 200.0f, 4.0f, rising),
               juce::Rectangle<float> (52, 0, 28, 200));
    // One wide bar takes the whole width.
    PeakMeterView::Options wide { false, false, false, false };
    EXPECT_EQ (PeakMeterView::trackBounds (0, 1, 100.0f, 200.0f, 4.0f, wide), juce::Rectangle<float> (0, 0, 100, 200));

    const juce::Rectangle<float> track (0, 0, 10, 200);
    // A rising fraction is the empty part above the bar, so 0 fills the track and 1 leaves
    // nothing. The hanging bar instead fills 100 of 200 from the top at 0.5.
    EXPECT_EQ (PeakMeterView::barBounds (track, 0.0f, rising), juce::Rectangle<float> (0, 0, 10, 200)); // full
    EXPECT_EQ (PeakMeterView::barBounds (track, 1.0f, rising).getHeight(), 0.0f);                       // empty
    EXPECT_EQ (PeakMeterView::barBounds (track, 0.5f, wide), juce::Rectangle<float> (0, 0, 10, 100));   // hanging
    PeakMeterView::Options centred { false, true, false, false };
    // A centred bar starts at the track's middle, y 100, and spans half the height per unit: 0.5
    // reaches up to y 50, and -1 reaches down to the bottom.
    EXPECT_EQ (PeakMeterView::barBounds (track, 0.5f, centred), juce::Rectangle<float> (0, 50, 10, 50));
    EXPECT_EQ (PeakMeterView::barBounds (track, -1.0f, centred), juce::Rectangle<float> (0, 100, 10, 100));
    PeakMeterView::Options across { false, false, false, true };
    // Across, the fraction runs along the width, so 0.25 of 10 is 2.5 from the left edge.
    EXPECT_EQ (PeakMeterView::barBounds (track, 0.25f, across), juce::Rectangle<float> (0, 0, 2.5f, 200));
}

class PeakMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        meter = std::make_unique<PeakMeterContainer> (
            dynamic_cast<ParameterUI*> (rig.slot (CompressorParam::SourceMeter)), "Source");
        meter->view->twoChannels = true;
        meter->view->fromBottom = true;
        meter->attachToState (rig.state());
        window.place (*meter, { 0, 0, 60, 220 });
    }

    void publish (float left, float right)
    {
        // Writes into the display-table slot the meter is attached to; the view sees nothing until
        // refresh reads it.
        rig.kernel().displayTable[CompressorParam::SourceMeter][0] = left;
        rig.kernel().displayTable[CompressorParam::SourceMeter][1] = right;
    }

    TestProcessorRig rig;
    TestWindow window { 100, 240 };
    std::unique_ptr<PeakMeterContainer> meter;
};

TEST_F (PeakMeterTest, RepaintsOnlyOnChange)
{
    publish (50.0f, 60.0f);
    // refresh returns whether a repaint is needed. The first read of new levels needs one; a
    // second read of the same levels does not. Switching to one channel counts as a change too.
    EXPECT_TRUE (meter->view->refresh());
    EXPECT_FALSE (meter->view->refresh());
    meter->view->twoChannels = false;
    EXPECT_TRUE (meter->view->refresh());
    EXPECT_FALSE (meter->view->refresh());
    // While a NaN is published every refresh reports a change, as a NaN never equals the value
    // read before.
    publish (std::nanf (""), 60.0f);
    EXPECT_TRUE (meter->view->refresh());
    EXPECT_TRUE (meter->view->refresh());
}

TEST_F (PeakMeterTest, DrawsEmptyHalfAndFullBars)
{
    const auto accent = juce::Colour (Palette::accent);
    auto isBar = [accent] (juce::Colour c) { return coloursNear (c, accent, 10); };
    const auto viewArea = meter->view->getBoundsInParent();

    // Levels in dB plus 100: silence, -26 2/3 dB on the left with 0 dB on the right, 0 dB on both.
    const struct
    {
        float left, right;
        const char* name;
        float leftFill, rightFill;
    } cases[] = { { 0.0f, 0.0f, "meter_empty", 0.0f, 0.0f },
                  { 73.333333f, 100.0f, "meter_half", 0.5f, 1.0f },
                  { 100.0f, 100.0f, "meter_full", 1.0f, 1.0f } };

    for (const auto& c : cases)
    {
        publish (c.left, c.right);
        meter->refresh();
        const auto image = snapshot (*meter);
        saveArtefact (image, c.name);

        // Each half of the view holds one channel's bar. The height of its accent pixels over the
        // view height must be within 0.03 of the expected fill.
        const float h = static_cast<float> (viewArea.getHeight());
        const auto mid = viewArea.getCentreX();
        const auto leftHalf = viewArea.withRight (mid), rightHalf = viewArea.withLeft (mid);
        const auto leftBar = boundsOfPixels (image, isBar, leftHalf);
        const auto rightBar = boundsOfPixels (image, isBar, rightHalf);
        EXPECT_NEAR (static_cast<float> (leftBar.getHeight()) / h, c.leftFill, 0.03f) << c.name;
        EXPECT_NEAR (static_cast<float> (rightBar.getHeight()) / h, c.rightFill, 0.03f) << c.name;
        if (! leftBar.isEmpty())
        {
            EXPECT_EQ (leftBar.getBottom(), viewArea.getBottom()) << "bars rise from the bottom";
        }
    }
}

TEST (PeakMeterContainer, UnattachedViewDrawsItsTracksOnly)
{
    // With no slot the meter still draws its tracks but no accent bar, and refresh has nothing to
    // report.
    PeakMeterContainer meter (nullptr, "Meter");
    meter.setBounds (0, 0, 40, 100);
    const auto image = snapshot (meter);
    EXPECT_EQ (countPixels (image, [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::accent), 10); }),
               0);
    EXPECT_FALSE (meter.view->refresh());
}

TEST (PeakMeterContainer, AccentColourReachesTheView)
{
    PeakMeterContainer meter (nullptr, "Meter");
    // Setting the accent colour reaches the inner view and also sets needsTimerRefresh.
    meter.setAccentColour (juce::Colour (Palette::green));
    EXPECT_EQ (meter.view->accentColour, juce::Colour (Palette::green));
    EXPECT_TRUE (meter.needsTimerRefresh);
}
