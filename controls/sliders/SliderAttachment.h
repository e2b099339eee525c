#pragma once

#include "controls/ControlAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A slider kept in step with its host parameter as the framework's slider attachment does (the
// parameter's range, text and default on the slider; one undo transaction and one host change
// gesture per drag), through a control attachment, so that a host's automation costs the audio
// thread nothing while the window is open. A slider destroyed in the middle of a drag (the window
// closed, the page changed) never sees that drag end, and a host in touch-automation mode would
// keep the parameter touched, so this attachment ends a gesture still open when it goes.
class SliderAttachment : private juce::Slider::Listener
{
public:
    SliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager);
    ~SliderAttachment() override;

    bool isDragging() const noexcept { return dragging; }
    // The connection to the parameter, whose timer shows a change made on another thread.
    ControlAttachment& connection() noexcept { return attachment; }

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void setValue (float newValue);

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    ControlAttachment attachment;
    bool dragging = false;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};
