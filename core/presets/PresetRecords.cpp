#include "core/presets/PresetRecords.h"

PresetPack::PresetPack (const juce::String& packName, int packKindValue)
    : packKind (packKindValue)
{
    name = packName;
    kind = 1;
}

PresetEntry::PresetEntry (const juce::String& presetName, const juce::ValueTree& presetState, PresetPack* owningPack,
                          bool user, const std::vector<juce::String>& extraCategories,
                          const std::vector<juce::String>& presetFileCategories,
                          const std::map<juce::String, juce::String>& presetProperties)
    : pack (owningPack),
      state (presetState.createCopy()),
      isUser (user),
      fileCategories (presetFileCategories),
      properties (presetProperties)
{
    name = presetName;
    kind = 0;
    categories.push_back ("ALL");
    categories.insert (categories.end(), extraCategories.begin(), extraCategories.end());
}

PresetEntry::PresetEntry (const juce::ValueTree& presetState, PresetPack* owningPack)
    : pack (owningPack), state (presetState.createCopy()), isDefault (true)
{
    name = "DEFAULT";
    kind = 0;
    categories.push_back ("ALL");
}
