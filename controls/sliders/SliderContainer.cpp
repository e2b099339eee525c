/*
 * Builds the slider controls. CustomSlider drops right-button presses. SliderContainer sizes and
 * styles a CustomSlider through its look, binds it to the host parameter found by name, and polls
 * the processor's live value for the parameter's index on the editor timer when one exists, to
 * draw a live marker. KnobContainer and WaveformKnobContainer change only the slider style and the
 * look's waveform fields.
 */
#include "controls/sliders/SliderContainer.h"

#include "controls/sliders/SliderGeometry.h"
#include "core/kernel/KernelDisplay.h"

void CustomSlider::mouseDown (const juce::MouseEvent& event)
{
    // The decision is made at press time, so the drag and release of that same press are filtered
    // as well.
    ignoringPress = event.mods.isRightButtonDown();
    if (! ignoringPress)
        juce::Slider::mouseDown (event);
}

void CustomSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! ignoringPress)
        juce::Slider::mouseDrag (event);
}

void CustomSlider::mouseUp (const juce::MouseEvent& event)
{
    if (ignoringPress)
    {
        // Cleared on release so that the next press is judged afresh.
        ignoringPress = false;
        return;
    }
    juce::Slider::mouseUp (event);
}

SliderContainer::SliderContainer (Parameter* slot, std::string title, std::vector<std::string> labels)
    : UIContainer (slot, std::move (title)),
      slider (std::make_unique<CustomSlider>())
{
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 78, 30);
    look.accentColour = accentColour;
    // look is declared before slider, so it is destroyed after the slider that points at it.
    slider->setLookAndFeel (&look);
    addAndMakeVisible (*slider);
    look.labels = std::move (labels);
    look.parameter = slot;
}

void SliderContainer::resized()
{
    UIContainer::resized();
    SliderGeometry::Margins margins;
    // Knobs keep the zero default margins.
    if (! slider->isRotary())
        margins = { leftPadding(), rightPadding(), topPadding(), bottomPadding() };
    slider->setBounds (SliderGeometry::sliderBounds (static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                                     computeTitleHeight(), margins, narrowTrack));
}

void SliderContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    if (parameter == nullptr)
        return;
    // When the state has no parameter of that name, no attachment is made and the slider stays
    // unbound.
    if (auto* host = state.getParameter (juce::String (parameter->name)))
        attachment = std::make_unique<SliderAttachment> (*host, *slider, state.undoManager);

    // The cast is null for a processor that is not a KernelDisplay; refresh then returns at once.
    display = dynamic_cast<const KernelDisplay*> (&state.processor);
    findLiveSources();
    // Timer polling is requested only when a live value exists at attach time.
    if (! liveValueSource.isEmpty())
        needsTimerRefresh = true;
}

void SliderContainer::findLiveSources()
{
    // Cleared first so that a kernel which publishes nothing for this index leaves both sources
    // empty.
    liveValueSource = {};
    liveFlagSource = nullptr;
    const DSPKernel* const source = display != nullptr ? display->displayKernel() : nullptr;
    if (source == nullptr || parameter == nullptr || parameter->index < 0)
        return;
    const auto& kernel = *source;
    const auto i = static_cast<std::size_t> (parameter->index);
    liveValueSource = DisplaySource::find (&kernel, parameter->index);
    if (i < kernel.displayFlags.size())
        liveFlagSource = kernel.displayFlags[i];
}

void SliderContainer::refresh()
{
    if (display == nullptr)
        return;
    // Looked up again on every tick, so the sources follow whatever kernel displayKernel returns
    // now.
    findLiveSources();
    if (liveValueSource.isEmpty() || liveFlagSource == nullptr)
        return;
    const float value = liveValueSource.read (0);
    // A repaint is made only when the live value changed since the last tick.
    if (value == lastLiveValue)
        return;
    lastLiveValue = value;
    look.liveFlag = *liveFlagSource;
    // The look's path cache is keyed only on slider value and bounds, so a new live flag or value
    // must clear it by hand.
    look.clearCache();
    look.liveValue = value;
    repaint();
}

void SliderContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    look.accentColour = colour;
    repaint();
}

void SliderContainer::setInactive (bool isInactive)
{
    look.inactive = isInactive;
    // Inactive changes the drawn paths too, so the cache is cleared for the same reason.
    look.clearCache();
    UIContainer::setInactive (isInactive);
}

KnobContainer::KnobContainer (Parameter* slot, std::string title, std::vector<std::string> labels)
    : SliderContainer (slot, std::move (title), std::move (labels))
{
    // A rotary style makes resized skip the margins.
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

WaveformKnobContainer::WaveformKnobContainer (Parameter* slot, std::string title, std::string spec)
    : KnobContainer (slot, std::move (title), {})
{
    // The look draws this preview in place of the value text.
    look.waveform = true;
    look.waveformSpec = std::move (spec);
}
