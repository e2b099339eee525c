/*
 * Keeps a button and a parameter in step both ways, with a guard flag breaking the loop between
 * them.
 */
#include "controls/switches/ToggleAttachment.h"

ToggleAttachment::ToggleAttachment (juce::RangedAudioParameter& parameter, juce::Button& b,
                                    juce::UndoManager* undoManager)
    : button (b),
      attachment (
          parameter, [this] (float f) { setValue (f); }, undoManager)
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

ToggleAttachment::~ToggleAttachment()
{
    button.removeListener (this);
}

void ToggleAttachment::setValue (float newValue)
{
    // setToggleState notifies listeners synchronously. Without the flag, a parameter change would
    // come back through buttonClicked as a new gesture.
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void ToggleAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
