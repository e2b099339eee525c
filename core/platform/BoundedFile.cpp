#include "core/platform/BoundedFile.h"

#include <filesystem>

bool readBoundedFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    std::error_code error;
    const auto status = std::filesystem::status (file.getFullPathName().toStdString(), error);
    if (error || ! std::filesystem::is_regular_file (status) || file.getSize() > maxBytes)
        return false;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;
    stream.readIntoMemoryBlock (data, static_cast<juce::pointer_sized_int> (maxBytes + 1));
    return static_cast<juce::int64> (data.getSize()) <= maxBytes;
}
