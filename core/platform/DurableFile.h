#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// Replaces a file the user keeps (the settings file, a preset) with new bytes so that, whatever
// happens on the way (a full disk, a quota, a write error, a power cut), the file afterwards holds
// either the whole of the new bytes or exactly what it held before.
//
// The bytes go to a temporary file beside the file that is replaced; every write is checked, the
// temporary file is synced and its size checked, and only then does one rename put it in place,
// after which the folder is synced so that the rename itself is kept. The framework's file stream
// is not used: it takes a short write as success, which on a full disk left a file cut short in
// place of a whole one.
//
// A link is written through: the file it leads to is replaced, and the link stays. The replaced
// file keeps its permissions (and, where the process may set them, its owner and group); a new
// file gets the permissions the process's umask gives. A path that leads to anything but a regular
// file (a folder, a pipe, a device) is left alone.
//
// Once the rename has put the new file in place the file counts as written, whatever the sync of
// the folder then says: it holds the new bytes, and a folder that cannot be opened or synced (one
// the process may write but not read) does not take them back.
//
// On failure the result says why in a few words the caller can show after its own sentence.
juce::Result replaceFileDurably (const juce::File& target, const void* data, std::size_t size);

// The path a chain of links at path finally leads to (path itself when it is no link), whether or
// not a file is there yet: the file replaceFileDurably replaces. False, with errno set, for a chain
// that does not end or a link that cannot be read.
bool followLinkChain (std::string& path);

// The folder that holds the file at path: the folder replaceFileDurably writes its temporary file
// into, for a path that followLinkChain gave.
std::string folderOf (const std::string& path);
