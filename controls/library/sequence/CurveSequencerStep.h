#pragma once

#include "controls/Palette.h"
#include "controls/filter/ParameterSpan.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Told by a step when the level it shows has settled, so the step before it can aim its segment
// at that level.
class CurveSequencerStepDelegate
{
public:
    virtual ~CurveSequencerStepDelegate() = default;
    virtual void stepValueChanged (int step, float level) = 0;
};

// The strip at the bottom of a step: the step's shape as an icon.
class CurveSequencerStepFooter : public juce::Component
{
public:
    CurveSequencerStepFooter();

    void paint (juce::Graphics& g) override;

    int shape = 0;
    juce::Colour colour { Palette::accent };
    bool inactive = false;
};

// One column of the curve sequencer: a segment from the step's level towards a target in one of
// five shapes, the shaded area under it, a handle on the level and, while the playhead is on this
// step, a dot where it is. It follows its level and shape parameters; the grid above it edits them.
class CurveSequencerStep : public juce::Component, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // `levelSlot` may be null (a sequencer given fewer than sixteen parameters); `shapeSlot` is
    // null when the sequencer has no shapes.
    CurveSequencerStep (int stepIndex, Parameter* levelSlot, Parameter* shapeSlot);
    ~CurveSequencerStep() override;

    // Looks up the step's host parameters, listens to them and takes their current values.
    void attachToState (juce::AudioProcessorValueTreeState& state);

    // Any thread: stores the new level or shape and marks the step for repaint.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The level shown for a parameter value, held to the step's display range 0..1.
    float levelFromValue (float value) const noexcept;
    // The parameter value for a level 0..1.
    float valueFromLevel (float level) const noexcept;

    void setShape (int newShape);

    float stepAreaFraction = 1.0f;
    CurveSequencerStepDelegate* delegate = nullptr;      // not owned
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    std::unique_ptr<ParameterSpan> levelSpan;
    std::unique_ptr<ParameterSpan> shapeSpan;                  // null without shapes
    juce::RangedAudioParameter* levelStateParameter = nullptr; // not owned
    juce::RangedAudioParameter* shapeStateParameter = nullptr; // not owned
    std::unique_ptr<CurveSequencerStepFooter> footer;
    float fillBase = 0.0f;
    std::atomic<float> level { 0.5f };
    float spread = 0.0f;
    float endLevel = 0.5f;
    float rangeMinimum = 0.0f, rangeMaximum = 1.0f;
    std::atomic<int> shape { 0 };
    Parameter* levelParameter;
    Parameter* shapeParameter;
    float playheadPosition = -1.0f, playheadLevel = -1.0f;
    std::atomic<bool> needsRepaint { false };
    int index;
    bool inactive = false;
    juce::Colour colour { Palette::accent };
    float width = 0.0f, curveHeight = 0.0f;

private:
    static int heldShape (float value) noexcept;

    JUCE_DECLARE_NON_COPYABLE (CurveSequencerStep)
};
