/*
 * Sets up the performance pad so its crosshair and handle always show and its point stays where
 * released.
 */
#include "controls/library/pads/XYMidiContainer.h"

XYMidiView::XYMidiView()
{
    showOnlyWhileDragging = false;
    fillBackground = false;
    keepPositionOnRelease = true;
}

XYMidiContainer::XYMidiContainer (Parameter* x, Parameter* y, std::string title)
    : XYControlContainer<XYMidiView> (x, y, std::move (title))
{
    needsTimerRefresh = true;
}
