/*
 * Hands the cutoff to the pad template as X and the resonance as Y.
 */
#include "controls/library/pads/FilterContainer.h"

FilterContainer::FilterContainer (Parameter* cutoff, Parameter* resonance, std::string title)
    : XYControlContainer<FilterView> (cutoff, resonance, std::move (title))
{
}
