#pragma once

#include "controls/library/sequence/CurveSequencerGeometry.h"
#include "controls/library/sequence/CurveSequencerStep.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The layer over the sequencer's steps: lines at simple fractions with their labels, the step
// separators, and all mouse editing. Dragging over the curve area sets the levels of the steps
// under the pointer; dragging along the shape strip copies the pressed step's shape to the steps
// passed over; a click on a step's strip gives it the next shape. Each press is one undo
// transaction, and every parameter written during it has its host change gesture open until the
// release.
class CurveSequencerGrid : public juce::Component
{
public:
    CurveSequencerGrid();
    ~CurveSequencerGrid() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Height of the curve area: the grid's height x the step area fraction.
    float curveAreaHeight() const noexcept;
    // The step under a point of the grid (x in grid coordinates).
    int stepAt (float x) const noexcept;

    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    float stepAreaFraction = 0.88f;
    bool snapToLines = false;
    std::vector<CurveSequencerStep*> steps; // not owned; the container's children
    float origin = 1.0f;
    int stepCount = 16;
    float zoom = 1.0f;
    int pressX = 0, pressY = 0;
    bool pressInStrip = false;
    int pressedStep = -1;
    std::vector<CurveSequencerGeometry::GridLine> lines;
    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Font font;

private:
    CurveSequencerStep* stepPointer (int i) const noexcept;
    // Writes a value to a step's parameter through its own type, opening the parameter's change
    // gesture on its first write of the press.
    void write (juce::RangedAudioParameter* parameter, float value);
    void endGestures();

    bool pressActive = false;
    std::vector<juce::RangedAudioParameter*> gestures;

    JUCE_DECLARE_NON_COPYABLE (CurveSequencerGrid)
};
