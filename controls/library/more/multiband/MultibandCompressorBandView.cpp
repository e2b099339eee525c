/*
 * Maps heights to parameter values through the upper parameter's range and turns presses and drags
 * into writes of the lower and upper host parameters. mouseDown picks the lines through gripAt,
 * records their start values and opens the gesture; mouseDrag moves each line by the same offset
 * from the press and calls keepOrder; mouseUp closes the gesture. paint reads both parameters
 * every time, so host changes show at any repaint.
 */
#include "controls/library/more/multiband/MultibandCompressorBandView.h"

#include "controls/UIMetrics.h"

#include <cmath>

using HostParameterWrite::realValue;
using HostParameterWrite::setReal;

float MultibandCompressorBandView::valueAt (float y) const
{
    const float h = static_cast<float> (getHeight());
    if (upperHost == nullptr || h <= 0.0f)
        return 0.0f;
    // The top is the range end and the bottom its start: with height 100, y 25 maps to 0.75 of the
    // range; heights outside the view are clamped.
    return upperHost->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, 1.0f - y / h));
}

float MultibandCompressorBandView::positionOf (float value) const
{
    return upperHost != nullptr ? upperHost->convertTo0to1 (value) : 0.0f;
}

MultibandCompressorBandView::Grip MultibandCompressorBandView::gripAt (float v) const
{
    const float upper = realValue (*upperHost), lower = realValue (*lowerHost);
    // Upper is tested first, so when the lines are within nearDistance of each other a pointer
    // near both takes the upper one. Example: with upper 10 and lower -20, 12 and 8 take the upper
    // line and -5 takes both.
    if (v > upper || std::abs (v - upper) < nearDistance)
        return Grip::upper;
    if (v < lower || std::abs (v - lower) < nearDistance)
        return Grip::lower;
    return Grip::both;
}

void MultibandCompressorBandView::setHover (bool upper, bool lower)
{
    // Repaints only when a flag changes, so pointer moves within one zone cost nothing.
    if (hover[0] == upper && hover[1] == lower)
        return;
    hover[0] = upper;
    hover[1] = lower;
    repaint();
}

void MultibandCompressorBandView::mouseMove (const juce::MouseEvent& event)
{
    if (! hasParameters())
        return;
    const auto grip = gripAt (valueAt (event.position.y));
    // A grip of both lights both lines; upper and lower light only their own line.
    setHover (grip != Grip::lower, grip != Grip::upper);
}

void MultibandCompressorBandView::mouseExit (const juce::MouseEvent&)
{
    setHover (false, false);
}

void MultibandCompressorBandView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();

    // Cleared before the parameter check so a press without parameters never drags targets left
    // over from an earlier press.
    dragTargets.clear();
    if (! hasParameters())
        return;

    gesture.begin ({ lowerHost, upperHost });
    pressValue = valueAt (event.position.y);
    const auto grip = gripAt (pressValue);
    // The upper target goes in first, so a drag of both writes the upper line before the lower
    // one.
    if (grip != Grip::lower)
        dragTargets.emplace_back (upperHost, realValue (*upperHost));
    if (grip != Grip::upper)
        dragTargets.emplace_back (lowerHost, realValue (*lowerHost));
}

void MultibandCompressorBandView::keepOrder (juce::RangedAudioParameter* written)
{
    if (written == upperHost && realValue (*upperHost) < realValue (*lowerHost))
        setReal (*lowerHost, realValue (*upperHost));
    else if (written == lowerHost && realValue (*lowerHost) > realValue (*upperHost))
        setReal (*upperHost, realValue (*lowerHost));
}

void MultibandCompressorBandView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || ! hasParameters())
        return;

    const float v = valueAt (event.position.y);
    for (const auto& [target, start] : dragTargets)
    {
        // Each target keeps its distance from the press: upper 10 and lower -20 pressed at 0 and
        // dragged to 5 become 15 and -15.
        setReal (*target, v - pressValue + start);
        keepOrder (target);
    }
}

void MultibandCompressorBandView::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    dragTargets.clear();
    gesture.end();
}

void MultibandCompressorBandView::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float stroke = m.scaledStroke();

    if (hasParameters())
    {
        const float lower = positionOf (realValue (*lowerHost));
        const float upper = positionOf (realValue (*upperHost));
        const float yL = (1.0f - lower) * h, yU = (1.0f - upper) * h;
        const auto alpha = static_cast<juce::uint8> (inactive ? 26 : 102);

        auto shade = [this, alpha] (auto rule)
        {
            return juce::Colour (static_cast<juce::uint8> (rule (accentColour.getRed())),
                                 static_cast<juce::uint8> (rule (accentColour.getGreen())),
                                 static_cast<juce::uint8> (rule (accentColour.getBlue())), alpha);
        };
        // Below the lower line each channel is pulled toward white and above the upper line toward
        // black, by the same factor: a channel of 100 becomes 144 and 71.
        g.setColour (shade ([] (juce::uint8 v) { return static_cast<int> (255.0f - (255.0f - v) * 0.71428573f); }));
        g.fillRect (0.0f, yL, w, lower * h);
        g.setColour (shade ([] (juce::uint8 v) { return static_cast<int> (v * 0.71428573f); }));
        g.fillRect (0.0f, 0.0f, w, yU);

        g.setColour (inactive ? juce::Colours::white.withAlpha (static_cast<juce::uint8> (128))
                              : juce::Colour (Palette::white));
        const float ys[2] = { yU, yL };
        for (int i = 0; i < 2; ++i)
        {
            // Hover thickens a line only while the band is active.
            const float thickness = hover[i] && ! inactive ? 2.0f * stroke : stroke;
            g.drawLine (0.0f, ys[i], w, ys[i], thickness);
        }

        if (! inactive)
        {
            const float q = 8.0f * stroke;
            const float p1 = positionOf (shownValues[1]);
            const float p0 = positionOf (shownValues[0]);
            g.setColour (accentColour);
            // shownValues[1] is a bar rising from the bottom; shownValues[0] is a marker two
            // strokes high whose top sits at its level.
            g.fillRect ((w - q) * 0.5f, (1.0f - p1) * h, q, p1 * h);
            g.setColour (juce::Colour (Palette::orange));
            g.fillRect ((w - q) * 0.5f, (1.0f - p0) * h, q, 2.0f * stroke);
        }
    }

    g.setColour (juce::Colour (Palette::white));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), m.halfScaledStroke());
}
