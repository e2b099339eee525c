#include "controls/library/more/multiband/MultibandCompressorBandContainer.h"

MultibandCompressorBandContainer::MultibandCompressorBandContainer (Parameter* lower, Parameter* upper, std::string title)
    : UIContainer (lower, std::move (title)),
      view (std::make_unique<MultibandCompressorBandView>()),
      lowerParameter (lower),
      upperParameter (upper)
{
    addAndMakeVisible (*view);
}

MultibandCompressorBandContainer::~MultibandCompressorBandContainer()
{
    if (view->state != nullptr)
    {
        if (lowerParameter != nullptr)
            view->state->removeParameterListener (juce::String (lowerParameter->name), this);
        if (upperParameter != nullptr)
            view->state->removeParameterListener (juce::String (upperParameter->name), this);
    }
    view.reset();
}

void MultibandCompressorBandContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    view->state = &state;
    if (lowerParameter != nullptr)
    {
        state.addParameterListener (juce::String (lowerParameter->name), this);
        view->lowerHost = state.getParameter (juce::String (lowerParameter->name));
    }
    if (upperParameter != nullptr)
    {
        state.addParameterListener (juce::String (upperParameter->name), this);
        view->upperHost = state.getParameter (juce::String (upperParameter->name));
    }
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

    if (displayValues == nullptr)
        return;
    const float a = displayValues[0], b = displayValues[1];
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
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;

    std::vector<ControlEditorEntry> entries;
    for (auto* p : { lowerParameter, upperParameter })
        if (p != nullptr)
            entries.emplace_back (juce::String (makeDisplayName (p->name)), p);
    if (! entries.empty())
        delegate->openControlEditor (std::move (entries));
}

void MultibandCompressorBandContainer::resized()
{
    UIContainer::resized();
    const auto& m = metrics();
    const float P = m.scaledMetric (m.padding);
    const float x = padLeft ? P : 0.0f;
    const float top = padTop ? 2.0f * P : 0.0f;
    const float w = static_cast<float> (getWidth()) - (padLeft ? P : 0.0f) - (padRight ? P : 0.0f);
    const float h = static_cast<float> (getHeight()) - titleHeight - top - (padBottom ? 2.0f * P : 0.0f);
    view->setBounds (static_cast<int> (x), static_cast<int> (titleHeight + top), static_cast<int> (w),
                     static_cast<int> (h));
}
