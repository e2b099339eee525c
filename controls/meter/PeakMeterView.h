#pragma once

#include "controls/DisplaySource.h"
#include "controls/UIView.h"

// One or two level bars drawn from the values the audio thread publishes for a display slot.
// Options are plain fields the owner sets after construction; the view reads them at the next
// refresh or paint.
class PeakMeterView : public UIView
{
public:
    PeakMeterView() = default;
    ~PeakMeterView() override = default;

    void paint (juce::Graphics& g) override;

    // Copies the published values; repaints when one of them, or the number of bars, changed
    // (a NaN always counts as a change). Returns true when it asked for a repaint.
    bool refresh();

    // Where a value puts the bar's moving edge, 0..1. On the decibel scale (values are levels in
    // dB plus 100) 0 dB and above give 0 and -53 1/3 dB and below give 1; on the linear scale the
    // value itself, limited to 0..1 (-1..1 for a centred bar).
    static float fraction (float value, bool decibelScale, bool centredBar);

    struct Options
    {
        bool narrowBars = true;
        bool centredBar = false;
        bool fromBottom = false;
        bool horizontalBar = false;
    };
    // The track of bar i of n in a view of the given size, `gap` pixels between bars.
    static juce::Rectangle<float> trackBounds (int i, int n, float width, float height, float gap, Options options);
    // The filled part of a track for a fraction t.
    static juce::Rectangle<float> barBounds (juce::Rectangle<float> track, float t, Options options);

    int numBars() const noexcept { return twoChannels ? 2 : 1; }

    bool twoChannels = false;
    bool narrowBars = true;
    bool centredBar = false;
    bool decibelScale = true;
    bool fromBottom = false;
    bool horizontalBar = false;
    DisplaySource values; // empty until attached
    float lastValues[2] = { -1.0f, -1.0f };
    bool lastTwoChannels = false;
    bool pulsing = false;
    int pulseCounter = 0;

private:
    Options options() const noexcept { return { narrowBars, centredBar, fromBottom, horizontalBar }; }
};
