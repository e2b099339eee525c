// The state a host hands back from its project: the input is the XML text inside the framework's
// binary form, whose stored length is the input's.
#include "FuzzProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = ostrel::fuzz::rig();
    rig.reset();

    // Exactly as long as the blob, so that a read past it is caught.
    juce::HeapBlock<char> blob (size + 8);
    std::memcpy (blob.get(), "VC2!", 4);
    for (int i = 0; i < 4; ++i)
        blob[4 + i] = static_cast<char> ((size >> (8 * i)) & 0xff);
    if (size > 0)
        std::memcpy (blob.get() + 8, data, size);

    rig.processor.setStateInformation (blob.get(), static_cast<int> (size + 8));
    rig.check();
    return 0;
}
