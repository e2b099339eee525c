#include "editor/update/WebLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace WebLink
{
namespace
{
// Far longer than any real page address; bounds what is handed to another program.
constexpr int maxAddressLength = 2048;
constexpr int maxPortDigits = 5;

bool isHostNameCharacter (juce::juce_wchar c)
{
    return (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '-' || c == '.';
}

// The characters a URL carries unencoded, less those a shell reads specially ('$', '`', quotes).
bool isUrlCharacter (juce::juce_wchar c)
{
    if (c >= 128)
        return false;
    if (juce::CharacterFunctions::isLetterOrDigit (c))
        return true;
    return juce::String ("-._~:/?#[]@!&()*+,;=%").containsChar (c);
}

bool isOpenableAuthority (const juce::String& authority)
{
    if (authority.isEmpty() || authority.containsChar ('@'))
        return false;

    juce::String host = authority;
    juce::String port;
    if (authority.startsWithChar ('['))
    {
        const int close = authority.indexOfChar (']');
        if (close < 2)
            return false;
        host = authority.substring (1, close);
        if (! host.containsOnly ("0123456789abcdefABCDEF:."))
            return false;
        const auto rest = authority.substring (close + 1);
        if (rest.isNotEmpty())
        {
            if (! rest.startsWithChar (':'))
                return false;
            port = rest.substring (1);
            if (port.isEmpty())
                return false;
        }
    }
    else
    {
        const int colon = authority.indexOfChar (':');
        if (colon >= 0)
        {
            host = authority.substring (0, colon);
            port = authority.substring (colon + 1);
            if (port.isEmpty())
                return false;
        }
        if (host.isEmpty() || ! juce::CharacterFunctions::isLetterOrDigit (host[0]))
            return false;
        for (auto c : host)
            if (! isHostNameCharacter (c))
                return false;
    }

    return port.isEmpty() || (port.length() <= maxPortDigits && port.containsOnly ("0123456789"));
}

// The launcher's full path from the PATH, found before forking so that the child only calls
// functions that are safe between fork and exec.
std::string findOnPath (const char* program)
{
    const char* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", ""))
    {
        if (folder.isEmpty())
            continue;
        const auto candidate = (folder.trimCharactersAtEnd ("/") + "/" + program).toStdString();
        if (::access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Runs the program detached: an intermediate child starts it in a session of its own and exits at
// once, so the launcher never becomes this process's zombie and nothing here waits for the browser.
bool spawnDetached (const std::string& program, const std::string& argument)
{
    std::vector<char*> argv { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

    const pid_t child = ::fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        const pid_t launcher = ::fork();
        if (launcher == 0)
        {
            ::setsid();
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::_exit (launcher < 0 ? 1 : 0);
    }

    int status = 0;
    while (::waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return errno == ECHILD; // the host ignores SIGCHLD: the child was reaped for us
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace

bool isOpenable (const juce::String& address)
{
    if (address.length() > maxAddressLength)
        return false;

    juce::String rest;
    for (const char* scheme : { "http://", "https://" })
        if (address.startsWithIgnoreCase (scheme))
            rest = address.substring (static_cast<int> (std::strlen (scheme)));
    if (rest.isEmpty())
        return false;

    for (auto c : rest)
        if (! isUrlCharacter (c))
            return false;

    return isOpenableAuthority (rest.upToFirstOccurrenceOf ("/", false, false)
                                    .upToFirstOccurrenceOf ("?", false, false)
                                    .upToFirstOccurrenceOf ("#", false, false));
}

bool open (const juce::URL& address)
{
    const auto text = address.toString (true);
    if (! isOpenable (text))
        return false;

    const auto launcher = findOnPath ("xdg-open");
    if (launcher.empty())
        return false;

    return spawnDetached (launcher, text.toStdString());
}
} // namespace WebLink

void WebLinkButton::clicked()
{
    WebLink::open (getURL());
}
