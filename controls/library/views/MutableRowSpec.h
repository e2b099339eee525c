#pragma once

#include "core/params/ParameterTypes.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

class UIContainer;

// How a row of the mutable control presents its parameter: the display range, unit and default
// offered to the control editor, the value text of a slider or knob row, and which other row is
// made inactive while this row's parameter is exactly zero.
struct MutableValueSpec
{
    float defaultValue = 0.0f;
    float rangeMin = 0.0f; // display value at parameter value 0
    float rangeMax = 1.0f; // display value at parameter value 1
    juce::String unitText;
    RangeMapping fromNormalised = nullptr; // parameter values to display values, in place; may be null
    RangeMapping toNormalised = nullptr;   // the inverse, for the control editor only; may be null
    int enableTarget = -1;                 // row made inactive while this row's value is 0; negative: none
};

// One row of a mode: the name the control editor shows and the row's value description.
struct MutableRowSpec
{
    std::string name;
    MutableValueSpec* spec = nullptr; // not owned
};

// The row specifications of every mode, by mode name.
using MutableModeTable = std::map<std::string, std::vector<MutableRowSpec*>>;

// One row shown by the mutable control: one of its child controls and its share of the height.
struct MutableRow
{
    UIContainer* control = nullptr; // not owned
    int weight = 1;
};
