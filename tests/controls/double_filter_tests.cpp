/*
 * Tests the FilterResponse helper functions and the DoubleFilterContainer that draws and edits a
 * low-pass and a high-pass filter. The helpers map between frequency or decibels and pixel
 * positions, turn drag proportions into slot values, choose which handle a press takes, and
 * compute magnitudes and readout text. The FilterTest fixture builds the container from six rig
 * parameters, attaches it to the processor state, places it and starts undo history. Its tests
 * press and drag on the DoubleFilterView through a TestWindow, then check the parameter values,
 * the host gesture log, undo, redraw flags, the switches and the rendered image.
 */
#include "controls/filter/DoubleFilterContainer.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ostrel::test;
using FilterResponse::Handle;

namespace
{
} // namespace

TEST (FilterResponse, Axes)
{
    // The horizontal axis spans eleven octaves starting at 12 Hz, so 12 Hz maps to column 0.
    EXPECT_FLOAT_EQ (FilterResponse::xOfFrequency (12.0f, 440.0f), 0.0f);
    // 12 x 2048 is 11 octaves above 12 Hz, which maps to the full width of 440.
    EXPECT_FLOAT_EQ (FilterResponse::xOfFrequency (12.0f * 2048.0f, 440.0f), 440.0f);
    // The results fit x = width x log2(f / 12) / 11: log2(20 / 12) is about 0.737, and 0.737 / 11
    // is about 0.067.
    EXPECT_NEAR (FilterResponse::xOfFrequency (20.0f, 1.0f), 0.067f, 0.001f);
    // The vertical axis runs from +24 dB at the top to -24 dB at the bottom.
    EXPECT_FLOAT_EQ (FilterResponse::yOfDecibels (24.0f, 96.0f), 0.0f);
    EXPECT_FLOAT_EQ (FilterResponse::yOfDecibels (-24.0f, 96.0f), 96.0f);
    // 0 dB is midway, so 48 of 96.
    EXPECT_FLOAT_EQ (FilterResponse::yOfDecibels (0.0f, 96.0f), 48.0f);
    // Column 220 of 440 is halfway through the eleven octaves, so 5.5 octaves above 12 Hz.
    EXPECT_FLOAT_EQ (FilterResponse::frequencyOfColumn (220, 440.0f), 12.0f * std::exp2 (5.5f));
    // 24 Hz is one octave up, which gives 110 / 11 = 10.
    EXPECT_EQ (FilterResponse::handleX (24.0f, 110.0f), 10);
    // -3 dB is 27 dB below the top of the 48 dB range: 96 x 27 / 48 = 54.
    EXPECT_EQ (FilterResponse::handleY (-3.0f, 96.0f), 54);
}

TEST (FilterResponse, DragMapsToTheSlotsOwnRange)
{
    // Cutoff proportions map logarithmically from 0 at the minimum to 1 at the maximum.
    EXPECT_NEAR (FilterResponse::cutoffForProportion (0.0f, 20.0f, 20000.0f), 20.0f, 0.01f);
    EXPECT_NEAR (FilterResponse::cutoffForProportion (1.0f, 20.0f, 20000.0f), 20000.0f, 2.0f);
    // Halfway gives the geometric mean of the range, sqrt(20 x 20000), about 632 Hz.
    EXPECT_NEAR (FilterResponse::cutoffForProportion (0.5f, 20.0f, 20000.0f), std::sqrt (20.0f * 20000.0f), 1.0f);
    // Resonance proportions map linearly onto the slot's -24..24 range.
    EXPECT_FLOAT_EQ (FilterResponse::linearForProportion (1.0f, -24.0f, 24.0f), 24.0f);
    EXPECT_FLOAT_EQ (FilterResponse::linearForProportion (0.0f, -24.0f, 24.0f), -24.0f);
}

TEST (FilterResponse, HandleChoice)
{
    // The two handles lie on one row, 80 pixels apart, so (60,50) is 40 from each.
    const juce::Point<int> lp (100, 50), hp (20, 50);
    const struct
    {
        bool lpOn, hpOn;
        juce::Point<int> press;
        Handle expected;
    } cases[] = {
        { false, false, { 60, 50 }, Handle::none },
        { true, false, { 0, 0 }, Handle::lowPass },
        { false, true, { 200, 0 }, Handle::highPass },
        { true, true, { 90, 40 }, Handle::lowPass },
        { true, true, { 30, 60 }, Handle::highPass },
        { true, true, { 60, 50 }, Handle::highPass }, // exactly between: high-pass
    };
    // With neither filter on, no handle is chosen; with one on, that one is chosen wherever the
    // press lands; with both on, the nearer handle wins.
    for (const auto& c : cases)
        EXPECT_EQ (FilterResponse::chooseHandle (c.lpOn, c.hpOn, c.press, lp, hp), c.expected)
            << c.press.x << "," << c.press.y;
}

