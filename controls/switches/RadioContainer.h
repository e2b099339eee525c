#pragma once

#include "controls/ButtonLookAndFeel.h"
#include "controls/UIContainer.h"
#include "controls/switches/LeftClickToggleButton.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A column of buttons for a parameter with a few choices (look-ahead, make-up); exactly one is lit.
//
// The lit button follows the parameter one timer tick late: a change from any source (host,
// undo, preset, click) reaches `parameterChanged` on whatever thread made it, which only records
// the index; `refresh` on the message thread lights the button.
//
// A button writes the value it stands for whenever it is activated (mouse, keyboard, screen
// reader), as one undo transaction inside one host change gesture. The buttons do not toggle
// themselves; the container lights exactly one, so a group that turns its other members off
// never reports those as choices.
class RadioContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // One button per label in order; without labels, one per integer of the parameter's range
    // labelled by its text hook (none when the parameter has no hook).
    RadioContainer (Parameter* slot, std::string title, std::vector<std::string> labels);
    ~RadioContainer() override;

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    // Any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Writes the value of button i and lights it (what a click on it does).
    void choose (int i);

    int numButtons() const noexcept { return static_cast<int> (buttons.size()); }
    // The lit button, or -1.
    int litButton() const;

    bool normalised = false;
    ButtonLookAndFeel look; // declared before the buttons so that it outlives them
    std::vector<std::unique_ptr<LeftClickToggleButton>> buttons;
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    juce::RangedAudioParameter* hostParameter = nullptr; // not owned
    std::atomic<int> pendingIndex { 0 };
    std::atomic<bool> pending { false };

private:
    void addButton (int i, const juce::String& text);
    void light (int i);
};
