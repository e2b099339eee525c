#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <vector>

// Eight sine curves in two rows of four colours, drifting with time as an oscilloscope showing
// several voices might. It repaints about sixty times a second; any press pauses or resumes the
// drift.
class MultiCurvesComponent : public juce::AnimatedAppComponent
{
public:
    MultiCurvesComponent();
    ~MultiCurvesComponent() override;

    // Starts the frames, one every `intervalMilliseconds`.
    void startFrames (int intervalMilliseconds);

    void update() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    // Animation time: one per frame shown plus the milliseconds between frames while running.
    double animationTime() const noexcept;
    // The drift phase at animation time t.
    double driftPhase (double t) const noexcept;
    // Curve k of row n at drift phase P, for a component w wide with its centre line at `centreY`.
    juce::Path curvePath (int n, int k, double P, float w) const;
    // The background tint: the accent darker by 0.4, then brighter by (30 - brightness) / 10,
    // nearly transparent.
    juce::Colour backgroundColour() const noexcept;

    float brightness = 1.0f;
    bool paused = false;
    float points = 70.0f;
    int rows = 2;
    int curvesPerRow = 4;
    float curvePhaseOffset = 0.4f;
    float rowPhaseOffset = 0.6f;
    float fullAmplitude = 1.0f;
    float reducedAmplitude = 0.4f;
    bool allRowsFull = false;
    float strokeFactor = 0.5f;
    float speed = 5.0f;
    std::vector<std::vector<juce::Colour>> colours; // by curve, then by row
    float centre = 0.0f;
    float xStep = 0.0f;
    float phaseStep = 0.0f;
    float pi = juce::MathConstants<float>::pi;

    // The milliseconds since the previous frame, as the update step takes them: the framework's
    // measure of the wall clock when empty. A test drives the drift with a clock of its own.
    std::function<int()> frameInterval;

private:
    double runningMilliseconds = 0.0;
};
