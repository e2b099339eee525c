#include "core/presets/PresetLocations.h"
#include "core/processor/PluginProcessor.h"

#include <utility>

// The settings file and the favourites kept in it.

namespace
{
const char* const favouritesKey = "favorites";
}

void PluginProcessor::createSettingsFile()
{
    const auto options = PresetLocations::settingsOptions();

    settingsFile = std::make_unique<juce::PropertiesFile> (PresetLocations::settingsFile (options), options);
    settingsFile->setValue ("appName", PresetLocations::productFolderName);

    const juce::ScopedLock lock (settingsFile->getLock());
    settingsFile->saveIfNeeded();
}

void PluginProcessor::saveFavourites()
{
    if (settingsFile == nullptr)
        return;

    juce::String text;
    for (const auto* entry : allPresets)
        if (entry->isFavourite && entry->pack != nullptr)
            text << entry->pack->name << "/" << entry->name << "\n";

    settingsFile->setValue (favouritesKey, text);

    const juce::ScopedLock lock (settingsFile->getLock());
    settingsFile->saveIfNeeded();
}

void PluginProcessor::loadFavourites()
{
    if (settingsFile == nullptr)
        return;

    settingsFile->reload();
    const auto text = settingsFile->getValue (favouritesKey, {});

    // Lines of exactly two parts, pack and preset; a name holding "/" cannot be a favourite.
    std::vector<std::pair<juce::String, juce::String>> stored;
    juce::StringArray lines;
    lines.addTokens (text, "\n", "\"");
    for (const auto& line : lines)
    {
        juce::StringArray parts;
        parts.addTokens (line, "/", "\"");
        if (parts.size() == 2)
            stored.emplace_back (parts[0], parts[1]);
    }

    for (auto* entry : allPresets)
    {
        entry->setFavourite (false);
        if (entry->pack == nullptr)
            continue;
        for (const auto& [packName, presetName] : stored)
        {
            if (packName == entry->pack->name && presetName == entry->name)
            {
                entry->setFavourite (true);
                break;
            }
        }
    }
}
