/*
 * Combines a WavetableWindow, two SliderContainers attached to the same state, and a mode switch.
 * refresh feeds the window the two parameters' values, and the window writes the first parameter
 * itself when dragged. Until attachToState runs, the window has no parameters to read or write.
 * attachToState hands the window the state for undo, looks the parameters up by name, and finds
 * the display sources by index. Colour and inactive changes fan out to every child, to the button
 * look and to the window.
 */
#include "controls/library/sequence/WavetableViewContainer.h"

namespace
{
float publishedOr (const DisplaySource& source, const juce::RangedAudioParameter* parameter)
{
    // A missing parameter falls back to 0; getValue is the parameter's normalised value, from 0 to
    // 1.
    const float fallback = parameter != nullptr ? parameter->getValue() : 0.0f;
    return source.read (0, fallback);
}
} // namespace

WavetableViewContainer::WavetableViewContainer (Parameter* firstSlot, Parameter* secondSlot, std::string title)
    : UIContainer (firstSlot, title),
      modeButton (std::make_unique<LeftClickToggleButton>()),
      window (std::make_unique<WavetableWindow>()),
      positionSlider (std::make_unique<SliderContainer> (firstSlot, title, std::vector<std::string> {})),
      secondSlider (std::make_unique<SliderContainer> (secondSlot, title, std::vector<std::string> {})),
      firstParameter (firstSlot),
      secondParameter (secondSlot)
{
    buttonLook.onText = "3D";
    buttonLook.offText = "2D";
    buttonLook.accentColour = accentColour;
    buttonLook.inactive = inactive;

    positionSlider->hideTitle();
    secondSlider->hideTitle();
    needsTimerRefresh = true;
    showTitle = false;

    // Starts on, matching the window's default 3D mode, without firing onClick.
    modeButton->setToggleState (true, juce::dontSendNotification);
    modeButton->onClick = [this]
    {
        const bool on = modeButton->getToggleState();
        if (modeOutput != nullptr)
            *modeOutput = on;
        window->threeDimensional = on;
        // Both cached paths hold points placed for the old mode, so this has them dropped and
        // rebuilt at the next refresh.
        window->markTableChanged();
    };
    modeButton->setLookAndFeel (&buttonLook);

    addAndMakeVisible (*window);
    addAndMakeVisible (*positionSlider);
    addAndMakeVisible (*secondSlider);
    addAndMakeVisible (*modeButton);

    secondSlider->padLeft = false;
    secondSlider->slider->setSliderStyle (juce::Slider::LinearHorizontal);
    // Re-run after the padLeft and slider-style changes so the layouts take them into account.
    positionSlider->resized();
    secondSlider->resized();
}

void WavetableViewContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    window->state = &state;
    positionSlider->attachToState (state);
    secondSlider->attachToState (state);
    window->firstStateParameter =
        firstParameter != nullptr ? state.getParameter (juce::String (firstParameter->name)) : nullptr;
    window->secondStateParameter =
        secondParameter != nullptr ? state.getParameter (juce::String (secondParameter->name)) : nullptr;
    positionSource = firstParameter != nullptr ? DisplaySource::find (state, firstParameter->index) : DisplaySource {};
    secondSource = secondParameter != nullptr ? DisplaySource::find (state, secondParameter->index) : DisplaySource {};
}

float WavetableViewContainer::currentPosition() const
{
    return publishedOr (positionSource, window->firstStateParameter);
}

float WavetableViewContainer::currentSecondValue() const
{
    return publishedOr (secondSource, window->secondStateParameter);
}

void WavetableViewContainer::refresh()
{
    // The window compares these with its last values and repaints itself only when one has
    // changed.
    window->refresh (currentPosition(), currentSecondValue());
    positionSlider->refresh();
    secondSlider->refresh();
}

void WavetableViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    buttonLook.accentColour = colour;
    window->colour = colour;
    // The window's colour is a plain field, so it needs an explicit repaint.
    window->repaint();
    positionSlider->setAccentColour (colour);
    secondSlider->setAccentColour (colour);
}

void WavetableViewContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    buttonLook.inactive = isInactive;
    window->inactive = isInactive;
    positionSlider->setInactive (isInactive);
    secondSlider->setInactive (isInactive);
}

void WavetableViewContainer::resized()
{
    UIContainer::resized();
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float m = left;
    const float W = w - left - right, H = h - top - bottom;
    // Both strip sizes are fractions of the inner width. With W 200 and H 150, a is 22 and b is
    // 18, so the window is 178 × 132 and the position slider fills the 22-wide column to its
    // right. The second slider and the switch share the 18-high row below, set m (the left
    // padding) further down, and the switch also m further right.
    const float a = 0.11f * W, b = 0.09f * W;

    window->setBounds (juce::Rectangle<float> (left, top, W - a, H - b).toNearestInt());
    positionSlider->setBounds (juce::Rectangle<float> (left + W - a, top, a, H - b).toNearestInt());
    secondSlider->setBounds (juce::Rectangle<float> (left, top + H - b + m, W - a, b).toNearestInt());
    modeButton->setBounds (juce::Rectangle<float> (left + W - a + m, top + H - b + m, a - m, b).toNearestInt());
}
