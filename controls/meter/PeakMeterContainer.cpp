/*
 * Wraps one PeakMeterView as a child that fills the container's content area. Accent colour and
 * the inactive state are forwarded to the view, and each timer refresh is handed to the view's own
 * change check. The constructor sets needsTimerRefresh so that the editor polls this control.
 */
#include "controls/meter/PeakMeterContainer.h"

PeakMeterContainer::PeakMeterContainer (ParameterUI* slot, std::string title)
    : UIContainer (slot, std::move (title)),
      view (std::make_unique<PeakMeterView>())
{
    addAndMakeVisible (*view);
    needsTimerRefresh = true;
}

PeakMeterContainer::~PeakMeterContainer() = default;

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    view->setBounds (contentBounds());
}

void PeakMeterContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    // With no parameter the view gets an empty source, so its paint draws only empty tracks.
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
