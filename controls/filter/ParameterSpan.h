#pragma once

#include "core/params/ParameterTypes.h"

#include <string>

// Range ends and identifier of a parameter slot, copied when a view is built.
struct ParameterSpan
{
    ParameterSpan() = default;
    ParameterSpan (float minimum, float maximum, std::string id)
        : min (minimum),
          max (maximum),
          identifier (std::move (id))
    {
    }
    explicit ParameterSpan (const Parameter* slot)
        : min (slot != nullptr ? slot->min : 0.0f),
          max (slot != nullptr ? slot->max : 1.0f),
          identifier (slot != nullptr ? slot->name : std::string())
    {
    }

    float min = 0.0f;
    float max = 1.0f;
    std::string identifier;
};
