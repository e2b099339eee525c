#pragma once

#include <cstddef>

// The most samples any buffer, parameter ramp or range mapping handles in one call: they are all
// allocated (or tabled) for this length in preparation, and longer host blocks are processed in
// stretches of it.
constexpr std::size_t blockLimit = 4096;