TEST (FilterResponse, MagnitudeAndReadout)
{
    // The first argument picks low-pass; a 1000 Hz low-pass passes 12 Hz at unity and passes
    // almost nothing at 16 kHz.
    EXPECT_NEAR (FilterResponse::magnitude (true, 1000.0f, 0.0f, 12.0f), 1.0, 1.0e-3);
    EXPECT_LT (FilterResponse::magnitude (true, 1000.0f, 0.0f, 16000.0f), 0.01);
    // The high-pass case is the mirror image.
    EXPECT_LT (FilterResponse::magnitude (false, 1000.0f, 0.0f, 12.0f), 0.001);
    EXPECT_NEAR (FilterResponse::magnitude (false, 1000.0f, 0.0f, 16000.0f), 1.0, 0.01);
    // At the cutoff the magnitude is Q.
    EXPECT_NEAR (FilterResponse::magnitude (true, 1000.0f, 6.0f, 1000.0f), std::pow (10.0, 6.0 / 20.0), 0.01);
    // The readout gives the frequency in whole hertz, then a newline, then the gain with one
    // decimal.
    EXPECT_EQ (FilterResponse::readout (12000.0f, -3.0f), "12000 Hz\n-3.0 dB");
}

class FilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Metrics are set before the container is built and placed.
        window.setMetrics (editorMetrics (330.0f));
        // The six parameters go in a fixed order, low-pass cutoff, resonance and switch, then the
        // same three for high-pass, followed by the display name.
        filter = std::make_unique<DoubleFilterContainer> (rig.parameter (CompressorParam::LowPassFilterFrequency),
                                                          rig.parameter (CompressorParam::LowPassFilterResonance),
                                                          rig.parameter (CompressorParam::LowPassFilter),
                                                          rig.parameter (CompressorParam::HighPassFilterFrequency),
                                                          rig.parameter (CompressorParam::HighPassFilterResonance),
                                                          rig.parameter (CompressorParam::HighPassFilter), "Filter");
        filter->attachToState (rig.state());
        window.place (*filter, { 0, 0, 360, 200 });
        // Undo history starts after setup, so only the test's own edits can be undone.
        startUndoHistory (rig.state());
    }

    void setReal (int index, float v)
    {
        auto& p = *rig.hostParameter (index);
        // Converts the real value to the host's 0..1 scale and notifies the host, as automation
        // would.
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }
    // Reads the parameter back in real units.
    float value (int index) { return realValue (*rig.hostParameter (index)); }
    DoubleFilterView& view() { return *filter->view; }
    // Press and drag both use the left button modifier, as a real mouse would.
    void press (juce::Point<float> at)
    {
        window.press (view(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }
    void drag (juce::Point<float> at)
    {
        window.drag (view(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    TestProcessorRig rig;
    TestWindow window { 400, 240 };
    std::unique_ptr<DoubleFilterContainer> filter;
};

TEST_F (FilterTest, BothOffAPressDoesNothing)
{
    const float lp = value (CompressorParam::LowPassFilterFrequency),
                hp = value (CompressorParam::HighPassFilterFrequency);
    // Records the host gesture events from this point on.
    HostLog log (rig.processor());
    press ({ 100.0f, 40.0f });
    window.release (view(), { 100.0f, 40.0f });
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterFrequency), lp);
    EXPECT_FLOAT_EQ (value (CompressorParam::HighPassFilterFrequency), hp);
    // With both filters off, a press and release change no value and open no host gesture.
    EXPECT_TRUE (log.events.empty());
}

TEST_F (FilterTest, DragMovesTheOnlyFilterOnWithinOneGestureAndOneUndoTransaction)
{
    // Only the low-pass filter is on, so a press anywhere takes its handle.
    setReal (CompressorParam::LowPassFilter, 1.0f);
    // Restarting the history leaves the switch change out of the drag's transaction, so undo later
    // leaves the filter on.
    startUndoHistory (rig.state());
    const float cutoff0 = value (CompressorParam::LowPassFilterFrequency),
                resonance0 = value (CompressorParam::LowPassFilterResonance);
    const float highCutoff0 = value (CompressorParam::HighPassFilterFrequency);
    const float w = static_cast<float> (view().getWidth()), h = static_cast<float> (view().getHeight());

    HostLog log (rig.processor());
    press ({ w / 2.0f, h / 2.0f });
    // The centre is proportion 0.5 on both axes: the cutoff near 632 Hz and the resonance near 0
    // dB.
    EXPECT_NEAR (value (CompressorParam::LowPassFilterFrequency), std::sqrt (20.0f * 20000.0f), 10.0f);
    EXPECT_NEAR (value (CompressorParam::LowPassFilterResonance), 0.0f, 0.3f);
    // The handle moves to the press point, truncated to whole pixels.
    EXPECT_EQ (view().lowPassHandle(), juce::Point<int> (static_cast<int> (w / 2.0f), static_cast<int> (h / 2.0f)));

    // Dragging above the view pins the resonance at its 24 dB top.
    drag ({ w / 2.0f, -50.0f }); // past the top edge
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterResonance), 24.0f);
    // Past the bottom right, both values pin at their other ends: -24 dB and 20 kHz.
    drag ({ w + 100.0f, h + 50.0f }); // past the bottom right
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterResonance), -24.0f);
    EXPECT_NEAR (value (CompressorParam::LowPassFilterFrequency), 20000.0f, 2.0f);
    window.release (view(), { w + 100.0f, h + 50.0f });

    // The two begins come first and the two ends come last, so the cutoff and resonance changes
    // from the press and drag fall inside open gestures.
    ASSERT_GE (log.events.size(), 4u);
    EXPECT_EQ (log.events[0], "begin");
    EXPECT_EQ (log.events[1], "begin");
    EXPECT_EQ (log.events[log.events.size() - 2], "end");
    EXPECT_EQ (log.events.back(), "end");
    EXPECT_FLOAT_EQ (value (CompressorParam::HighPassFilterFrequency), highCutoff0);

    // One undo step restores the cutoff and resonance together, showing the drag was a single
    // transaction.
    undoLast (rig.state());
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterFrequency), cutoff0);
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterResonance), resonance0);
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilter), 1.0f);
}

