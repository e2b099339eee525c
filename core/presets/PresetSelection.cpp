#include "core/processor/PluginProcessor.h"

// Preset selection and sources. Minimal forms: the "DEFAULT" entry only.

bool PluginProcessor::loadPreset (int index, bool fromFilteredList)
{
    auto list = fromFilteredList ? getFilteredPresets() : allPresets;
    if (index < 0 || index >= static_cast<int> (list.size()))
        return false;
    auto* entry = list[static_cast<std::size_t> (index)];
    const bool changed = entry != currentPreset;
    parameterState.replaceState (entry->state.createCopy()); // under the state's own lock
    currentPreset = selectedPreset = entry;
    presetModified = false;
    presetNameDirty = true;
    presetLoaded (entry);
    return changed;
}

bool PluginProcessor::selectPresetByName (const juce::String& name, bool load)
{
    const auto upper = name.toUpperCase();
    for (int i = 0; i < static_cast<int> (allPresets.size()); ++i)
    {
        if (allPresets[static_cast<std::size_t> (i)]->name == upper)
        {
            if (load)
                loadPreset (i, false);
            else
            {
                currentPreset = selectedPreset = allPresets[static_cast<std::size_t> (i)];
                currentPresetIndex = i;
            }
            return true;
        }
    }
    return false;
}

std::vector<PresetEntry*> PluginProcessor::getFilteredPresets()
{
    return allPresets;
}

void PluginProcessor::updateCurrentPresetIndex() {}

void PluginProcessor::readFactoryPresets()
{
    allPresets.push_back (new PresetEntry (defaultState, packs.front()));
}

void PluginProcessor::scanUserPresets() {}
void PluginProcessor::loadFavourites() {}
void PluginProcessor::saveFavourites() {}
void PluginProcessor::preparePresetList() { presetListNeedsSort = false; }
