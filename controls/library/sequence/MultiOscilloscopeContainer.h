#pragma once

#include "controls/UIContainer.h"
#include "controls/library/sequence/MultiCurvesComponent.h"

#include <memory>
#include <string>

// A decorative display of drifting sine curves for a display-only slot. It reads no value.
class MultiOscilloscopeContainer : public UIContainer
{
public:
    MultiOscilloscopeContainer (ParameterUI* slot, std::string title);

    void attachToState (juce::AudioProcessorValueTreeState&) override {}
    void refresh() override;
    // The curves fill the area inside the margins; the title strip is not laid out.
    void resized() override;

    std::unique_ptr<MultiCurvesComponent> curves;
    bool needsRepaint = false;
};
