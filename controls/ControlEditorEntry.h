#pragma once

#include "core/params/ParameterTypes.h"

#include <juce_core/juce_core.h>

// One value that the control editor may edit as text: the name shown in its row and the parameter
// whose unit, flags and default the row uses. An entry may carry a display range of its own (with
// default, unit text and conversions to and from the parameter's values) when the control shows
// the parameter in other units than the parameter's own.
struct ControlEditorEntry
{
    ControlEditorEntry (juce::String name, Parameter* target) : displayName (std::move (name)), parameter (target) {}

    ControlEditorEntry (juce::String name, Parameter* target, float defaultDisplayValue, juce::String unit,
                        float minimum, float maximum, RangeMapping toParameter, RangeMapping fromParameter)
        : displayName (std::move (name)),
          parameter (target),
          hasRange (true),
          defaultValue (defaultDisplayValue),
          unitText (std::move (unit)),
          rangeMin (minimum),
          rangeMax (maximum),
          toNormalised (toParameter),
          fromNormalised (fromParameter)
    {
    }

    juce::String displayName;
    Parameter* parameter = nullptr; // not owned; may be null
    bool hasRange = false;
    float defaultValue = 0.0f;
    juce::String unitText;
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;
    RangeMapping toNormalised = nullptr;   // display values to parameter values, in place
    RangeMapping fromNormalised = nullptr; // parameter values to display values, in place
};
