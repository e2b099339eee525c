#pragma once

#include "controls/UIContainer.h"
#include "controls/library/more/sequencer/StepSequencerStep.h"

#include <memory>
#include <string>
#include <vector>

// A row of sixteen step bars, one parameter per step, under the control's title. The container
// itself takes no presses; each step edits its own parameter and opens the control editor for
// it alone on a right click.
class StepSequencerContainer : public UIContainer
{
public:
    StepSequencerContainer (ParameterBase* slot, std::vector<Parameter*> linked, std::string title);

    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;

    std::vector<std::unique_ptr<StepSequencerStep>> steps; // the main parameter's step first
    int visibleSteps = 16;
};
