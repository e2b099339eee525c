/*
 * Draws one bar-graph step for a single parameter, reading the host value on each paint and
 * writing it from mouse gestures. A press opens an undo transaction and a gesture. A drag past a
 * small threshold sets the value from the pointer height, and a release without a drag toggles
 * between the range's start and end.
 */
#include "controls/library/more/sequencer/StepSequencerStep.h"

#include <cmath>

StepSequencerStep::StepSequencerStep (Parameter* slot)
    : UIContainer (slot, slot != nullptr ? slot->name : std::string())
{
    hideTitle();
}

StepSequencerStep::~StepSequencerStep()
{
    if (state != nullptr && parameter != nullptr)
        state->removeParameterListener (juce::String (parameter->name), this);
}

void StepSequencerStep::attachToState (juce::AudioProcessorValueTreeState& s)
{
    state = &s;
    if (parameter == nullptr)
        return;
    const juce::String id (parameter->name);
    s.addParameterListener (id, this);
    hostParameter = s.getParameter (id);
}

void StepSequencerStep::parameterChanged (const juce::String&, float)
{
    // Off the message thread the editor's timer repaints the whole sequencer at its next tick.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

float StepSequencerStep::normalisedValue() const
{
    if (hostParameter == nullptr)
        return 0.0f;
    return hostParameter->convertTo0to1 (HostParameterWrite::realValue (*hostParameter));
}

float StepSequencerStep::normalisedAt (float y, float h) noexcept
{
    // y 0 gives 1 and y h gives 0; points outside the step are clamped.
    return juce::jlimit (0.0f, 1.0f, 1.0f - y / h);
}

void StepSequencerStep::writeNormalised (float normalised)
{
    if (hostParameter != nullptr)
        HostParameterWrite::setReal (*hostParameter, hostParameter->convertFrom0to1 (normalised));
}

void StepSequencerStep::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float value = normalisedValue();

    g.setColour (barColour.withAlpha (Palette::dimmedAlpha));
    g.fillRect (0.0f, (1.0f - value) * h, w, value * h);
    g.setColour (barColour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), metrics().scaledStroke());
}

void StepSequencerStep::mouseDown (const juce::MouseEvent& event)
{
    UIContainer::mouseDown (event);
    // pressed marks a press that opened a gesture, so drags and releases of any other press are
    // ignored.
    pressed = false;
    if (event.mods.isRightButtonDown() || hostParameter == nullptr)
        return;

    pressed = true;
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    gesture.begin ({ hostParameter });
    dragging = false;
    // Taken at the press, so the toggle on release depends on the value before the click.
    wasAboveMinimum = HostParameterWrite::realValue (*hostParameter) > hostParameter->getNormalisableRange().start;
}

void StepSequencerStep::mouseDrag (const juce::MouseEvent& event)
{
    const float h = static_cast<float> (getHeight());
    if (! pressed || event.mods.isRightButtonDown() || h <= 0.0f)
        return;

    // Movement is rounded to whole pixels and must exceed 0.5% of the height: with height 200 a
    // 1-pixel move is ignored and 2 pixels start dragging.
    const float moved = std::abs (std::round (event.position.y - event.mouseDownPosition.y));
    if (moved / h <= 0.005f)
        return;

    dragging = true;
    writeNormalised (normalisedAt (event.position.y, h));
}

void StepSequencerStep::mouseUp (const juce::MouseEvent& event)
{
    if (! pressed || event.mods.isRightButtonDown())
        return;
    pressed = false;

    if (! dragging)
        writeNormalised (wasAboveMinimum ? 0.0f : 1.0f);
    gesture.end();
}
