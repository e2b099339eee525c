/*
 * Connects an MPECurveView to its bend parameter and to an optional bipolar switch parameter.
 * attachToState hands the view the state, reads the current values, finds the output value's
 * display source and registers this container as a listener. parameterChanged then stores new
 * values in the view's atomics and marks it. refresh() polls the display source and repaints only
 * what was marked. The destructor unregisters through the view's state, which stays null if
 * nothing was attached.
 */
#include "controls/library/sequence/MPECurveContainer.h"

#include <cmath>

MPECurveContainer::MPECurveContainer (Parameter* curveSlot, std::string title, Parameter* switchSlot)
    : UIContainer (curveSlot, title),
      view (std::make_unique<MPECurveView>()),
      switchParameter (switchSlot)
{
    addAndMakeVisible (*view);
    needsTimerRefresh = true;

    if (switchSlot != nullptr)
    {
        bipolarSwitch =
            std::make_unique<OnOffContainer> (switchSlot, title, std::vector<std::string> { "Rel.", "Abs." });
        bipolarSwitch->hideTitle();
        addAndMakeVisible (*bipolarSwitch);
    }
}

MPECurveContainer::~MPECurveContainer()
{
    if (view->state != nullptr)
    {
        if (parameter != nullptr)
            view->state->removeParameterListener (juce::String (parameter->name), this);
        // bipolarSwitch exists only when a switch slot was given, so it stands in for testing
        // switchParameter.
        if (bipolarSwitch != nullptr)
            view->state->removeParameterListener (juce::String (switchParameter->name), this);
    }
}

void MPECurveContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    view->state = &state;
    if (parameter != nullptr)
    {
        state.addParameterListener (juce::String (parameter->name), this);
        view->curveStateParameter = state.getParameter (juce::String (parameter->name));
        // The current bend is read so the first paint already shows it.
        if (view->curveStateParameter != nullptr)
            view->curveValue = HostParameterWrite::realValue (*view->curveStateParameter);
        view->valueSource = DisplaySource::find (state, parameter->index);
    }

    if (bipolarSwitch != nullptr)
    {
        bipolarSwitch->attachToState (state);
        state.addParameterListener (juce::String (switchParameter->name), this);
        if (auto* host = state.getParameter (juce::String (switchParameter->name)))
            view->bipolar = std::lround (host->getValue()) != 0;
    }
    view->needsRepaint = true;
}

void MPECurveContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameter != nullptr && parameterID == juce::String (parameter->name))
        view->curveValue = newValue;
    else if (bipolarSwitch != nullptr && parameterID == juce::String (switchParameter->name))
        view->bipolar = std::lround (newValue) != 0;
    else
        return;
    view->needsRepaint = true;
}

void MPECurveContainer::refresh()
{
    if (! view->valueSource.isEmpty())
    {
        const float value = view->valueSource.read (0, view->shownValue);
        // Only a changed output value marks the view, so a steady value costs no repaint.
        if (value != view->shownValue)
        {
            view->shownValue = value;
            view->needsRepaint = true;
        }
    }
    // exchange tests and clears the flag in one step, so a mark set by another thread after this
    // point waits for the next refresh.
    if (view->needsRepaint.exchange (false))
        view->repaint();
}

void MPECurveContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
    if (bipolarSwitch != nullptr)
        bipolarSwitch->setAccentColour (colour);
}

void MPECurveContainer::resized()
{
    UIContainer::resized();
    const auto area = contentArea();
    const float x = area.getX(), y = area.getY(), W = area.getWidth(), H = area.getHeight();

    view->setBounds (area.toNearestInt());
    if (bipolarSwitch != nullptr)
        bipolarSwitch->setBounds (
            juce::Rectangle<float> (x + 0.8f * W, y + 0.7f * H, 0.2f * W, 0.3f * H).toNearestInt());
}
