#pragma once

#include "controls/UIContainer.h"
#include "controls/library/sequence/CurveSequencerGrid.h"
#include "controls/library/sequence/CurveSequencerStep.h"

#include <memory>
#include <string>
#include <vector>

// A sixteen-step curve sequencer. Each step shows a level 0..1 as a segment towards the next
// step's level (or the top) in one of five shapes; with shape parameters, a strip at the bottom
// of each step shows its shape. Parameters: the main one followed by the linked ones; with exactly
// 32 of them the first sixteen are the levels and the rest the shapes, otherwise the first sixteen
// are the levels and there are no shapes.
class CurveSequencerContainer : public UIContainer, public CurveSequencerStepDelegate
{
public:
    CurveSequencerContainer (Parameter* mainSlot, std::vector<Parameter*> linked, std::string title);
    ~CurveSequencerContainer() override;

    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    // Moves the playhead dot and repaints the steps whose values changed.
    void refresh() override;
    void resized() override;
    void paint (juce::Graphics&) override {}
    // A right click hands the level (or, on the strip, the shape) of the step under the pointer
    // to the control editor.
    void mouseDown (const juce::MouseEvent& event) override;

    // The step before `step` (the last before the first) aims its segment at `level`, or at the
    // top when `step` falls from there.
    void stepValueChanged (int step, float level) override;

    // Applies the alternating group colours to the steps and their strips.
    void applyGroupColours();

    static constexpr int numSteps = 16;

    // Two floats: position in steps (whole part the step, fraction the place inside it) and the
    // level there. Null: no playhead. Not owned.
    const float* playheadSource = nullptr;
    float stepAreaFraction = 1.0f;
    int stepCount = numSteps;
    float groupSize = 1.0f;
    std::unique_ptr<CurveSequencerGrid> grid;
    CurveSequencerStep* playheadStep = nullptr; // not owned
    std::vector<std::unique_ptr<CurveSequencerStep>> steps;
};
