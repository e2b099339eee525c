/*
 * Binds a slider to a host parameter through a ControlAttachment. The constructor copies the
 * parameter's text conversion, default and range mapping onto the slider, pushes the current
 * value, and only then starts listening. Parameter changes arrive through setValue, which silences
 * the slider listener so the value is not written back. User changes travel the other way through
 * sliderValueChanged. sliderDragStarted and sliderDragEnded bracket that traffic with a gesture,
 * and the destructor ends one still open.
 */
#include "controls/sliders/SliderAttachment.h"

SliderAttachment::SliderAttachment (juce::RangedAudioParameter& p, juce::Slider& s, juce::UndoManager* undoManager)
    : parameter (p),
      slider (s),
      attachment (
          p, [this] (float f) { setValue (f); }, undoManager)
{
    // Text is parsed into a normalised value by the parameter and then mapped into the slider's
    // real units, so typed values follow the parameter's own mapping.
    slider.valueFromTextFunction = [&p] (const juce::String& text)
    { return static_cast<double> (p.convertFrom0to1 (p.getValueForText (text))); };
    slider.textFromValueFunction = [&p] (double value)
    { return p.getText (p.convertTo0to1 (static_cast<float> (value)), 0); };
    // Double-click returns to the parameter's default, converted from 0..1 to real units.
    slider.setDoubleClickReturnValue (true, p.convertFrom0to1 (p.getDefaultValue()));

    // The parameter's own mapping, on whatever sub-range the slider is given.
    auto range = p.getNormalisableRange();
    // Each lambda owns a mutable copy of the range and overwrites start and end on every call. The
    // parameter's own mapping functions and skew therefore apply to whatever sub-range the slider
    // asks about.
    auto from0to1 = [range] (double start, double end, double normalised) mutable
    {
        range.start = static_cast<float> (start);
        range.end = static_cast<float> (end);
        return static_cast<double> (range.convertFrom0to1 (static_cast<float> (normalised)));
    };
    auto to0to1 = [range] (double start, double end, double mapped) mutable
    {
        range.start = static_cast<float> (start);
        range.end = static_cast<float> (end);
        return static_cast<double> (range.convertTo0to1 (static_cast<float> (mapped)));
    };
    auto snap = [range] (double start, double end, double mapped) mutable
    {
        range.start = static_cast<float> (start);
        range.end = static_cast<float> (end);
        return static_cast<double> (range.snapToLegalValue (static_cast<float> (mapped)));
    };
    juce::NormalisableRange<double> sliderRange { static_cast<double> (range.start), static_cast<double> (range.end),
                                                  std::move (from0to1), std::move (to0to1), std::move (snap) };
    // Interval, skew and symmetry are copied so the slider's range snaps and skews like the
    // parameter's.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    // This runs before the listener is added, so setting the initial value does not write back to
    // the parameter.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    slider.removeListener (this);
    if (dragging)
        parameter.endChangeGesture();
}

void SliderAttachment::setValue (float newValue)
{
    // The notification is synchronous, so sliderValueChanged runs inside this scope and sees the
    // flag. The scoped setter restores the flag afterwards.
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    slider.setValue (newValue, juce::sendNotificationSync);
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    // Only changes that did not come from setValue reach the parameter.
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture (static_cast<float> (slider.getValue()));
}

void SliderAttachment::sliderDragStarted (juce::Slider*)
{
    dragging = true;
    attachment.beginGesture();
}

void SliderAttachment::sliderDragEnded (juce::Slider*)
{
    dragging = false;
    attachment.endGesture();
}
