#include "controls/meter/PeakMeterContainer.h"

PeakMeterContainer::PeakMeterContainer (ParameterUI* slot, std::string title)
    : UIContainer (slot, std::move (title)), view (std::make_unique<PeakMeterView>())
{
    addAndMakeVisible (*view);
    needsTimerRefresh = true;
}

PeakMeterContainer::~PeakMeterContainer() = default;

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    view->setBounds (static_cast<int> (left), static_cast<int> (titleHeight + top), static_cast<int> (w - left - right),
                     static_cast<int> (h - titleHeight - top - bottom));
}

void PeakMeterContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    view->values = parameter != nullptr ? DisplaySource::find (state, parameter->index) : DisplaySource {};
}

void PeakMeterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
}

void PeakMeterContainer::setInactive (bool isInactive)
{
    view->inactive = isInactive;
    UIContainer::setInactive (isInactive);
}

void PeakMeterContainer::refresh()
{
    view->refresh();
}