// A drag that ends outside the view leaves the values pinned at their ends; the next press on
// the handle drawn there must take that handle, not the other filter's.
TEST_F (FilterTest, APressOnADrawnHandleTakesItAfterADragEndedOutside)
{
    // Both filters on with the high-pass handle well away from the low-pass one, so which handle a
    // press takes depends on where it lands.
    setReal (CompressorParam::LowPassFilter, 1.0f);
    setReal (CompressorParam::HighPassFilter, 1.0f);
    setReal (CompressorParam::HighPassFilterFrequency, 5000.0f);
    setReal (CompressorParam::HighPassFilterResonance, 0.0f);
    const float w = static_cast<float> (view().getWidth()), h = static_cast<float> (view().getHeight());

    // Grab the low-pass handle where it is drawn and drag it far past the bottom right.
    const auto lowPass = view().lowPassHandle().toFloat();
    // The press lands exactly on the drawn low-pass handle.
    press (lowPass);
    drag ({ w + 100.0f, h + 50.0f });
    window.release (view(), { w + 100.0f, h + 50.0f });
    const float cutoff = value (CompressorParam::LowPassFilterFrequency),
                resonance = value (CompressorParam::LowPassFilterResonance);
    // Released far outside, the resonance stays pinned at -24 dB.
    EXPECT_FLOAT_EQ (resonance, -24.0f);

    // The stored positions are those the handles are drawn at.
    const juce::Point<int> drawn (FilterResponse::handleX (cutoff, w), FilterResponse::handleY (resonance, h));
    EXPECT_EQ (view().lowPassHandle(), drawn);

    // A press just inside the drawn low-pass handle moves the low-pass filter only.
    const float highCutoff = value (CompressorParam::HighPassFilterFrequency),
                highResonance = value (CompressorParam::HighPassFilterResonance);
    // Two pixels above the handle is close enough to take it, and also raises the resonance a
    // little.
    const juce::Point<float> onTheHandle (static_cast<float> (drawn.x), static_cast<float> (drawn.y) - 2.0f);
    press (onTheHandle);
    window.release (view(), onTheHandle);
    EXPECT_FLOAT_EQ (value (CompressorParam::HighPassFilterFrequency), highCutoff);
    EXPECT_FLOAT_EQ (value (CompressorParam::HighPassFilterResonance), highResonance);
    // A resonance above -24 dB shows that the press moved the low-pass filter.
    EXPECT_GT (value (CompressorParam::LowPassFilterResonance), -24.0f);

    // A new layout puts the handles on the values again as well.
    filter->setBounds (0, 0, 300, 180);
    EXPECT_EQ (view().lowPassHandle(),
               juce::Point<int> (FilterResponse::handleX (value (CompressorParam::LowPassFilterFrequency),
                                                          static_cast<float> (view().getWidth())),
                                 FilterResponse::handleY (value (CompressorParam::LowPassFilterResonance),
                                                          static_cast<float> (view().getHeight()))));
}

