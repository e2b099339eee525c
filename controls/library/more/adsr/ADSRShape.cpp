/*
 * Draws the envelope as a closed path, filled and then stroked, whose corners come from the four
 * stage values that the envelope control writes before each repaint.
 */
#include "controls/library/more/adsr/ADSRShape.h"

#include "controls/Palette.h"
#include "controls/UIMetrics.h"

ADSRShape::ADSRShape()
{
    setInterceptsMouseClicks (false, false);
}

juce::Path ADSRShape::outline (float w, float h) const
{
    const float q = 0.25f * w;
    // Sustain 1 puts the hold at the top edge and sustain 0 puts it on the bottom.
    const float sustainY = (1.0f - sustain) * h;
    const float decayEnd = q * attack + q * decay;
    const float holdEnd = decayEnd + q;

    juce::Path p;
    p.startNewSubPath (0.0f, h);
    p.lineTo (q * attack, 0.0f);
    p.lineTo (decayEnd, sustainY);
    p.lineTo (holdEnd, sustainY);
    // The release scales only the width left after the hold: with w 400, attack 1 and decay 1, the
    // hold ends at 300, and release 0.5 ends the outline at 350.
    p.lineTo (holdEnd + (w - holdEnd) * release, h);
    p.closeSubPath();
    return p;
}

void ADSRShape::paint (juce::Graphics& g)
{
    const auto p = outline (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    const juce::Colour light (Palette::lightText);

    // A faint fill at alpha 0x33 first, then a darker opaque outline stroked over it.
    g.setColour (light.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillPath (p);
    g.setColour (light.darker (0.3f));
    g.strokePath (p, juce::PathStrokeType (UIMetrics::forComponent (this).scaledStroke(), juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
}
