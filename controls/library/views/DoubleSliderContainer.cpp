/*
 * Owns a DoubleSliderView and keeps it in step with two state parameters. attachToState hands the
 * view both parameters and seeds their positions. parameterChanged stores new thumb positions as
 * atomics from whatever thread reports them. refresh, on the editor timer, repaints only when a
 * change has been flagged.
 */
#include "controls/library/views/DoubleSliderContainer.h"

DoubleSliderContainer::DoubleSliderContainer (Parameter* first, Parameter* second, std::string title,
                                              std::vector<juce::Colour> colours)
    : UIContainer (first, std::move (title)),
      view (std::make_unique<DoubleSliderView> (first, second))
{
    addAndMakeVisible (*view);
    needsTimerRefresh = true;
    view->rangeColours = std::move (colours);
}

DoubleSliderContainer::~DoubleSliderContainer() = default;

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    view->setBounds (contentBounds());
}

void DoubleSliderContainer::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        openEditorFor ({ view->firstParameter, view->secondParameter });
}

void DoubleSliderContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    // Null results are skipped by the seeding below and by the view's reads and writes.
    view->firstStateParameter = listeners.follow (state, view->firstSpan.identifier);
    view->secondStateParameter = listeners.follow (state, view->secondSpan.identifier);
    view->state = &state;

    // The thumbs start at the current values.
    if (auto* p = view->firstStateParameter)
        parameterChanged (juce::String (view->firstSpan.identifier), HostParameterWrite::realValue (*p));
    if (auto* p = view->secondStateParameter)
        parameterChanged (juce::String (view->secondSpan.identifier), HostParameterWrite::realValue (*p));
}

void DoubleSliderContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto id = parameterID.toStdString();
    // An ID matching neither span still flags a repaint.
    if (id == view->firstSpan.identifier)
        view->firstPosition.store (DoubleSliderView::positionOf (newValue, view->firstSpan));
    else if (id == view->secondSpan.identifier)
        view->secondPosition.store (DoubleSliderView::positionOf (newValue, view->secondSpan));
    view->needsRepaint.store (true);
}

void DoubleSliderContainer::refresh()
{
    // exchange reads and clears the flag in one step; a change flagged after it sets the flag
    // again and is repainted on the next tick.
    if (view->needsRepaint.exchange (false))
        view->repaint();
}

void DoubleSliderContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    view->inactive = isInactive;
}
