#pragma once

#include "controls/library/pads/FilterView.h"
#include "controls/library/pads/XYControlContainer.h"

// One filter edited on a pad: the container's slot is the cutoff (Hz), the linked slot the
// resonance (dB).
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    FilterContainer (Parameter* cutoff, Parameter* resonance, std::string title);
};
