#pragma once

#include "core/processor/CompressorProcessor.h"

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a processor built as a host builds it (its user folder in a
// temporary HOME), and the checks that follow every input.
namespace ostrel::fuzz
{
class Rig
{
public:
    Rig();

    // Back to a fresh instance's values, so that one input's outcome does not depend on the last.
    void reset();
    // Ends the program (a finding for the fuzzer) unless every parameter is finite and inside its
    // range, the saved state restored into a second instance gives the same values, and two blocks
    // of audio come out finite.
    void check();

    juce::File userPresetFolder() const;

    CompressorProcessor& processor;

private:
    CompressorProcessor& mirror;
    juce::MemoryBlock freshState;
};

// The rig of this program, made on first use.
Rig& rig();
} // namespace ostrel::fuzz
