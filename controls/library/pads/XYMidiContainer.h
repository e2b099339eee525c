#pragma once

#include "controls/library/pads/XYControlContainer.h"

// An XY pad whose point is always shown, as a crosshair with a handle, and stays where it is left.
class XYMidiView : public XYControlView
{
public:
    XYMidiView();
};

// The XY pad for performance controllers: X its own slot, Y the first linked one.
class XYMidiContainer : public XYControlContainer<XYMidiView>
{
public:
    XYMidiContainer (Parameter* x, Parameter* y, std::string title);
};
