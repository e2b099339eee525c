/*
 * Wraps one band view, connecting it to the state and passing colour, inactivity and live values
 * down to it. Parameter changes repaint at once on the message thread and are flagged for refresh
 * otherwise. Besides the flag, refresh copies the two live values into the view and repaints it
 * only when one of them changed.
 */
#include "controls/library/more/multiband/MultibandCompressorBandContainer.h"

#include "controls/DisplaySource.h"

MultibandCompressorBandContainer::MultibandCompressorBandContainer (Parameter* lower, Parameter* upper,
                                                                    std::string title)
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

    // The upper host supplies the scale, so without it, or without published values, only the flag
    // is handled.
    if (displayValues.isEmpty() || view->upperHost == nullptr)
        return;
    // Live levels are drawn on the band's parameter scale: one past its ends (or infinite) is
    // drawn at that end, one that is not a number keeps the level shown last.
    const auto& range = view->upperHost->getNormalisableRange();
    bool changed = false;
    for (int i = 0; i < 2; ++i)
    {
        const auto value = displayValueWithin (displayValues.read (i), range.start, range.end);
        // Comparing first keeps an unchanged level from repainting the view on every tick.
        if (value.has_value() && *value != view->shownValues[i])
        {
            view->shownValues[i] = *value;
            changed = true;
        }
    }
    if (changed)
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
