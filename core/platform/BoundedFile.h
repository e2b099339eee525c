#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// What a bounded read found at a path.
enum class BoundedRead
{
    read,       // a regular file within the bound, read whole
    absent,     // nothing there (the path, or the file a link leads to, does not exist)
    refused,    // something there that is not a regular file, or a file past the bound
    unreadable, // something there that could not be opened or read: out of descriptors or
                // memory, an input/output error, no permission. It may well be a file the user
                // keeps, so a caller must not take it for an absent or empty one.
};

// Reads the whole of a regular file (or a link to one) of at most maxBytes into data; anything but
// BoundedRead::read leaves data empty. Opening a named pipe would wait for a writer and a device
// may never end, so neither is read; a file that grows past the bound while it is read is refused
// rather than read in part.
//
// The file is opened first, without waiting, and what was opened is then looked at and read: a
// look at the path before opening it could see a file that something else then swaps for a pipe.
BoundedRead readBoundedFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

// A fault that tests lay on every bounded read, as a failing disk or a process out of descriptors
// or memory gives it: while error is not zero, each open (or, with atRead, each read) fails with
// that error. Zero in the product.
struct BoundedReadFault
{
    static std::atomic<int> error;
    static std::atomic<bool> atRead;
};
