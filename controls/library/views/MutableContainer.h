#pragma once

#include "controls/UIContainer.h"
#include "controls/library/views/MutableRowSpec.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A composite control whose look follows a mode: it owns three sliders, three knobs, a
// three-way scale selector and an on/off switch built on a list of parameters, and shows a
// mode-dependent choice of them as rows stacked from top to bottom. Each row may carry a display
// range and unit (its value text and the control editor's range) and an enable rule for another
// row.
//
// Whoever owns the control supplies the mode table, the mode and the rows; without them it shows
// nothing. Parameter changes from any thread are only recorded (one slot per parameter, no
// allocation, no lock); the editor's timer applies them in the order they arrived.
class MutableContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // The children use parameters 0, 1 and 2; missing ones leave those children unbound.
    MutableContainer (std::vector<Parameter*> parameters, std::string title);
    ~MutableContainer() override;

    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;
    void resized() override;
    // Lays the shown rows out; draws nothing itself.
    void paint (juce::Graphics& g) override;
    // A right click offers the row under the pointer, in its own display range, to the control editor.
    void mouseDown (const juce::MouseEvent& event) override;

    // Any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Shows one of the listed children as the next row down. Returns false (and shows nothing)
    // for a control that is not one of them.
    bool addRow (UIContainer* control, int weight);
    // Hides every shown row.
    void clearRows();
    // Places the shown rows by weight over the whole height.
    void layoutRows();
    // The row whose band holds the height y: the number of rows when y lies below all of them.
    std::size_t rowAt (float y) const;
    // The row specifications of the current mode (null without a table or for an unknown mode).
    const std::vector<MutableRowSpec*>* currentRowSpecs() const;

    const MutableModeTable* modeTable = nullptr;         // not owned
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    std::string mode { "Volume" };
    std::unique_ptr<SliderContainer> slider1, slider2, slider3;
    std::unique_ptr<KnobContainer> knob1, knob2, knob3;
    std::unique_ptr<RadioContainer> scaleSelector;
    std::unique_ptr<OnOffContainer> onOffSwitch;
    std::vector<UIContainer*> children; // the controls a row may show; not owning
    std::vector<std::unique_ptr<MutableRow>> rows;
    std::vector<Parameter*> parameters;
    std::vector<juce::RangedAudioParameter*> stateParameters;

private:
    // The latest change of one parameter not yet applied.
    struct PendingChange
    {
        std::atomic<float> value { 0.0f };
        std::atomic<std::uint64_t> order { 0 };
        std::atomic<bool> pending { false };
    };

    void applyChange (std::size_t i, float v);

    std::unique_ptr<PendingChange[]> pendingChanges;
    std::atomic<std::uint64_t> changeCounter { 0 };
    std::vector<std::pair<std::uint64_t, std::size_t>> drained; // message thread only
};
