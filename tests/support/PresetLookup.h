#pragma once

#include "core/processor/PluginProcessor.h"

namespace ostrel::test
{
// The preset record of that exact (upper-case) name in the processor's list, or null.
inline PresetEntry* findPreset (const PluginProcessor& processor, const juce::String& name)
{
    for (auto* e : processor.presets.allPresets)
        if (e->name == name)
            return e;
    return nullptr;
}
} // namespace ostrel::test
