#include "editor/update/MakerSite.h"

#include "core/presets/PresetLocations.h"
#include "core/presets/SettingsFile.h"
#include "editor/update/WebLink.h"

#include <juce_data_structures/juce_data_structures.h>

namespace MakerSite
{
const char* const homePageKey = "homePage";
const char* const updateServerKey = "updateServer";
const char* const defaultHomePage = "https://ostrel.example";

juce::String readSetting (const juce::String& key)
{
    // The processor's settings file, read as it reads it (bounded, every value checked as text);
    // a file it cannot read holds no settings.
    SettingsFile::Values values;
    if (! SettingsFile::read (PresetLocations::settingsFile (PresetLocations::settingsOptions()), values))
        return {};
    const auto found = values.find (key);
    return found != values.end() ? found->second.trim() : juce::String();
}

juce::URL homePage()
{
    // Only a web address counts: anything else in the setting is shown and opened as the default.
    const auto configured = readSetting (homePageKey);
    return juce::URL (WebLink::isOpenable (configured) ? configured : juce::String (defaultHomePage));
}

juce::String homePageText()
{
    auto text = homePage().toString (false);
    for (const char* scheme : { "https://", "http://" })
        if (text.startsWithIgnoreCase (scheme))
            text = text.substring (static_cast<int> (std::strlen (scheme)));
    return text.trimCharactersAtEnd ("/");
}

juce::String updateServer()
{
    return readSetting (updateServerKey);
}
} // namespace MakerSite
