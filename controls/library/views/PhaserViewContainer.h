#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/UIContainer.h"

#include <string>
#include <vector>

// The frequency picture of a phaser: a pinched outline over a logarithmic frequency grid and,
// when someone hands it notch data, a row of coloured notch bars in each half. A horizontal drag
// anywhere on it retunes one frequency by musical intervals (127 semitones across the width).
//
// It paints itself, has no view of its own, listens to nothing and asks for no timer refresh.
class PhaserViewContainer : public UIContainer
{
public:
    // `main` gives the title; `frequency` is the parameter the drag changes.
    PhaserViewContainer (Parameter* main, Parameter* frequency, std::string title);
    ~PhaserViewContainer() override;

    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // The proportion of the width at which a frequency's grid line is drawn (clamped to 0..1).
    float gridProportion (float frequency) const;
    // Where notch k of n sits, as a proportion of the width, for a row's centre note and spread
    // (outside 0..1: not drawn).
    float notchProportion (int k, int n, float centre, float spread) const;
    // The pinched outline for a size.
    static juce::Path makeOutline (int w, int h);

    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    int notchCount = 1;
    float notchWidth = 4.0f;
    float notchOpacity = 1.0f;
    const float* notchCentres = nullptr; // two note numbers (top row, bottom row); not owned
    const float* notchSpreads = nullptr; // two spreads; not owned
    juce::Path outline;                  // empty: rebuilt at the next paint
    int pressX = 0;
    float noteAtPress = 0.0f;
    Parameter* frequencyParameter = nullptr;              // not owned
    juce::RangedAudioParameter* stateParameter = nullptr; // not owned
    int lowestNote = 13;
    int highestNote = 138;
    std::vector<int> majorGrid { 100, 1000, 10000 };
    std::vector<int> minorGrid { 20,  30,  40,  50,   60,   80,   90,   200,  300,  400,  500,
                                 600, 800, 900, 2000, 3000, 4000, 5000, 6000, 8000, 9000, 20000 };

private:
    // A drag needs a laid-out width and a parameter to write; without either the pointer does nothing.
    bool canDrag() const { return stateParameter != nullptr && getWidth() > 0; }
    bool dragging = false;
    ChangeGesture gesture;
};
