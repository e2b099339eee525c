// A pack information file: parsed and read into the pack's record, which the browser then shows.
#include "FuzzProcessor.h"

#include "core/platform/SafeXml.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = ostrel::fuzz::rig();

    // Exactly as long as the input, so that a read past it is caught.
    juce::HeapBlock<char> copy (size);
    if (size > 0)
        std::memcpy (copy.get(), data, size);

    if (const auto document = SafeXml::parse (copy.get(), size))
    {
        const auto info = rig.processor.presetParser->readPackInfo (document->getFirstChildElement());
        // Nothing read can be longer than the text it came from.
        const auto limit = static_cast<int> (size);
        if (info.name.getNumBytesAsUTF8() > static_cast<std::size_t> (limit)
            || info.description.getNumBytesAsUTF8() > static_cast<std::size_t> (limit))
            std::abort();
        juce::ignoreUnused (info.webLink.toString (true));
    }
    rig.check();
    return 0;
}
