/*
 * Lays out one step per parameter, the slot's own first, in equal columns under the title and
 * inside the chosen paddings. The container takes no presses itself, and each timer tick repaints
 * the whole row, so changes the steps heard off the message thread are drawn.
 */
#include "controls/library/more/sequencer/StepSequencerContainer.h"

#include <algorithm>

StepSequencerContainer::StepSequencerContainer (ParameterBase* slot, std::vector<Parameter*> linked, std::string title)
    : UIContainer (slot, std::move (title))
{
    needsTimerRefresh = true;
    setInterceptsMouseClicks (false, true);

    // The slot's own parameter leads the row; a slot that is not a Parameter gives a first step
    // with a null parameter.
    linked.insert (linked.begin(), dynamic_cast<Parameter*> (slot));
    for (auto* p : linked)
    {
        auto step = std::make_unique<StepSequencerStep> (p);
        step->resized();
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }
}

void StepSequencerContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    for (auto& step : steps)
    {
        step->attachToState (state);
        step->delegate = delegate;
    }
}

void StepSequencerContainer::refresh()
{
    repaint();
}

void StepSequencerContainer::resized()
{
    UIContainer::resized();
    const auto& m = metrics();
    const float P = m.scaledMetric (m.padding);
    const float x0 = padLeft ? P : 0.0f;
    const float y0 = (padTop ? 2.0f * P : 0.0f) + titleHeight;
    const float W = static_cast<float> (getWidth()) - (padLeft ? P : 0.0f) - (padRight ? P : 0.0f);
    const float H =
        static_cast<float> (getHeight()) - titleHeight - (padTop ? 2.0f * P : 0.0f) - (padBottom ? 2.0f * P : 0.0f);

    // Every step is hidden first, so steps past the visible columns stay hidden.
    for (auto& step : steps)
        step->setVisible (false);

    // Sixteen columns; a sequencer given fewer steps leaves the last columns empty.
    const float c = W / static_cast<float> (visibleSteps);
    const auto shown = std::min (steps.size(), static_cast<std::size_t> (std::max (visibleSteps, 0)));
    for (std::size_t i = 0; i < shown; ++i)
    {
        steps[i]->setBounds (static_cast<int> (static_cast<float> (i) * c + x0), static_cast<int> (y0),
                             static_cast<int> (c), static_cast<int> (H));
        steps[i]->setVisible (true);
    }
}
