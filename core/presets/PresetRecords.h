#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

// A preset or a pack, so that the editor's lists can show both side by side.
struct PresetItem
{
    juce::String name; // upper case
    std::int32_t kind = 0; // 0 preset entry, 1 pack
};

struct PresetPack : PresetItem
{
    enum Kind : int { all = 0, user = 1, favourites = 2, maker = 3, archive = 4 };

    PresetPack (const juce::String& packName, int packKindValue);

    std::int32_t packKind;
    juce::String displayName;
    juce::String description;
    juce::URL webLink;
    juce::Image image;
    std::int32_t presetCount = 0;
};

struct PresetEntry : PresetItem
{
    PresetEntry (const juce::String& presetName, const juce::ValueTree& presetState, PresetPack* owningPack,
                 bool user, const std::vector<juce::String>& extraCategories,
                 const std::vector<juce::String>& presetFileCategories,
                 const std::map<juce::String, juce::String>& presetProperties);

    // The "DEFAULT" entry.
    PresetEntry (const juce::ValueTree& presetState, PresetPack* owningPack);

    PresetPack* pack;
    juce::ValueTree state;
    bool isDefault = false;
    bool isUser = false;
    bool isFavourite = false;
    std::vector<juce::String> categories;
    std::vector<juce::String> fileCategories;
    std::map<juce::String, juce::String> properties;
    juce::File file; // the user preset's file as scanned (user presets only)
};
