/*
 * Turns published display values into filled rectangles. refresh compares each value with its last
 * copy and asks for a repaint on a change. paint then lays out one or two tracks with trackBounds
 * and fills each one with barBounds at the value's fraction. The static helpers receive every
 * option as an argument and read no component state. Pulsing forces a repaint on every refresh and
 * advances the counter that sets the tracks' brightness.
 */
#include "controls/meter/PeakMeterView.h"

#include "controls/UIMetrics.h"

#include <algorithm>
#include <cmath>

float PeakMeterView::fraction (float value, bool decibelScale, bool centredBar)
{
    if (decibelScale)
    {
        // Worked example: value 70 (-30 dB) gives 1.5 * (1 - 50 / 80) = 0.5625. Value 100 gives 0,
        // and anything at or below about 46.7 reaches 1 after the clamp.
        const double t = 1.5 * (1.0 - (static_cast<double> (value) - 20.0) / 80.0);
        return static_cast<float> (std::clamp (t, 0.0, 1.0));
    }
    const float lower = centredBar ? -1.0f : 0.0f;
    return std::min (std::max (value, lower), 1.0f);
}

juce::Rectangle<float> PeakMeterView::trackBounds (int i, int n, float width, float height, float gap, Options o)
{
    // Narrow vertical bars share 60% of the width. Example: width 50, two bars, gap 2 gives w =
    // 30, barWidth 14 and offset 10, so the bars start at x = 10 and x = 26.
    const float w = (o.narrowBars && ! o.horizontalBar) ? std::trunc (width * 0.6f) : width;
    const float barWidth = (w - static_cast<float> (n - 1) * gap) / static_cast<float> (n);
    // Integer division, so an odd leftover width centres the bars rounded down to a whole pixel.
    const float offset = static_cast<float> ((static_cast<int> (width) - static_cast<int> (w)) / 2);
    const float x = (barWidth + gap) * static_cast<float> (i) + offset;
    return { x, 0.0f, barWidth, height };
}

juce::Rectangle<float> PeakMeterView::barBounds (juce::Rectangle<float> track, float t, Options o)
{
    const float x = track.getX(), w = track.getWidth(), h = track.getHeight();
    if (o.horizontalBar)
        return { x, 0.0f, t * w, h };
    if (o.centredBar)
    {
        // A centred bar grows up from the midline for positive t and hangs below it, with height
        // -t*h/2, for negative t.
        if (t > 0.0f)
            return { x, h / 2.0f - t * h / 2.0f, w, t * h / 2.0f };
        return { x, h / 2.0f, w, -t * h / 2.0f };
    }
    // The top edge sits at t*h, so t = 0 fills the whole track and t = 1 leaves it empty.
    if (o.fromBottom)
        return { x, t * h, w, (1.0f - t) * h };
    return { x, 0.0f, w, t * h };
}

void PeakMeterView::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const int n = numBars();
    const float gap = 2.0f * m.scaledStroke();

    for (int i = 0; i < n; ++i)
    {
        const auto track =
            trackBounds (i, n, static_cast<float> (getWidth()), static_cast<float> (getHeight()), gap, options());
        // The alpha swings between 0.2 and 0.6 as the cosine of the refresh counter turns.
        if (pulsing)
            g.setColour (juce::Colours::white.withAlpha (
                0.2f * (std::cos (0.016f * static_cast<float> (pulseCounter)) + 1.0f) + 0.2f));
        else
            g.setColour (accentColour.withAlpha (0.15f));
        g.fillRect (track);

        // A slot that publishes fewer values than bars draws empty tracks for the rest.
        if (i >= values.count || values.values == nullptr)
            continue;

        g.setColour (inactive ? accentColour.withAlpha (0.4f) : accentColour);
        g.fillRect (barBounds (track, fraction (values.read (i), decibelScale, centredBar), options()));
    }
}

bool PeakMeterView::refresh()
{
    bool changed = false;
    if (twoChannels != lastTwoChannels)
    {
        lastTwoChannels = twoChannels;
        changed = true;
    }

    // n is at most 2, so i always stays inside lastValues.
    const int n = numBars();
    for (int i = 0; i < n && i < values.count; ++i)
    {
        const float v = values.read (i);
        // lastValues starts at -1, so the first value read repaints unless it is exactly -1.
        if (! (lastValues[i] == v))
        {
            lastValues[i] = v;
            changed = true;
        }
    }

    // While pulsing, every refresh repaints even with unchanged values. The counter advances only
    // on a refresh that asks for a repaint.
    if (changed || pulsing)
    {
        repaint();
        ++pulseCounter;
        return true;
    }
    return false;
}
