#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/UIContainer.h"
#include "controls/library/more/dropdown/ComboBoxLookAndFeel.h"
#include "controls/library/more/dropdown/CustomArrowButton.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A control for a stepped parameter: the current choice as a coloured text between a "previous"
// and a "next" arrow, with the whole area opening a pop-up list of all choices.
//
// The shown choice follows the parameter through the state's listener, which may run on any
// thread: it only posts the new index, and the editor's timer shows it on the message thread.
// Showing a choice never writes the parameter; only a pick from the list (one undo transaction)
// and the arrows (no transaction of their own) do.
class DropdownListContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // labels: the choices' texts when the parameter has no text function; colours: one per item,
    // or empty for items in the accent colour.
    DropdownListContainer (ParameterBase* slot, std::string title, std::vector<std::string> labels,
                           std::vector<juce::Colour> colours);
    ~DropdownListContainer() override;

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    // juce::AudioProcessorValueTreeState::Listener; any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Gives every item a colour of its own (the colour at its position; the accent colour for an
    // item without one) and keeps them through later accent colours. The list is rebuilt in
    // order without selecting anything or writing the parameter.
    void setItemColours (std::vector<juce::Colour> colours);
    const std::vector<juce::Colour>& getItemColours() const noexcept { return itemColours; }

    // Step back or forward through the choices, wrapping at either end, and write the new choice.
    void stepBy (int delta);

    // "LowPass" -> "Low Pass": a blank before every inner capital A-Z, letters keep their case.
    static juce::String spacedLabel (const std::string& label);

    // The parameter value an item stands for, and back (items from a text function start at the
    // range's whole-number start, items from labels at 0).
    int valueOfItem (int item) const noexcept { return item + firstValue; }

    Parameter* parameter = nullptr; // not owned; null when the slot is not a Parameter
    bool useItemColours = false;
    ComboBoxLookAndFeel lookAndFeel;
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    juce::RangedAudioParameter* hostParameter = nullptr; // not owned
    juce::StringArray items;
    std::atomic<int> currentIndex { 0 };
    std::atomic<bool> pending { false };
    std::unique_ptr<juce::Label> valueLabel;
    std::unique_ptr<juce::ComboBox> comboBox;
    std::unique_ptr<CustomArrowButton> previousButton;
    std::unique_ptr<CustomArrowButton> nextButton;

private:
    void selectionChanged();
    void writeIndex (int index);
    void rebuildItems();
    juce::Colour colourOfItem (int item) const;

    std::vector<juce::Colour> itemColours;
    int firstValue = 0;
    ChangeGesture gesture;
};
