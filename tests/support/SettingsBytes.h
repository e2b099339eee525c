#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

namespace ostrel::test
{
// The bytes a file holds now (none when there is no file), for comparing it with what it held.
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// The settings file of the processor whose home is config's parent.
inline juce::File settingsFileIn (const juce::File& config)
{
    return config.getChildFile ("Ostrel")
        .getChildFile ("Ostrel Compressor")
        .getChildFile ("Ostrel Compressor.settings");
}

// A settings file in the framework's binary form ("PROP", or "CPRP" and a zlib stream), made from
// raw key and value bytes, so that it may hold what the framework's writer never writes. count is
// the stored number of pairs (the pairs' own number when negative).
inline std::string settingsBinary (const std::vector<std::pair<std::string, std::string>>& pairs, bool compressed,
                                   int count = -1)
{
    juce::MemoryOutputStream payload;
    payload.writeInt (count < 0 ? static_cast<int> (pairs.size()) : count);
    for (const auto& [key, value] : pairs)
    {
        payload.write (key.data(), key.size());
        payload.writeByte (0);
        payload.write (value.data(), value.size());
        payload.writeByte (0);
    }
    if (! compressed)
        return "PROP" + std::string (static_cast<const char*> (payload.getData()), payload.getDataSize());

    juce::MemoryOutputStream zipped;
    {
        juce::GZIPCompressorOutputStream z (zipped, 9);
        z.write (payload.getData(), payload.getDataSize());
    }
    return "CPRP" + std::string (static_cast<const char*> (zipped.getData()), zipped.getDataSize());
}
} // namespace ostrel::test
