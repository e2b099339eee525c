#pragma once

#include "core/processor/PluginProcessor.h"

namespace ostrel::test
{
// The presets marked as favourites as they are shown now, without reading the settings file
// again: names in list order, joined by commas.
inline juce::String shownFavouriteNames (const PluginProcessor& processor)
{
    juce::StringArray names;
    for (const auto* entry : processor.presets.allPresets)
        if (entry->isFavourite)
            names.add (entry->name);
    return names.joinIntoString (",");
}

// The same once the settings file is read again, as the browser reads it when it opens.
inline juce::String favouriteNames (PluginProcessor& processor)
{
    processor.presets.loadFavourites();
    return shownFavouriteNames (processor);
}
} // namespace ostrel::test
