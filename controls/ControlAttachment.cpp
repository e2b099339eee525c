/*
 * Links a control to a host parameter. The listener and the follow timer are set up together in
 * the constructor and torn down in reverse order. Every path that shows a value goes through show,
 * which records what was shown so the timer can detect later changes.
 */
#include "controls/ControlAttachment.h"

#include "core/platform/MessageThread.h"

ControlAttachment::ControlAttachment (juce::RangedAudioParameter& p, std::function<void (float)> show,
                                      juce::UndoManager* um)
    : parameter (p),
      undoManager (um),
      showValue (std::move (show))
{
    parameter.addListener (this);
    startTimer (followMilliseconds);
}

ControlAttachment::~ControlAttachment()
{
    // The timer stops before the listener goes, so no callback runs during teardown.
    stopTimer();
    parameter.removeListener (this);
}

void ControlAttachment::sendInitialUpdate()
{
    show (parameter.getValue());
}

void ControlAttachment::setValueAsCompleteGesture (float realValue)
{
    const float v = parameter.convertTo0to1 (realValue);
    // Skipping an unchanged value avoids an empty undo transaction and an empty host gesture.
    if (parameter.getValue() == v)
        return;
    beginGesture();
    parameter.setValueNotifyingHost (v);
    endGesture();
}

void ControlAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void ControlAttachment::setValueAsPartOfGesture (float realValue)
{
    const float v = parameter.convertTo0to1 (realValue);
    if (parameter.getValue() != v)
        parameter.setValueNotifyingHost (v);
}

void ControlAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void ControlAttachment::parameterValueChanged (int, float newValue)
{
    // Any thread: the audio thread, for a host's automation, only leaves the change to the timer.
    if (isMessageThread())
        show (newValue);
}

void ControlAttachment::timerCallback()
{
    const float v = parameter.getValue();
    // Both values are normalised. The initial -1 lies outside 0 to 1, so the first tick always
    // shows the value.
    if (v != shown)
        show (v);
}

void ControlAttachment::show (float v)
{
    // shown records the parameter's current value, not v, so a later timer tick compares against
    // the live value.
    shown = parameter.getValue();
    if (showValue != nullptr)
        showValue (parameter.convertFrom0to1 (v));
}
