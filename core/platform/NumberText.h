#pragma once

#include <juce_core/juce_core.h>

// Numbers written as text in files and states from outside. The framework's own reader collects
// the exponent in a plain int, so "1e9999999999" overflows it (undefined behaviour; in practice
// "1e4294967297" reads as 10). This reader takes the same text the framework would (leading
// blanks, a sign, digits with an optional point, an optional exponent, and whatever follows left
// unread), converts it exactly and says when the result is no finite double.
namespace NumberText
{
// False when the number at the start of text is "nan" or "inf", or too large or too small to be
// held by a double; then value is untouched. Text that does not start with a number reads as 0,
// as the framework reads it.
bool readFinite (const juce::String& text, double& value);
} // namespace NumberText
