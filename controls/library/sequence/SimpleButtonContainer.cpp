/*
 * Wraps one text button. LeftClickTextButton drops each press not made with the left button,
 * together with that press's drags and release. The container forwards each click the button
 * reports to clickTarget. The button look carries its own inactive flag, which setInactive keeps
 * in step with the container's.
 */
#include "controls/library/sequence/SimpleButtonContainer.h"

void LeftClickTextButton::mouseDown (const juce::MouseEvent& event)
{
    // Decided once per press and held until release, so a later drag or release cannot change
    // whether the press counts.
    ignoringPress = ! event.mods.isLeftButtonDown();
    if (! ignoringPress)
        juce::TextButton::mouseDown (event);
}

void LeftClickTextButton::mouseDrag (const juce::MouseEvent& event)
{
    if (! ignoringPress)
        juce::TextButton::mouseDrag (event);
}

void LeftClickTextButton::mouseUp (const juce::MouseEvent& event)
{
    if (ignoringPress)
    {
        // Reset here so the next press starts fresh; the base class never saw this press, so it
        // gets no release either.
        ignoringPress = false;
        return;
    }
    juce::TextButton::mouseUp (event);
}

SimpleButtonContainer::SimpleButtonContainer (Parameter* slot, std::string title)
    : UIContainer (slot, title),
      button (std::make_unique<LeftClickTextButton>())
{
    addAndMakeVisible (*button);
    button->setLookAndFeel (&look);
    button->setButtonText (juce::String (title));
    // Until a section gives it its colour, the button is filled in the accent colour, which the
    // button look's black text reads on.
    button->setColour (juce::TextButton::buttonColourId, accentColour);
    button->onClick = [this] { buttonClicked (button.get()); };
    look.inactive = inactive;

    hideTitle();
}

void SimpleButtonContainer::buttonClicked (juce::Button* clicked)
{
    // With no target set, the click is dropped.
    if (clickTarget != nullptr)
        clickTarget->buttonClicked (clicked);
}

void SimpleButtonContainer::setAccentColour (juce::Colour colour)
{
    button->setColour (juce::TextButton::buttonColourId, colour);
}

void SimpleButtonContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    look.inactive = isInactive;
    // The look's flag is not a component property, so the button is repainted by hand to show it.
    button->repaint();
}

void SimpleButtonContainer::resized()
{
    UIContainer::resized();
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    button->setBounds (juce::Rectangle<float> (left, top, w - left - right, h - top - bottom).toNearestInt());
}
