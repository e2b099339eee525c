#pragma once

#include "controls/ControlEditorEntry.h"
#include "controls/PresetButtonLookAndFeel.h"
#include "editor/overlays/Overlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

// Told by a row of the control editor that its work is done.
class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;
    virtual void closeRequested() = 0;
};

// One row of the control editor: the value of one parameter as text, with OK and
// "Set to default value". Values are written through the host parameter, as a control does; each
// written value is an undo step of its own, as a click on a control is.
class ControlEditorParameter : public juce::Component
{
public:
    using Pair = std::pair<juce::RangedAudioParameter*, ControlEditorEntry>;

    ControlEditorParameter();

    void resized() override;

    // Shows the pair's current value, name and unit, and takes the keyboard focus.
    void setEntry (const Pair& pair);
    // Writes the typed value (OK or the return key), then asks to close.
    void applyText();
    // Writes the default value, then asks to close.
    void setToDefault();

    // The unit shown after the value for a parameter's unit code.
    static juce::String unitSuffix (const Parameter& parameter);

    ControlEditorParameterDelegate* delegate = nullptr;  // not owned
    juce::RangedAudioParameter* hostParameter = nullptr; // not owned
    Parameter* parameter = nullptr;                      // not owned
    juce::UndoManager* undoManager = nullptr;            // not owned; null: no undo steps
    bool hasRange = false;
    float defaultValue = 0.0f;
    juce::String unitText;
    float rangeMin = 0.0f, rangeMax = 0.0f;
    RangeMapping toNormalised = nullptr;
    RangeMapping fromNormalised = nullptr;

    PresetButtonLookAndFeel lookAndFeel; // declared before the parts that use it, so it goes after them
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::TextEditor> valueEditor;
    std::unique_ptr<juce::Label> unitLabel;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> defaultButton;

private:
    // A rate without the hertz flag is shown as its period in milliseconds.
    bool showsPeriod() const;
    // As a framework float parameter's assignment: nothing when equal, else snapped, limited to
    // the range and set with notification of host and listeners.
    void write (float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorParameter)
};

// The control editor: one or two rows on a panel over the editor's content area, opened by a
// right click on a control, closed by OK, the return key, "Set to default value" or a press beside
// the panel.
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate
{
public:
    ControlEditorOverlay();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Fills one row per pair (at most two), lays out and shows the overlay with the keyboard focus.
    void showEntries (std::vector<ControlEditorParameter::Pair> pairs);
    // The history each written value opens a step in (not owned).
    void setUndoManager (juce::UndoManager* history);

    void closeRequested() override;

    std::vector<std::unique_ptr<ControlEditorParameter>> rows; // always two
    std::vector<ControlEditorParameter::Pair> entries;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorOverlay)
};
