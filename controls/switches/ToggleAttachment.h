#pragma once

#include "controls/ControlAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle button kept in step with an on/off host parameter as the framework's button attachment
// does (a click writes the new state as one undo transaction and one host change gesture), through
// a control attachment, so that a host's automation costs the audio thread nothing while the
// window is open.
class ToggleAttachment : private juce::Button::Listener
{
public:
    ToggleAttachment (juce::RangedAudioParameter& parameter, juce::Button& button, juce::UndoManager* undoManager);
    ~ToggleAttachment() override;

private:
    void buttonClicked (juce::Button*) override;
    void setValue (float newValue);

    juce::Button& button;
    ControlAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ToggleAttachment)
};
