/*
 * Builds the momentary pad from the XY template with X and Y, then gives the view a third slot for
 * the switch and follows that switch's host parameter once the template has attached to the state.
 */
#include "controls/library/pads/QuarnelXYControlContainer.h"

QuarnelXYControlContainer::QuarnelXYControlContainer (Parameter* x, Parameter* y, Parameter* momentarySwitch,
                                                      std::string title)
    : XYControlContainer<QuarnelXYControlView> (x, y, std::move (title))
{
    view->thirdSlot = momentarySwitch;
    view->thirdSpan = std::make_unique<ParameterSpan> (momentarySwitch);
}

// The template stops listening to all three parameters.
QuarnelXYControlContainer::~QuarnelXYControlContainer() = default;

void QuarnelXYControlContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    XYControlContainer<QuarnelXYControlView>::attachToState (state);
    // The switch is looked up by its span's identifier; without it the view's reads give 0 and its
    // writes do nothing.
    view->thirdParameter = listeners.follow (state, view->thirdSpan->identifier);
}
