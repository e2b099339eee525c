// A preset file in the user folder, through the whole path a user's file takes: written into the
// folder, found by the scan, loaded by name.
#include "FuzzProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = ostrel::fuzz::rig();
    rig.reset();

    const auto folder = rig.userPresetFolder();
    folder.createDirectory();
    if (! folder.getChildFile ("Fuzzed.zelvk").replaceWithData (data, size))
        std::abort();

    rig.processor.presets.scanUserPresets();
    rig.processor.presets.selectPresetByName ("FUZZED", true);
    rig.check();
    return 0;
}
