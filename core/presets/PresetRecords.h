#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

// A preset or a pack, so that the editor's lists can show both side by side.
struct PresetItem
{
    juce::String name;     // upper case; for a pack also the category text its presets carry
    std::int32_t kind = 0; // 0 preset entry, 1 pack
};

// A pack of presets, or one of the fixed categories "ALL", "USER" and "FAVOURITES".
struct PresetPack : PresetItem
{
    enum Kind : int
    {
        all = 0,
        user = 1,
        favourites = 2,
        maker = 3,
        archive = 4
    };

    PresetPack (const juce::String& packName, int packKindValue);

    std::int32_t packKind;
    juce::String displayName;
    juce::String description;
    juce::URL webLink;
    juce::Image image;
    std::int32_t presetCount = 0;
};

// One preset: its parameter state and where it came from.
struct PresetEntry : PresetItem
{
    PresetEntry (const juce::String& presetName, const juce::ValueTree& presetState, PresetPack* owningPack, bool user,
                 const std::vector<juce::String>& extraCategories,
                 const std::vector<juce::String>& presetFileCategories,
                 const std::map<juce::String, juce::String>& presetProperties);

    // The "DEFAULT" entry.
    PresetEntry (const juce::ValueTree& presetState, PresetPack* owningPack);

    // Marks or unmarks the preset as a favourite: true appends "FAVOURITES" to the categories (even
    // when one is there), false removes every "FAVOURITES".
    void setFavourite (bool favourite);

    PresetPack* pack;
    juce::ValueTree state; // a deep copy: later changes to the live state never reach it
    bool isDefault = false;
    bool isUser = false;
    bool isFavourite = false;
    std::vector<juce::String> categories; // "ALL", then the pack's category, then "FAVOURITES"
    std::vector<juce::String> fileCategories;
    std::map<juce::String, juce::String> properties;
    // The file a user preset was read from. Names are held in upper case while file names keep the
    // case they were saved with, so the file cannot be found again from the name.
    juce::File file;
};

// Preset order: "DEFAULT" first, then by name in character-code order.
bool presetLess (const PresetEntry* a, const PresetEntry* b);
// Pack order: by kind, then by name.
bool packLess (const PresetPack* a, const PresetPack* b);
