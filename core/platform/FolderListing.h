#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

// Lists the files directly in a folder (not its sub-folders), handing each to visit with its size,
// until visit returns false. True only when the folder was opened and read to its end (or is not
// there at all, which holds no files): a folder that could not be opened or read (out of
// descriptors, an input/output error), or a listing visit stopped, says nothing about the files it
// did not hand over, so a caller must not take them for gone.
//
// Names are handed over with their bytes as they are on disk, so that the file they name opens
// again. A name that the framework's strings cannot hold safely (a lone continuation byte or an
// overlong form: characters that decode to zero or to fewer bytes than they take) is left out,
// since any use of it as a string would overrun memory; a lone surrogate, a byte such as 0xff or a
// sequence cut short is held.
bool listFilesIn (const juce::File& folder,
                  const std::function<bool (const juce::File& file, juce::int64 size)>& visit);

// True when the framework's strings hold these bytes as they are: no zero byte, and no character
// that decodes to zero or to fewer bytes than it takes (a lone continuation byte, an overlong
// form), which would end a string early or overrun it. The names listFilesIn hands over are such.
bool stringsHoldName (const std::string& name);
