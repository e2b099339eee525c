#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The outline of an attack-decay-sustain-release envelope, drawn over the first four sliders of
// the envelope control. It takes no presses, so the sliders beneath it stay operable.
class ADSRShape : public juce::Component
{
public:
    ADSRShape();

    void paint (juce::Graphics& g) override;

    // The envelope's closed outline for a w x h area: rise over a quarter of the width scaled by
    // the attack, fall to the sustain level over a quarter scaled by the decay, hold for a quarter,
    // then fall to the bottom over the remaining width scaled by the release.
    juce::Path outline (float w, float h) const;

    // Positions of the attack, decay, sustain and release sliders as proportions 0..1.
    float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
};
