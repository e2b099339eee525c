/*
 * Wraps one WaveshaperWindow and hands it what it needs: the two linked parameter slots at
 * construction, the state and their host parameters on attachment, and the accent colour and
 * inactive flag whenever they change. resized fits the window inside optional padding.
 */
#include "controls/library/more/waveshaper/WaveshaperViewContainer.h"

WaveshaperViewContainer::WaveshaperViewContainer (Parameter* slot, std::string title, Parameter* vertical,
                                                  Parameter* horizontal)
    : UIContainer (slot, std::move (title)),
      window (std::make_unique<WaveshaperWindow>())
{
    window->verticalParameter = vertical;
    window->horizontalParameter = horizontal;
    addAndMakeVisible (*window);
}

void WaveshaperViewContainer::resized()
{
    UIContainer::resized();
    const auto& m = metrics();
    // Sides get one padding P, top and bottom two. With P = 4 and all four pads set, the window
    // sits at (4, 8) and is 8 narrower and 16 shorter than the control.
    const float P = m.scaledMetric (m.padding);
    const float x = padLeft ? P : 0.0f;
    const float y = padTop ? 2.0f * P : 0.0f;
    const float w = static_cast<float> (getWidth()) - (padLeft ? P : 0.0f) - (padRight ? P : 0.0f);
    const float h = static_cast<float> (getHeight()) - (padTop ? 2.0f * P : 0.0f) - (padBottom ? 2.0f * P : 0.0f);
    window->setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h));
}

void WaveshaperViewContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    window->state = &state;
    // Host parameters are looked up by name only when both slots exist, so a window with just one
    // keeps hasParameters false and only draws.
    if (window->verticalParameter != nullptr && window->horizontalParameter != nullptr)
    {
        window->verticalHost = state.getParameter (juce::String (window->verticalParameter->name));
        window->horizontalHost = state.getParameter (juce::String (window->horizontalParameter->name));
    }
}

void WaveshaperViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    // The curve takes the new accent colour too.
    window->curveColour = colour;
}

void WaveshaperViewContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    window->dimmed = isInactive;
}
