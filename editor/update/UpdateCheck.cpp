#include "editor/update/UpdateCheck.h"

#include "core/product/ProductInfo.h"

#include <juce_events/juce_events.h>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

const char* const builtInVersion = ProductInfo::version;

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

//==============================================================================
namespace
{
struct Transfer
{
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

size_t keepBody (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*> (user);
    const auto bytes = size * count;
    if (transfer.body.size() + bytes > maxUpdateReplyBytes)
    {
        transfer.tooLarge = true;
        return 0; // anything but `bytes` ends the transfer
    }
    transfer.body.append (data, bytes);
    return bytes;
}

// Called several times a second while the exchange lasts, also while nothing arrives.
int stopWhenCancelled (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*> (user)->cancelled->load() ? 1 : 0;
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
}
} // namespace

VersionReply fetchVersionReply (const VersionRequest& request, const std::atomic<bool>& cancelled)
{
    VersionReply reply;
    if (cancelled.load())
    {
        reply.outcome = VersionReply::Outcome::cancelled;
        return reply;
    }

    initialiseCurlOnce();
    std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> curl (curl_easy_init(), &curl_easy_cleanup);
    if (curl == nullptr)
        return reply;

    Transfer transfer;
    transfer.cancelled = &cancelled;
    const auto address = request.url.toString (true).toStdString();
    auto* handle = curl.get();

    curl_easy_setopt (handle, CURLOPT_URL, address.c_str());
    // Only the web's own protocols, also where a redirect points.
    curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (handle, CURLOPT_MAXREDIRS, 5L);
    // One deadline for everything from the name lookup to the last byte.
    curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, static_cast<long> (request.deadlineMs));
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (request.deadlineMs));
    // No signals: the request runs on a worker thread inside a host.
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    // A declared length beyond the cap stops the exchange before the body; without one, the
    // write function stops it at the cap.
    curl_easy_setopt (handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t> (maxUpdateReplyBytes));
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    curl_easy_setopt (handle, CURLOPT_XFERINFODATA, &transfer);
    if (! request.certificateAuthorityFile.empty())
        curl_easy_setopt (handle, CURLOPT_CAINFO, request.certificateAuthorityFile.c_str());

    const auto result = curl_easy_perform (handle);

    if (cancelled.load() || result == CURLE_ABORTED_BY_CALLBACK)
        reply.outcome = VersionReply::Outcome::cancelled;
    else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        reply.outcome = VersionReply::Outcome::tooLarge;
    else if (result == CURLE_OK)
        reply.outcome = VersionReply::Outcome::received;

    curl_easy_getinfo (handle, CURLINFO_RESPONSE_CODE, &reply.statusCode);
    reply.body = std::move (transfer.body);
    return reply;
}

bool replyNamesNewerVersion (const VersionReply& reply)
{
    // Only a successful reply carries a version: an error page that happens to begin with its
    // status number ("404 Not Found") must not read as version 404.
    return reply.outcome == VersionReply::Outcome::received && reply.statusCode == 200 && isNewerVersion (reply.body);
}

//==============================================================================
struct UpdateCheck::Shared
{
    std::atomic<bool> cancelled { false };
    std::atomic<bool> pending { true };
    std::atomic<bool> workerDone { false };
    std::function<void (bool)> onResult; // touched on the message thread only
};

namespace
{
// The workers of all checks. A window that closes leaves its worker to wind down by itself; the
// threads are joined here, those that have ended whenever a new check starts, and the rest (told to
// cancel) when the library unloads, so that no worker outlives the code it runs.
class UpdateWorkers
{
public:
    static UpdateWorkers& instance()
    {
        static UpdateWorkers workers;
        return workers;
    }

    ~UpdateWorkers()
    {
        const std::lock_guard<std::mutex> guard (lock);
        for (auto& worker : workers)
            worker.shared->cancelled = true;
        for (auto& worker : workers)
            worker.thread.join();
    }

    bool start (const std::shared_ptr<UpdateCheck::Shared>& shared, VersionRequest request)
    {
        initialiseCurlOnce();
        const std::lock_guard<std::mutex> guard (lock);
        joinEnded();
        try
        {
            workers.push_back (
                { shared, std::thread ([shared, request = std::move (request)] { run (shared, request); }) });
            return true;
        }
        catch (const std::system_error&)
        {
            return false;
        }
    }

private:
    struct Worker
    {
        std::shared_ptr<UpdateCheck::Shared> shared;
        std::thread thread;
    };

    static void run (const std::shared_ptr<UpdateCheck::Shared>& shared, const VersionRequest& request)
    {
        const bool newer = replyNamesNewerVersion (fetchVersionReply (request, shared->cancelled));
        const bool posted = juce::MessageManager::callAsync (
            [shared, newer]
            {
                shared->pending = false;
                if (! shared->cancelled && shared->onResult)
                    shared->onResult (newer);
            });
        if (! posted)
            shared->pending = false;
        shared->workerDone = true;
    }

    // Threads whose work is done end at once, so these joins do not wait.
    void joinEnded()
    {
        const auto ended = std::stable_partition (
            workers.begin(), workers.end(), [] (const Worker& worker) { return ! worker.shared->workerDone.load(); });
        for (auto it = ended; it != workers.end(); ++it)
            it->thread.join();
        workers.erase (ended, workers.end());
    }

    std::mutex lock;
    std::vector<Worker> workers;
};
} // namespace

namespace
{
VersionRequest requestTo (const juce::String& serverBase, const std::string& productIdentifier)
{
    VersionRequest request;
    if (serverBase.trim().isNotEmpty())
        request.url = versionRequestUrl (serverBase.trim(), productIdentifier);
    return request;
}
} // namespace

UpdateCheck::UpdateCheck (const std::string& productIdentifier, const juce::String& serverBase,
                          std::function<void (bool newer)> onResult)
    : UpdateCheck (requestTo (serverBase, productIdentifier), std::move (onResult))
{
}

UpdateCheck::UpdateCheck (VersionRequest request, std::function<void (bool newer)> onResult)
    : shared (std::make_shared<Shared>())
{
    shared->onResult = std::move (onResult);
    if (request.url.isEmpty() || ! UpdateWorkers::instance().start (shared, std::move (request)))
        shared->pending = false;
}

UpdateCheck::~UpdateCheck()
{
    shared->cancelled = true;
}

bool UpdateCheck::isPending() const
{
    return shared->pending.load();
}
