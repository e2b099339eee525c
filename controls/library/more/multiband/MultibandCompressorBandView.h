#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// One band of the multiband display: the band's lower and upper level lines over a shaded area
// below the lower line and above the upper one, the live level bar and marker, and the drags
// that move the lines. A press near or above the upper line moves the upper line, one near or
// below the lower line the lower line, one between them both; the lines never cross (the line
// being dragged pushes the other one along). Each press is one undo transaction and one host
// gesture on both parameters.
class MultibandCompressorBandView : public UIView
{
public:
    MultibandCompressorBandView() = default;
    ~MultibandCompressorBandView() override = default;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Which lines a pointer at this value takes: the upper one when near or above it, else the
    // lower one when near or below it, else both.
    enum class Grip
    {
        upper,
        lower,
        both
    };
    Grip gripAt (float value) const;

    // The value (in parameter units, snapped) at height y, and the proportion of the height a
    // value sits at; both through the upper parameter's range, which the band's two share.
    float valueAt (float y) const;
    float positionOf (float value) const;
    bool hasParameters() const noexcept { return lowerHost != nullptr && upperHost != nullptr; }

    // Lines within this many parameter units of the pointer count as near.
    static constexpr float nearDistance = 3.0f;

    float shownValues[2] { 0.0f, 0.0f };
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    juce::RangedAudioParameter* lowerHost = nullptr;     // not owned
    juce::RangedAudioParameter* upperHost = nullptr;     // not owned
    std::vector<std::pair<juce::RangedAudioParameter*, float>> dragTargets;
    float pressValue = 0.0f;
    bool hover[2] { false, false }; // [0] upper line, [1] lower line

private:
    void setHover (bool upper, bool lower);
    void keepOrder (juce::RangedAudioParameter* written);

    ChangeGesture gesture;
};
