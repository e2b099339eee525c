#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Asks the maker's server for the newest released version and compares it with the version built
// into the plug-in. The server's reply is outside input: the request runs on a thread of its own,
// the whole exchange (name lookup, connection, TLS, redirects, reply) has one deadline, the reply is
// read up to a small cap, and only http and https are spoken, including on redirects. A request is
// made only when a server is configured (MakerSite::updateServer).

// The version built into the plug-in, "1.0.1" (ProductInfo::version).
extern const char* const builtInVersion;

// The whole exchange's deadline, in milliseconds.
constexpr int updateCheckDeadlineMs = 5000;
// The longest reply read: a version is a few bytes, so a longer reply is no version.
constexpr std::size_t maxUpdateReplyBytes = 4096;

// One request for the newest version, made by fetchVersionReply.
struct VersionRequest
{
    juce::URL url;
    int deadlineMs = updateCheckDeadlineMs;
    // A file of certificate authorities to trust instead of the system's (a server with a private
    // authority); empty for the system's.
    std::string certificateAuthorityFile;
};

struct VersionReply
{
    enum class Outcome
    {
        received, // a complete reply within the cap and the deadline; see statusCode
        failed,   // no reply: no connection, a protocol or TLS error, the deadline, a bad redirect
        tooLarge, // the reply passed maxUpdateReplyBytes and reading stopped there
        cancelled // the cancel flag was raised
    };

    Outcome outcome = Outcome::failed;
    long statusCode = 0;
    std::string body; // never longer than maxUpdateReplyBytes
};

// Makes the request and waits for its end; for a worker thread. Raising `cancelled` ends the
// exchange within about a second.
VersionReply fetchVersionReply (const VersionRequest& request, const std::atomic<bool>& cancelled);

// The request's outcome as the notice needs it: true only for a complete 200 reply that names a
// newer version.
bool replyNamesNewerVersion (const VersionReply& reply);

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

// One update check in the background, owned by the window part that shows its result. The
// constructor returns at once; the result reaches `onResult` on the message thread, at most once
// and only while this object lives. Destroying it cancels the request and waits for nothing: the
// worker winds down by itself (threads still running when the library unloads are joined then).
class UpdateCheck
{
public:
    // No request (and no result) when serverBase is empty.
    UpdateCheck (const std::string& productIdentifier, const juce::String& serverBase,
                 std::function<void (bool newer)> onResult);
    explicit UpdateCheck (VersionRequest request, std::function<void (bool newer)> onResult);
    ~UpdateCheck();

    // True from the start of a request until its result has been delivered or dropped.
    bool isPending() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (UpdateCheck)
};
