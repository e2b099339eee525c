#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"
#include "core/params/ParameterTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The waveshaper's window: a transfer curve (input across, output up, both over -1.6 .. +1.6
// units, clipped at +-1) over a grid at 0 and +-1. Dragging changes two parameters: moving up by
// one unit of the drawing raises the vertical one by 100, moving right by two units raises the
// horizontal one by 1. Each press is one undo transaction and one host gesture on both.
class WaveshaperWindow : public UIView
{
public:
    WaveshaperWindow() = default;
    ~WaveshaperWindow() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Works out the centre and the positions of -1 and +1 for the current size.
    void updateGeometry();
    // The curve for the current geometry.
    juce::Path curve() const;
    // The values a drag from the press to this position writes: (vertical, horizontal).
    std::pair<float, float> dragValues (juce::Point<int> position) const;

    bool hasParameters() const noexcept { return verticalHost != nullptr && horizontalHost != nullptr; }

    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    bool dimmed = false;
    juce::Colour curveColour { Palette::accent };
    Parameter* verticalParameter = nullptr;               // not owned
    Parameter* horizontalParameter = nullptr;             // not owned
    juce::RangedAudioParameter* verticalHost = nullptr;   // not owned
    juce::RangedAudioParameter* horizontalHost = nullptr; // not owned
    float zoom = 1.6f;
    float centreX = 0.0f, centreY = 0.0f;
    float minusOneX = 0.0f, plusOneX = 0.0f;
    float minusOneY = 0.0f, plusOneY = 0.0f;
    juce::Path gridPath;
    juce::Path linePath;
    juce::Path curvePath;
    int pressX = 0, pressY = 0;
    float pressVertical = 0.0f, pressHorizontal = 0.0f;

private:
    bool pressed = false;
    ChangeGesture gesture;
};
