#pragma once

#include <juce_core/juce_core.h>

// Reads the whole of a regular file (or a link to one) of at most maxBytes into data. False for
// anything else: opening a named pipe would wait for a writer, a device may never end, and a file
// that grows past the bound while it is read is refused rather than read in part.
//
// The file is opened first, without waiting, and what was opened is then looked at and read: a
// look at the path before opening it could see a file that something else then swaps for a pipe.
bool readBoundedFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);
