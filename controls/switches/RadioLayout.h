#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of a column of choice buttons, apart from any component.
namespace RadioLayout
{
// Bounds of button i of `count` equal buttons stacked in a container of the given size, below a
// title strip of height `title`, inside the margins, with `gap` pixels between buttons.
juce::Rectangle<int> buttonBounds (int i, int count, float width, float height, float title, float left, float right,
                                   float top, float bottom, float gap);

// The button a parameter value stands for: the value itself, or value x (count - 1) rounded when
// the parameter holds 0..1. -1 when the value is not a finite number.
int indexForValue (float value, int count, bool normalised);

// The value button i writes: i, or i / (count - 1) when the parameter holds 0..1.
float valueForIndex (int i, int count, bool normalised);
} // namespace RadioLayout
