/*
 * Hosts one toggle button below the container title. attachToState binds it to the host parameter
 * through a toggle attachment, and the colour and inactive setters forward to the button's look.
 */
#include "controls/switches/OnOffContainer.h"

OnOffContainer::OnOffContainer (Parameter* slot, std::string title, std::vector<std::string> labels)
    : UIContainer (slot, std::move (title)),
      button (std::make_unique<LeftClickToggleButton>())
{
    addAndMakeVisible (*button);
    if (labels.size() == 2)
    {
        look.onText = juce::String (labels[0]);
        look.offText = juce::String (labels[1]);
    }
    // The look copies the container's accent and inactive state at construction; the setters below
    // keep it in step afterwards.
    look.accentColour = accentColour;
    look.inactive = inactive;
    button->setLookAndFeel (&look);
}

void OnOffContainer::resized()
{
    UIContainer::resized();
    const float t = titleHeight;
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // The button fills the area under the title strip, inside the four paddings.
    button->setBounds (static_cast<int> (left), static_cast<int> (t + top), static_cast<int> (w - left - right),
                       static_cast<int> (h - t - top - bottom));
}

void OnOffContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    if (parameter == nullptr)
        return;
    // If there is no host parameter of that name, the button stays unattached.
    if (auto* host = state.getParameter (juce::String (parameter->name)))
        attachment = std::make_unique<ToggleAttachment> (*host, *button, state.undoManager);
}

void OnOffContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    look.accentColour = colour;
}

void OnOffContainer::setInactive (bool isInactive)
{
    look.inactive = isInactive;
    UIContainer::setInactive (isInactive);
    button->repaint();
}
