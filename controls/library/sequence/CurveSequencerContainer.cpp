/*
 * Builds sixteen CurveSequencerStep children and a CurveSequencerGrid, binds each step to its
 * level and optional shape parameter, and serves as every step's delegate. On the editor's timer,
 * refresh moves the playhead dot into the step under the two-float source. It then repaints each
 * step flagged needsRepaint and calls stepValueChanged so the step before it reshapes its segment.
 * Colours and the inactive state are pushed down to the steps and their footers.
 */
#include "controls/library/sequence/CurveSequencerContainer.h"

#include "controls/DisplaySource.h"

#include <cmath>

CurveSequencerContainer::CurveSequencerContainer (Parameter* mainSlot, std::vector<Parameter*> linked,
                                                  std::string title)
    : UIContainer (mainSlot, std::move (title)),
      grid (std::make_unique<CurveSequencerGrid>())
{
    needsTimerRefresh = true;

    // The main slot comes first, so index 0 is step 0's level.
    std::vector<Parameter*> all;
    all.reserve (linked.size() + 1);
    all.push_back (mainSlot);
    all.insert (all.end(), linked.begin(), linked.end());

    // Only exactly 32 parameters give shapes; with them the steps and grid get a fraction of 0.88
    // instead of 1.0, leaving room for the shape strip.
    const bool hasShapes = all.size() == 2 * numSteps;
    stepAreaFraction = hasShapes ? 0.88f : 1.0f;

    // A list shorter than sixteen leaves the missing steps unbound: they show their initial level
    // and ignore edits.
    auto at = [&all] (std::size_t i) { return i < all.size() ? all[i] : nullptr; };
    for (int k = 0; k < numSteps; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        // Step k takes all[k] as its level and all[k + 16] as its shape: step 3 gets all[3] and
        // all[19].
        auto step = std::make_unique<CurveSequencerStep> (k, at (i), hasShapes ? at (i + numSteps) : nullptr);
        step->delegate = this;
        step->stepAreaFraction = stepAreaFraction;
        // The grid holds raw pointers only; the steps vector owns the steps.
        grid->steps.push_back (step.get());
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }

    grid->stepAreaFraction = stepAreaFraction;
    addAndMakeVisible (*grid);
}

CurveSequencerContainer::~CurveSequencerContainer()
{
    // Members are destroyed in reverse order, so the steps go before the grid; clearing its
    // pointers first leaves the grid nothing dangling.
    grid->steps.clear();
    playheadStep = nullptr;
}

void CurveSequencerContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    grid->state = &state;
    for (auto& step : steps)
        step->attachToState (state);
}

void CurveSequencerContainer::resized()
{
    UIContainer::resized();
    const auto area = contentArea().toNearestInt();
    grid->setBounds (area);

    const int W = area.getWidth();
    // At least 1 keeps a stepCount of 0 from dividing by zero; all steps are hidden in that case
    // anyway.
    const int n = std::max (1, stepCount);
    // Example: W = 100 and stepCount 3 give 33.33; step 1 starts at 33 with width 34, so columns
    // may overlap by a pixel but never leave a gap.
    const double columnWidth = static_cast<double> (W) / n;
    for (int k = 0; k < numSteps; ++k)
    {
        auto& step = *steps[static_cast<std::size_t> (k)];
        if (k >= stepCount)
        {
            step.setVisible (false);
            continue;
        }
        const int x = area.getX() + static_cast<int> (std::floor (columnWidth * k));
        step.setBounds (x, area.getY(), static_cast<int> (std::ceil (columnWidth)), area.getHeight());
    }
}

void CurveSequencerContainer::applyGroupColours()
{
    for (auto& step : steps)
    {
        // Steps alternate between the accent and a darker accent by group.
        const auto colour = CurveSequencerGeometry::groupColour (step->index, groupSize, accentColour);
        step->colour = colour;
        step->footer->colour = colour;
        step->footer->repaint();
    }
}

void CurveSequencerContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto& step : steps)
    {
        // These plain accent colours are overwritten by applyGroupColours below, so the group
        // colours are what remain.
        step->colour = colour;
        step->footer->colour = colour;
        step->footer->repaint();
    }
    applyGroupColours();
}

void CurveSequencerContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    for (auto& step : steps)
    {
        step->inactive = isInactive;
        step->footer->inactive = isInactive;
        step->repaint();
        step->footer->repaint();
    }
}

void CurveSequencerContainer::stepValueChanged (int step, float level)
{
    if (step < 0 || step >= numSteps)
        return;
    auto& current = *steps[static_cast<std::size_t> (step)];
    // Step 0 wraps to step 15.
    auto& previous = *steps[static_cast<std::size_t> (step == 0 ? numSteps - 1 : step - 1)];
    // Example: step 4 at level 0.3 with a line shape makes step 3 end at 0.3; if step 4 falls,
    // step 3 ends at the top, where a fall starts.
    previous.endLevel = current.shape == CurveSequencerGeometry::fall ? 1.0f : level;
    previous.repaint();
}

void CurveSequencerContainer::refresh()
{
    if (! inactive && playheadSource != nullptr)
    {
        const float position = playheadSource[0];
        // The level runs from 0 to 1; a level that is not a number leaves the dot where it was,
        // as does a position outside the steps.
        const auto level = displayValueWithin (playheadSource[1], 0.0f, 1.0f);
        // Example: position 5.25 gives step 5 with the dot a quarter of the way in; −0.1 or 16.0
        // leave the dot untouched.
        const float whole = std::floor (position);
        if (level.has_value() && std::isfinite (position) && whole >= 0.0f && whole < static_cast<float> (numSteps))
        {
            const float playheadLevel = *level;
            auto* step = steps[static_cast<std::size_t> (whole)].get();
            // A position of −1 removes the dot from the step it left.
            if (playheadStep != nullptr && playheadStep != step)
            {
                playheadStep->playheadPosition = -1.0f;
                playheadStep->needsRepaint = true;
            }
            const float inside = position - whole;
            // The step is flagged only when the dot actually moved, so a still playhead causes no
            // repaints.
            if (step->playheadPosition != inside || step->playheadLevel != playheadLevel)
            {
                step->playheadPosition = inside;
                step->playheadLevel = playheadLevel;
                step->needsRepaint = true;
            }
            playheadStep = step;
        }
    }

    for (auto& step : steps)
    {
        // Reading and clearing the flag in one step keeps a flag set meanwhile for the next tick.
        if (! step->needsRepaint.exchange (false))
            continue;
        step->footer->shape = step->shape;
        step->repaint();
        step->footer->repaint();
        // Through the delegate the previous step updates its end level, so a changed level or
        // shape reshapes the segment before it.
        if (step->delegate != nullptr)
            step->delegate->stepValueChanged (step->index, step->level);
    }
}

void CurveSequencerContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;

    // The step and the strip are measured in the grid's coordinates.
    const auto p = grid->getLocalPoint (this, event.position);
    auto& step = *steps[static_cast<std::size_t> (grid->stepAt (p.x))];
    const bool inStrip = CurveSequencerGeometry::isBelowCurveArea (p.y, grid->curveAreaHeight());
    Parameter* target = inStrip ? step.shapeParameter : step.levelParameter;
    // An unbound step, or the strip of a sequencer without shapes, has nothing to edit.
    if (target == nullptr)
        return;

    std::vector<ControlEditorEntry> entries;
    entries.emplace_back (juce::String (target->name), target);
    delegate->openControlEditor (std::move (entries));
}
