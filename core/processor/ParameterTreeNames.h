#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The type and property names the framework's parameter state gives each parameter's child of its
// tree: the undo history and the saved state both read the tree by them.
namespace parametertree
{
inline const juce::Identifier parameterType ("PARAM");
inline const juce::Identifier idProperty ("id");
inline const juce::Identifier valueProperty ("value");
} // namespace parametertree
