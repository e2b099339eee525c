#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Asks the maker's server for the newest released version and compares it with the version built
// into the plug-in. The request is synchronous; it is made only when a server is configured
// (MakerSite::updateServer) and gives up after a short time, so a missing or silent server holds
// up the opening editor for at most that time.

// The version built into the plug-in, "1.0.1".
extern const char* const builtInVersion;

// How long the request may take before it counts as failed, in milliseconds.
constexpr int updateCheckTimeoutMs = 2500;

// True when the configured server reports a version newer than the built-in one; false otherwise,
// including when no server is configured and on every failure.
bool checkForNewerVersion (const std::string& productIdentifier);

// The same against the given server base address (scheme and host, optionally a port); an empty
// address makes no request and returns false.
bool checkForNewerVersion (const std::string& productIdentifier, const juce::String& serverBase);

// The request address: serverBase + "/LICENSES/version.php?product_identifier=<identifier>".
juce::URL versionRequestUrl (const juce::String& serverBase, const std::string& productIdentifier);

// Reads "major.minor.patch" into version: an integer, then twice one separator character of any
// kind and an integer. Blanks before each number are skipped and anything after the third number
// is ignored. Reading stops at the first place where no number stands; that element becomes 0 and
// the elements after it keep what they held before the call.
void parseVersion (int version[3], const std::string& text);

// True when the reply text names a version newer than `current`. An empty reply is never newer.
// Missing numbers in the reply count as 0.
bool isNewerVersion (const std::string& reply, const std::string& current = builtInVersion);
