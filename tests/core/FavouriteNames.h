#pragma once

#include "core/processor/PluginProcessor.h"

namespace ostrel::test
{
// The presets marked as favourites once the settings file is read again, as the browser reads it
// when it opens: names in list order, joined by commas.
inline juce::String favouriteNames (PluginProcessor& processor)
{
    processor.presets.loadFavourites();
    juce::StringArray names;
    for (const auto* entry : processor.presets.allPresets)
        if (entry->isFavourite)
            names.add (entry->name);
    return names.joinIntoString (",");
}
} // namespace ostrel::test
