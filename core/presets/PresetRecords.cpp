/*
 * Builds preset and pack records, keeps a preset's favourite flag and its "FAVOURITES" category in
 * step, and orders both kinds for the lists. Every preset entry holds a deep copy of its state and
 * starts in the "ALL" category.
 */
#include "core/presets/PresetRecords.h"

#include <algorithm>

namespace
{
const juce::String favouritesCategory ("FAVOURITES");
}

PresetPack::PresetPack (const juce::String& packName, int packKindValue) : packKind (packKindValue)
{
    name = packName;
    // 1 marks the item as a pack in the shared lists.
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
    // "ALL" comes first, so every entry passes the unfiltered category and extra categories follow
    // it.
    categories.push_back ("ALL");
    categories.insert (categories.end(), extraCategories.begin(), extraCategories.end());
}

PresetEntry::PresetEntry (const juce::ValueTree& presetState, PresetPack* owningPack)
    : pack (owningPack),
      state (presetState.createCopy()),
      isDefault (true)
{
    name = "DEFAULT";
    kind = 0;
    categories.push_back ("ALL");
}

void PresetEntry::setFavourite (bool favourite)
{
    isFavourite = favourite;
    if (favourite)
        categories.push_back (favouritesCategory);
    else
        categories.erase (std::remove (categories.begin(), categories.end(), favouritesCategory), categories.end());
}

bool presetLess (const PresetEntry* a, const PresetEntry* b)
{
    // When exactly one is the default, it sorts first; two defaults fall through to the name
    // comparison.
    if (a->isDefault != b->isDefault)
        return a->isDefault;
    // Compared by character code, so "Z" sorts before "a" (names are upper case anyway).
    return a->name < b->name;
}

bool packLess (const PresetPack* a, const PresetPack* b)
{
    // Kind values order the fixed categories all, user and favourites ahead of maker and archive
    // packs.
    if (a->packKind != b->packKind)
        return a->packKind < b->packKind;
    return a->name < b->name;
}
