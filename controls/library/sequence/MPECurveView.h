#pragma once

#include "controls/DisplaySource.h"
#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Draws a response curve bent by an amount from -1 to 1, unipolar (input 0..1) or bipolar (input
// -1..1), with a dot at the current output value. A drag along the diagonal towards the lower
// right bends it further; each press is one undo transaction with the host's change gesture open
// until the release.
class MPECurveView : public UIView
{
public:
    MPECurveView();
    ~MPECurveView() override = default;

    // The curve with bend c: f(u) = u (1 - c) / (1 + c - 2c |u|), so f(0) = 0 and f(+-1) = +-1.
    // Bends and inputs are held to -1..1; the two limits where the formula divides zero by zero
    // (bend 1 at |u| = 1, bend -1 at u = 0) take the values every other bend gives there.
    static float curve (float u, float bend) noexcept;
    // Its inverse: f^-1(v) = v (1 + c) / (1 - c + 2c |v|), held and limited the same way.
    static float inverse (float v, float bend) noexcept;

    // The curve as drawn in a w x h view.
    static juce::Path curvePath (float bend, bool bipolar, float w, float h);
    // Centre of the dot for the output value v.
    static juce::Point<float> dotCentre (float v, float bend, bool bipolar, float w, float h) noexcept;
    // The bend after dragging from the press to (x, y), starting from `bendAtPress`: moving by half
    // the view's diagonal towards the lower right adds 1.
    static float bendAfterDrag (float bendAtPress, int pressX, int pressY, int x, int y, float w, float h) noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    juce::AudioProcessorValueTreeState* state = nullptr;       // not owned
    juce::RangedAudioParameter* curveStateParameter = nullptr; // not owned
    DisplaySource valueSource; // the current output value; empty when the parameter publishes none
    std::atomic<bool> needsRepaint { true };
    std::atomic<bool> bipolar { false };
    std::atomic<float> curveValue { 0.0f };
    float shownValue = 0.0f;
    int pressX = 0, pressY = 0;
    float curveAtPress = 0.0f;
    bool hover = false;

private:
    bool dragging = false;
    ChangeGesture gesture;
};