TEST_F (FilterTest, ListenerChangesRedrawAtTheNextTick)
{
    // This first call clears any pending redraw, so the next call returns false when nothing has
    // changed.
    view().refresh();
    EXPECT_FALSE (view().refresh());
    // The parameter listener sets highPassOn straight away, while the redraw waits for the next
    // refresh.
    setReal (CompressorParam::HighPassFilter, 1.0f); // as host automation would
    EXPECT_TRUE (view().highPassOn.load());
    EXPECT_TRUE (view().refresh());
    // refresh reports a change only once per change.
    EXPECT_FALSE (view().refresh());
    setReal (CompressorParam::HighPassFilterFrequency, 96.0f);
    // The handle position follows a frequency change straight away, before refresh is called.
    EXPECT_EQ (view().highPassHandle().x, FilterResponse::handleX (96.0f, static_cast<float> (view().getWidth())));
    EXPECT_TRUE (view().refresh());
}

TEST_F (FilterTest, SwitchesTakeShadesOfTheAccent)
{
    // Each switch has its own fixed accent shade, checked exactly.
    EXPECT_EQ (view().lowPassSwitch->accentColour, juce::Colour (42, 195, 249));
    EXPECT_EQ (view().highPassSwitch->accentColour, juce::Colour (0, 153, 206));
    EXPECT_TRUE (filter->needsTimerRefresh);

    // A click on the low-pass switch turns the low-pass filter on, and the view follows.
    auto& button = *view().lowPassSwitch->button;
    // Clicking the button's centre sets the parameter, and the listener updates the view's flag.
    window.leftClick (button, button.getLocalBounds().getCentre().toFloat());
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilter), 1.0f);
    EXPECT_TRUE (view().lowPassOn.load());
}

TEST_F (FilterTest, RendersTheResponseHandlesAndReadouts)
{
    setReal (CompressorParam::LowPassFilter, 1.0f);
    setReal (CompressorParam::HighPassFilter, 1.0f);
    setReal (CompressorParam::LowPassFilterFrequency, 2000.0f);
    setReal (CompressorParam::LowPassFilterResonance, 9.0f);
    setReal (CompressorParam::HighPassFilterFrequency, 100.0f);
    setReal (CompressorParam::HighPassFilterResonance, 0.0f);
    // Applies the values before the snapshot so the picture and labels match them.
    filter->refresh();
    const auto image = snapshot (*filter);
    saveArtefact (image, "filter_both_on");

    // The host's cutoff values are quantised on its 0..1 scale, so they land near the values set.
    EXPECT_EQ (view().lowPassLabel->getText(),
               FilterResponse::readout (value (CompressorParam::LowPassFilterFrequency),
                                        value (CompressorParam::LowPassFilterResonance)));
    // The resonance lands exactly at 9.0 dB, while the cutoff may be quantised.
    EXPECT_TRUE (view().lowPassLabel->getText().endsWith ("Hz\n9.0 dB"));
    EXPECT_EQ (view().highPassLabel->getText(),
               FilterResponse::readout (value (CompressorParam::HighPassFilterFrequency),
                                        value (CompressorParam::HighPassFilterResonance)));

    // The view sits inside the container, so image coordinates are offset by its position in the
    // parent.
    const auto area = view().getBoundsInParent();
    const float w = static_cast<float> (area.getWidth()), h = static_cast<float> (area.getHeight());
    // A pixel counts as filled when it is somewhat opaque and clearly bluer than red, which is the
    // response fill.
    auto filledAt = [&] (float frequency, float dB)
    {
        const auto c = image.getPixelAt (area.getX() + static_cast<int> (FilterResponse::xOfFrequency (frequency, w)),
                                         area.getY() + static_cast<int> (FilterResponse::yOfDecibels (dB, h)));
        return c.getAlpha() > 0x40 && c.getBlue() > c.getRed() + 40;
    };
    EXPECT_TRUE (filledAt (500.0f, -6.0f));     // in the pass band, under the curve
    EXPECT_FALSE (filledAt (500.0f, 12.0f));    // above it
    EXPECT_FALSE (filledAt (15000.0f, -20.0f)); // far above the low-pass cutoff: nothing passes
    EXPECT_FALSE (filledAt (14.0f, -20.0f));    // far below the high-pass cutoff

    // The low-pass handle sits on its cutoff and resonance, in its own shade.
    const auto handle = juce::Point<int> (area.getX() + static_cast<int> (FilterResponse::xOfFrequency (2000.0f, w)),
                                          area.getY() + static_cast<int> (FilterResponse::yOfDecibels (9.0f, h)));
    // The handle is within 16 of the low-pass switch's shade.
    EXPECT_TRUE (coloursNear (image.getPixelAt (handle.x, handle.y), juce::Colour (42, 195, 249), 16));
}
