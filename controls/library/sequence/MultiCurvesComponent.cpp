/*
 * Animates eight sine curves. The timer's update step adds the measured frame gaps to a running
 * total, and paint turns that total plus the frame count into one drift phase. curvePath then
 * traces each curve from that phase, with a per-row and per-curve phase offset and a per-row
 * amplitude. resized caches the centre line, horizontal step and phase step that curvePath reads;
 * until it runs they are zero and every curve collapses into the top-left corner. The colour table
 * wraps when rows or curves outnumber its entries.
 */
#include "controls/library/sequence/MultiCurvesComponent.h"

#include "controls/Palette.h"
#include "controls/UIMetrics.h"

#include <cmath>

MultiCurvesComponent::MultiCurvesComponent()
{
    // Row 1 draws each colour darker by 0.4.
    for (auto c : { Palette::accent, Palette::green, Palette::orange, Palette::red })
        colours.push_back ({ juce::Colour (c), Palette::darker (juce::Colour (c), 0.4f) });
}

MultiCurvesComponent::~MultiCurvesComponent() = default; // the framework's timer stops with it

// Zero or negative intervals count as 1 ms, which is capped at 999 frames a second; 16 ms gives 62
// frames a second.
void MultiCurvesComponent::startFrames (int intervalMilliseconds)
{
    // The framework derives its timer interval as 1000 / frames per second.
    setFramesPerSecond (juce::jlimit (1, 999, 1000 / juce::jmax (1, intervalMilliseconds)));
}

// Runs once per frame before paint. Pausing stops only the millisecond total; the frame counter,
// and with it animationTime, still rises by one per frame.
void MultiCurvesComponent::update()
{
    // The frame before the first has no time of its own: its interval would be counted from the
    // epoch and throw the drift decades ahead.
    if (! paused && getFrameCounter() > 1)
        runningMilliseconds += frameInterval != nullptr ? frameInterval() : getMillisecondsSinceLastUpdate();
}

double MultiCurvesComponent::animationTime() const noexcept
{
    return static_cast<double> (getFrameCounter()) + runningMilliseconds;
}

double MultiCurvesComponent::driftPhase (double t) const noexcept
{
    // P is subtracted from the point index, so it is measured in curve points. At the default
    // speed 5 the factor is about 0.0298, so an animation time of 1000 moves the waves about 29.8
    // points to the right.
    return std::sqrt (static_cast<double> (speed)) / 30.0 * t * 0.4;
}

void MultiCurvesComponent::resized()
{
    // Integer halving: a height of 101 puts the centre line at 50.
    centre = static_cast<float> (getHeight() / 2);
    xStep = static_cast<float> (getWidth()) / points;
    // With the default 70 points this fits two full sine periods across the width.
    phaseStep = 4.0f * pi / points;
}

void MultiCurvesComponent::mouseDown (const juce::MouseEvent&)
{
    paused = ! paused;
}

juce::Colour MultiCurvesComponent::backgroundColour() const noexcept
{
    const auto darkened = Palette::darker (juce::Colour (Palette::accent), 0.4f);
    // At the default brightness 1 the accent is brightened by 2.9; alpha 13 of 255 keeps the tint
    // faint.
    return Palette::brighter (darkened, (30.0f - brightness) / 10.0f).withAlpha (static_cast<std::uint8_t> (13));
}

juce::Path MultiCurvesComponent::curvePath (int n, int k, double P, float w) const
{
    // Row 1 always gets the full amplitude; other rows get the reduced one unless allRowsFull is
    // set.
    const float a = (n == 1 || allRowsFull) ? fullAmplitude : reducedAmplitude;
    const double twoPi = 2.0 * static_cast<double> (pi);
    // Example with the defaults, row 1 curve 2: 2π(−0.6·0.5 − 0.4·2·0.5/4) = 2π(−0.3 − 0.1) =
    // −0.8π.
    const double offset = twoPi
                          * (-static_cast<double> (rowPhaseOffset) * n * 0.5
                             - static_cast<double> (curvePhaseOffset) * k * 0.5 / curvesPerRow);

    juce::Path path;
    // The path starts and ends on the centre line at both edges. The loop is inclusive, so 70
    // points give 71 samples, the last at x equal to the width.
    path.startNewSubPath (0.0f, centre);
    for (int i = 0; static_cast<float> (i) <= points; ++i)
    {
        const double phase = offset + (static_cast<double> (i) - P) * static_cast<double> (phaseStep);
        path.lineTo (static_cast<float> (i) * xStep, centre + centre * a * static_cast<float> (std::sin (phase)));
    }
    path.lineTo (w, centre);
    return path;
}

void MultiCurvesComponent::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    g.setColour (backgroundColour());
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));

    const double P = driftPhase (animationTime());
    const juce::PathStrokeType stroke ((strokeFactor + 1.0f) * m.scaledStroke(), juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::butt);
    // Rows and curves are drawn from last to first, so row 0 curve 0 lands on top.
    for (int n = rows - 1; n >= 0; --n)
    {
        for (int k = curvesPerRow - 1; k >= 0; --k)
        {
            const auto& byRow = colours[static_cast<std::size_t> (k) % colours.size()];
            g.setColour (byRow[static_cast<std::size_t> (n) % byRow.size()]);
            g.strokePath (curvePath (n, k, P, w), stroke);
        }
    }

    g.setColour (juce::Colour (Palette::white));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), std::trunc (m.scaledStroke()));
}
