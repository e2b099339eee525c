#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// A control's connection to its host parameter: writes the control's values (one undo transaction
// and one host change gesture per gesture) and shows the parameter's value in the control.
//
// The framework's parameter attachment asks, for every change, which thread it is on (a lock) and
// posts a message from any other (an allocation and a system call), so an open window would cost
// the audio thread that much for every automated change. Here a change made on the message thread
// (the control itself, an undo, a preset) is shown at once, and one made on any other thread is
// left alone: a timer on the message thread compares the parameter's value with the one shown and
// picks it up within a frame.
class ControlAttachment : private juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    // showValue gets the parameter's value in real units, on the message thread.
    ControlAttachment (juce::RangedAudioParameter& parameter, std::function<void (float)> showValue,
                       juce::UndoManager* undoManager);
    ~ControlAttachment() override;

    // Shows the parameter's current value.
    void sendInitialUpdate();

    // Message thread; values in real units. A value the parameter already holds is not written.
    void setValueAsCompleteGesture (float realValue);
    void beginGesture();
    void setValueAsPartOfGesture (float realValue);
    void endGesture();

    // How often the timer looks for a change made on another thread.
    static constexpr int followMilliseconds = 1000 / 30;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;
    // Shows normalised value v and remembers the parameter's value as shown.
    void show (float v);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager;
    std::function<void (float)> showValue;
    // The parameter's normalised value when last shown (message thread only).
    float shown = -1.0f;

    JUCE_DECLARE_NON_COPYABLE (ControlAttachment)
};
