#include "controls/sliders/SliderAttachment.h"

SliderAttachment::SliderAttachment (juce::RangedAudioParameter& p, juce::Slider& s, juce::UndoManager* undoManager)
    : parameter (p),
      slider (s),
      attachment (p, s, undoManager)
{
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    slider.removeListener (this);
    if (dragging)
        parameter.endChangeGesture();
}
