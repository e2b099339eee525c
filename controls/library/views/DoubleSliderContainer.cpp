#include "controls/library/views/DoubleSliderContainer.h"

DoubleSliderContainer::DoubleSliderContainer (Parameter* first, Parameter* second, std::string title,
                                              std::vector<juce::Colour> colours)
    : UIContainer (first, std::move (title)), view (std::make_unique<DoubleSliderView> (first, second))
{
    addAndMakeVisible (*view);
    needsTimerRefresh = true;
    view->rangeColours = std::move (colours);
}

DoubleSliderContainer::~DoubleSliderContainer()
{
    if (view->state != nullptr)
        for (const auto* span : { &view->firstSpan, &view->secondSpan })
            if (! span->identifier.empty())
                view->state->removeParameterListener (juce::String (span->identifier), this);
    view.reset();
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    view->setBounds (static_cast<int> (left), static_cast<int> (titleHeight + top), static_cast<int> (w - left - right),
                     static_cast<int> (h - titleHeight - top - bottom));
}

void DoubleSliderContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;

    std::vector<ControlEditorEntry> entries;
    for (auto* p : { view->firstParameter, view->secondParameter })
        if (p != nullptr)
            entries.emplace_back (juce::String (makeDisplayName (p->name)), p);
    if (! entries.empty())
        delegate->openControlEditor (std::move (entries));
}

void DoubleSliderContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    auto lookUp = [&state] (const ParameterSpan& span) -> juce::RangedAudioParameter*
    { return span.identifier.empty() ? nullptr : state.getParameter (juce::String (span.identifier)); };

    view->firstStateParameter = lookUp (view->firstSpan);
    view->secondStateParameter = lookUp (view->secondSpan);
    for (const auto* span : { &view->firstSpan, &view->secondSpan })
        if (! span->identifier.empty())
            state.addParameterListener (juce::String (span->identifier), this);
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
    if (id == view->firstSpan.identifier)
        view->firstPosition.store (DoubleSliderView::positionOf (newValue, view->firstSpan));
    else if (id == view->secondSpan.identifier)
        view->secondPosition.store (DoubleSliderView::positionOf (newValue, view->secondSpan));
    view->needsRepaint.store (true);
}

void DoubleSliderContainer::refresh()
{
    if (view->needsRepaint.exchange (false))
        view->repaint();
}

void DoubleSliderContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    view->inactive = isInactive;
}
