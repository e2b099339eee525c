#include "editor/update/UpdateCheck.h"

#include "editor/update/MakerSite.h"

#include <sstream>

const char* const builtInVersion = "1.0.1";

void parseVersion (int version[3], const std::string& text)
{
    std::istringstream stream (text);
    stream >> version[0];
    for (int i = 1; i < 3; ++i)
    {
        char separator = 0;
        stream.get (separator);
        stream >> version[i];
    }
}

bool isNewerVersion (const std::string& reply, const std::string& current)
{
    if (reply.empty())
        return false;

    // Both start from zeros, so a reply that stops early ("1.0") reads as "1.0.0".
    int ours[3] = { 0, 0, 0 };
    int theirs[3] = { 0, 0, 0 };
    parseVersion (ours, current);
    parseVersion (theirs, reply);

    for (int i = 0; i < 3; ++i)
        if (ours[i] != theirs[i])
            return ours[i] < theirs[i];

    return false;
}

juce::URL versionRequestUrl (const juce::String& serverBase, const std::string& productIdentifier)
{
    return juce::URL (serverBase.trimCharactersAtEnd ("/") + "/LICENSES/version.php")
        .withParameter ("product_identifier", juce::String::fromUTF8 (productIdentifier.c_str()));
}

bool checkForNewerVersion (const std::string& productIdentifier, const juce::String& serverBase)
{
    if (serverBase.trim().isEmpty())
        return false;

    const auto url = versionRequestUrl (serverBase.trim(), productIdentifier);
    int statusCode = 0;
    auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                             .withConnectionTimeoutMs (updateCheckTimeoutMs)
                                             .withNumRedirectsToFollow (5)
                                             .withStatusCode (&statusCode));
    // Only a successful reply carries a version: an error page that happens to begin with its
    // status number ("404 Not Found") must not read as version 404.
    if (stream == nullptr || statusCode != 200)
        return false;

    const auto reply = stream->readEntireStreamAsString();
    return isNewerVersion (reply.toStdString());
}

bool checkForNewerVersion (const std::string& productIdentifier)
{
    return checkForNewerVersion (productIdentifier, MakerSite::updateServer());
}
