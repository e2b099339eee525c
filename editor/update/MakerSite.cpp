#include "editor/update/MakerSite.h"

#include "core/presets/PresetLocations.h"
#include "editor/update/WebLink.h"

#include <juce_data_structures/juce_data_structures.h>

namespace MakerSite
{
const char* const homePageKey = "homePage";
const char* const updateServerKey = "updateServer";
const char* const defaultHomePage = "https://ostrel.example";

juce::String readSetting (const juce::String& key)
{
    // The same file, name and storage format as the processor's settings file; opened read-only
    // (doNotSave) so that reading never races the processor's delayed save.
    auto options = PresetLocations::settingsOptions();
    options.doNotSave = true;

    const auto file = PresetLocations::settingsFile (options);
    if (! file.existsAsFile())
        return {};

    juce::PropertiesFile settings (file, options);
    return settings.getValue (key).trim();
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
