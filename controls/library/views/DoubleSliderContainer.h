#pragma once

#include "controls/ParameterListeners.h"
#include "controls/UIContainer.h"
#include "controls/library/views/DoubleSliderView.h"

#include <memory>
#include <string>
#include <vector>

// Two frequencies chosen on one bar (a band's lower and upper edge, say), each bound to its own
// parameter. Parameter changes from any source only move the stored thumbs; the editor's timer
// repaints.
class DoubleSliderContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // `colours` holds the left, middle and right range colours; missing ones keep the defaults.
    DoubleSliderContainer (Parameter* first, Parameter* second, std::string title, std::vector<juce::Colour> colours);
    ~DoubleSliderContainer() override;

    void resized() override;
    // A right click offers both parameters to the control editor.
    void mouseDown (const juce::MouseEvent& event) override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    // Any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    std::unique_ptr<DoubleSliderView> view;

private:
    // Declared last: the container stops hearing changes before its view goes.
    ParameterListeners listeners { *this };
};
