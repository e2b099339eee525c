#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A slider kept in step with its host parameter by the framework's slider attachment, which
// opens one undo transaction and one host change gesture per drag and ends the gesture when the
// drag ends. A slider destroyed in the middle of a drag (the window closed, the page changed)
// never sees that end, and a host in touch-automation mode would keep the parameter touched, so
// this attachment ends a gesture still open when it goes.
class SliderAttachment : private juce::Slider::Listener
{
public:
    SliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager);
    ~SliderAttachment() override;

    bool isDragging() const noexcept { return dragging; }

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { dragging = true; }
    void sliderDragEnded (juce::Slider*) override { dragging = false; }

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    juce::SliderParameterAttachment attachment;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};
