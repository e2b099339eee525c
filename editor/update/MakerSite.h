#pragma once

#include <juce_core/juce_core.h>

// The maker's web addresses. They are configuration, read from the product's settings file:
// "homePage" (the page the logos and the about box link to) and "updateServer" (scheme and host
// of the server that knows the newest version, e.g. "https://updates.example.com"). Without an
// "updateServer" entry no update check is made.
namespace MakerSite
{
extern const char* const homePageKey;     // "homePage"
extern const char* const updateServerKey; // "updateServer"
extern const char* const defaultHomePage; // "https://ostrel.example"

// The home page: the setting when it is an http or https address (WebLink::isOpenable), else the
// default address.
juce::URL homePage();
// The home page's address as shown to a person (without the scheme).
juce::String homePageText();
// The update server's base address; empty when none is configured.
juce::String updateServer();

// Reads one value of the settings file without writing it back; empty when missing.
juce::String readSetting (const juce::String& key);
} // namespace MakerSite
