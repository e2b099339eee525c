/*
 * Hosts one MultiCurvesComponent, started at 16 ms frames (62 a second), which animates itself.
 * The container repaints from the editor timer only when needsRepaint has been set, and then
 * clears it.
 */
#include "controls/library/sequence/MultiOscilloscopeContainer.h"

MultiOscilloscopeContainer::MultiOscilloscopeContainer (ParameterUI* slot, std::string title)
    : UIContainer (slot, std::move (title)),
      curves (std::make_unique<MultiCurvesComponent>())
{
    curves->setOpaque (false);
    curves->startFrames (16);
    addAndMakeVisible (*curves);
    needsTimerRefresh = true;
}

void MultiOscilloscopeContainer::refresh()
{
    if (! needsRepaint)
        return;
    repaint();
    needsRepaint = false;
}

void MultiOscilloscopeContainer::resized()
{
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // toNearestInt rounds the inset rectangle to whole pixels.
    curves->setBounds (juce::Rectangle<float> (left, top, w - left - right, h - top - bottom).toNearestInt());
}
