#include "controls/library/more/multiband/MultibandCompressorBandContainer.h"

MultibandCompressorBandContainer::MultibandCompressorBandContainer (Parameter* lower, Parameter* upper, std::string title)
    : UIContainer (lower, std::move (title)),
      view (std::make_unique<MultibandCompressorBandView>()),
      lowerParameter (lower),
      upperParameter (upper)
{
    addAndMakeVisible (*view);
}

MultibandCompressorBandContainer::~MultibandCompressorBandContainer() = default;

void MultibandCompressorBandContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    view->state = &state;
    if (lowerParameter != nullptr)
        view->lowerHost = listeners.follow (state, lowerParameter->name);
    if (upperParameter != nullptr)
        view->upperHost = listeners.follow (state, upperParameter->name);
}

void MultibandCompressorBandContainer::parameterChanged (const juce::String&, float)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
    else
        changedElsewhere = true;
}

void MultibandCompressorBandContainer::refresh()
{
    if (changedElsewhere.exchange (false))
        repaint();

    if (displayValues.isEmpty())
        return;
    const float a = displayValues.read (0), b = displayValues.read (1);
    if (a == view->shownValues[0] && b == view->shownValues[1])
        return;
    view->shownValues[0] = a;
    view->shownValues[1] = b;
    view->repaint();
}

void MultibandCompressorBandContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
}

void MultibandCompressorBandContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    view->inactive = isInactive;
}

void MultibandCompressorBandContainer::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        openEditorFor ({ lowerParameter, upperParameter });
}

void MultibandCompressorBandContainer::resized()
{
    UIContainer::resized();
    view->setBounds (contentBounds());
}
