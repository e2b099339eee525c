#include "EditorRig.h"

#include "editor/update/MakerSite.h"
#include "editor/update/UpdateCheck.h"
#include "support/SettingsBytes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ostrel::test;

TEST (UpdateCheck, RepliesComparedAsThreeIntegers)
{
    struct Case
    {
        const char* reply;
        bool newer;
    };
    const Case cases[] = {
        { "1.0.2", true },      { "1.0.1", false },  { "1.0.0", false },
        { "0.9.9", false },     { "2.0.0", true },   { "1.1.0", true },
        { "1.0.10", true },     { "1.0.2\n", true }, { "1.0.2 beta", true },
        { "1_0_2", true },      { "x1.0.2", false }, { "", false },
        { "  1. 0.\n2", true }, { "2", true },       { "1", false },
        { "1.0", false },       { "1.1", true },     { "<html>1.0.2</html>", false },
        { "-1.0.2", false },    { "1.-1.5", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.reply), c.newer) << '"' << c.reply << '"';
}

TEST (UpdateCheck, ParsingStopsAtTheFirstMissingNumber)
{
    int version[3] = { 7, 8, 9 };
    parseVersion (version, "3.x.5");
    EXPECT_EQ (version[0], 3);
    EXPECT_EQ (version[1], 0); // no number here: 0, and nothing after it changes
    EXPECT_EQ (version[2], 9);

    int shortVersion[3] = { 7, 8, 9 };
    parseVersion (shortVersion, "4");
    EXPECT_EQ (shortVersion[0], 4);
    EXPECT_EQ (shortVersion[1], 8); // past the end of the text: kept
    EXPECT_EQ (shortVersion[2], 9);
}

TEST (UpdateCheck, RequestAddress)
{
    EXPECT_EQ (versionRequestUrl ("https://updates.example.com/", "zizezaroduvedu").toString (true),
               "https://updates.example.com/LICENSES/version.php?product_identifier=zizezaroduvedu");
}

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// A server on 127.0.0.1 (a port of the system's choosing) that serves one connection after the
// other on a thread of its own, each through the given behaviour, and remembers the request lines.
// Writes never raise SIGPIPE, so a client that hangs up mid-reply only ends that reply.
class LocalServer
{
public:
    using Behaviour = std::function<void (LocalServer& server, int client, const std::string& request)>;

    explicit LocalServer (Behaviour behaviourToUse) : behaviour (std::move (behaviourToUse))
    {
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);
        if (listener >= 0 && ::bind (listener, reinterpret_cast<sockaddr*> (&address), length) == 0
            && ::listen (listener, 16) == 0
            && ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);
        thread = std::thread ([this] { serve(); });
    }

    ~LocalServer()
    {
        stopping = true;
        thread.join();
        ::close (listener);
    }

    juce::String base() const { return "http://127.0.0.1:" + juce::String (port); }
    juce::URL versionUrl() const { return versionRequestUrl (base(), "zizezaroduvedu"); }

    std::vector<std::string> requests()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return seen;
    }

    // Sends all of `text`; false once the client has gone or the server stops.
    bool send (int client, const std::string& text)
    {
        std::size_t sent = 0;
        while (sent < text.size() && ! stopping)
        {
            if (! waitFor (client, POLLOUT))
                continue;
            const auto n = ::send (client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t> (n);
        }
        return sent == text.size();
    }

    // Waits for `seconds` or until the server stops; false when it stops.
    bool pause (double seconds)
    {
        const auto start = Clock::now();
        while (! stopping && secondsSince (start) < seconds)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        return ! stopping;
    }

    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<std::size_t> connections { 0 };

private:
    bool waitFor (int socket, short events)
    {
        pollfd fd { socket, events, 0 };
        return ::poll (&fd, 1, 50) > 0;
    }

    void serve()
    {
        while (! stopping)
        {
            if (! waitFor (listener, POLLIN))
                continue;
            const int client = ::accept (listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++connections;

            std::string request;
            char buffer[1024];
            while (request.find ("\r\n\r\n") == std::string::npos && request.size() < 65536 && ! stopping)
            {
                if (! waitFor (client, POLLIN))
                    continue;
                const auto n = ::recv (client, buffer, sizeof (buffer), 0);
                if (n <= 0)
                    break;
                request.append (buffer, static_cast<std::size_t> (n));
            }
            {
                const std::lock_guard<std::mutex> guard (lock);
                seen.push_back (request.substr (0, request.find ("\r\n")));
            }
            behaviour (*this, client, request);
            ::close (client);
        }
    }

    Behaviour behaviour;
    int listener = -1;
    std::thread thread;
    std::mutex lock;
    std::vector<std::string> seen;
};

std::string httpReply (int status, const std::string& body, const std::string& extraHeaders = {})
{
    return "HTTP/1.1 " + std::to_string (status) + (status == 200 ? " OK" : " Other")
           + "\r\nContent-Type: text/plain\r\n" + "Content-Length: " + std::to_string (body.size()) + "\r\n"
           + extraHeaders + "Connection: close\r\n\r\n" + body;
}

LocalServer::Behaviour replying (int status, std::string body)
{
    return [status, body] (LocalServer& server, int client, const std::string&)
    { server.send (client, httpReply (status, body)); };
}

LocalServer::Behaviour redirectingTo (std::string location)
{
    return [location] (LocalServer& server, int client, const std::string&)
    { server.send (client, httpReply (302, "", "Location: " + location + "\r\n")); };
}

// Accepts and reads the request, then says nothing until the server stops.
void staysSilent (LocalServer& server, int, const std::string&)
{
    server.pause (1.0e9);
}

// A correct reply whose body comes one byte a second: every byte arrives well within any
// time-out between bytes, and the whole takes half a minute.
void trickles (LocalServer& server, int client, const std::string&)
{
    const std::string body = "1.0.2\n" + std::string (24, ' ');
    if (! server.send (client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                   + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n"))
        return;
    for (char c : body)
        if (! server.pause (1.0) || ! server.send (client, std::string (1, c)))
            return;
}

// 300 MB without end of a reply that starts with a newer version.
void sendsWithoutEnd (LocalServer& server, int client, bool declareLength)
{
    const std::size_t total = 300u * 1024u * 1024u;
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    if (declareLength)
        head += "Content-Length: " + std::to_string (total) + "\r\n";
    if (! server.send (client, head + "Connection: close\r\n\r\n"))
        return;
    const std::string chunk = "1.0.2 " + std::string (64 * 1024 - 6, 'x');
    for (std::size_t sent = 0; sent < total; sent += chunk.size())
        if (! server.send (client, chunk))
            return;
}

void sendsGarbage (LocalServer& server, int client, const std::string&)
{
    juce::Random random (12);
    std::string bytes (8192, '\0');
    for (auto& b : bytes)
        b = static_cast<char> (random.nextInt (256));
    server.send (client, bytes);
}

// Raises the flag once the exchange has run for `afterSeconds`.
struct CancelLater
{
    explicit CancelLater (double afterSeconds)
        : thread (
            [this, afterSeconds]
            {
                const auto start = Clock::now();
                while (! done && secondsSince (start) < afterSeconds)
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                flag = true;
            })
    {
    }
    ~CancelLater()
    {
        done = true;
        thread.join();
    }
    std::atomic<bool> flag { false };
    std::atomic<bool> done { false };
    std::thread thread;
};

// Runs the message loop until `condition` holds or `seconds` have passed.
bool dispatchUntil (const std::function<bool()>& condition, double seconds)
{
    const auto start = Clock::now();
    while (! condition() && secondsSince (start) < seconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return condition();
}

const std::atomic<bool> neverCancelled { false };

VersionReply fetch (const juce::URL& url, int deadlineMs = updateCheckDeadlineMs)
{
    VersionRequest request;
    request.url = url;
    request.deadlineMs = deadlineMs;
    return fetchVersionReply (request, neverCancelled);
}
} // namespace

TEST (UpdateCheck, AsksTheServerAndReadsOnlyASuccessfulReply)
{
    struct Case
    {
        int status;
        const char* body;
        bool newer;
    };
    const Case cases[] = { { 200, "1.0.2", true },
                           { 200, "1.0.1\n", false },
                           { 200, "", false },
                           // An error page that begins with its status number is no version.
                           { 404, "404 Not Found", false },
                           { 500, "500", false } };
    for (const auto& c : cases)
    {
        LocalServer server (replying (c.status, c.body));
        ASSERT_NE (server.port, 0);
        const auto reply = fetch (server.versionUrl());
        EXPECT_EQ (reply.outcome, VersionReply::Outcome::received) << c.status << " " << c.body;
        EXPECT_EQ (reply.statusCode, c.status);
        EXPECT_EQ (replyNamesNewerVersion (reply), c.newer) << c.status << " " << c.body;
        ASSERT_EQ (server.requests().size(), 1u);
        EXPECT_EQ (server.requests()[0], "GET /LICENSES/version.php?product_identifier=zizezaroduvedu HTTP/1.1");
    }
}

// Servers that stall, trickle, flood, talk nonsense or point elsewhere: each exchange ends by the
// deadline with no newer version, and never holds more than the cap.
TEST (UpdateCheck, HostileServersEndWithinTheDeadlineAndTheCap)
{
    LocalServer newer (replying (200, "1.0.2"));
    LocalServer redirectsToNewer (redirectingTo (newer.versionUrl().toString (true).toStdString()));

    struct Case
    {
        const char* name;
        LocalServer::Behaviour behaviour;
        VersionReply::Outcome outcome;
        bool newer;
    };
    const Case cases[] = {
        { "silent", staysSilent, VersionReply::Outcome::failed, false },
        { "trickling", trickles, VersionReply::Outcome::failed, false },
        { "huge with its length", [] (LocalServer& s, int c, const std::string&) { sendsWithoutEnd (s, c, true); },
          VersionReply::Outcome::tooLarge, false },
        { "huge without a length", [] (LocalServer& s, int c, const std::string&) { sendsWithoutEnd (s, c, false); },
          VersionReply::Outcome::tooLarge, false },
        { "garbage", sendsGarbage, VersionReply::Outcome::failed, false },
        { "redirecting to itself", nullptr, VersionReply::Outcome::failed, false },
        { "redirecting to a file", redirectingTo ("file:///etc/passwd"), VersionReply::Outcome::failed, false },
        { "redirecting to another scheme", redirectingTo ("ftp://127.0.0.1/version"), VersionReply::Outcome::failed,
          false },
        { "redirecting to a newer version", redirectingTo (redirectsToNewer.versionUrl().toString (true).toStdString()),
          VersionReply::Outcome::received, true },
    };

    for (const auto& c : cases)
    {
        std::atomic<int> selfPort { 0 };
        LocalServer server (c.behaviour != nullptr
                                ? c.behaviour
                                : LocalServer::Behaviour (
                                    [&selfPort] (LocalServer& s, int client, const std::string&)
                                    {
                                        s.send (client,
                                                httpReply (302, "",
                                                           "Location: http://127.0.0.1:"
                                                               + std::to_string (selfPort.load()) + "/again\r\n"));
                                    }));
        selfPort = server.port;

        const auto start = Clock::now();
        // Servers that never finish get a short deadline to keep the suite quick; the others the
        // real one, ample for a loaded machine.
        const bool finishes = c.outcome == VersionReply::Outcome::received;
        const auto reply = fetch (server.versionUrl(), finishes ? updateCheckDeadlineMs : 2000);
        const auto seconds = secondsSince (start);

        EXPECT_EQ (reply.outcome, c.outcome) << c.name << ": curl status " << reply.statusCode;
        EXPECT_EQ (replyNamesNewerVersion (reply), c.newer) << c.name;
        EXPECT_LE (reply.body.size(), maxUpdateReplyBytes) << c.name;
        // The trickling reply would take half a minute and the silent one never ends.
        EXPECT_LT (seconds, 30.0) << c.name;
        EXPECT_LE (server.connections.load(), 6u) << c.name; // the first request and 5 redirects at most
    }
}

TEST (UpdateCheck, RefusedConnectionOrNoAddressFails)
{
    int freePort = 0;
    {
        LocalServer probe (replying (200, ""));
        freePort = probe.port;
    }
    EXPECT_EQ (fetch (versionRequestUrl ("http://127.0.0.1:" + juce::String (freePort), "zizezaroduvedu")).outcome,
               VersionReply::Outcome::failed);
    EXPECT_EQ (fetch (juce::URL ("file:///etc/passwd")).outcome, VersionReply::Outcome::failed);
    EXPECT_EQ (fetch (juce::URL ("not a web address")).outcome, VersionReply::Outcome::failed);
}

TEST (UpdateCheck, RaisingTheCancelFlagEndsAStalledExchange)
{
    LocalServer server (staysSilent);
    VersionRequest request;
    request.url = server.versionUrl();
    request.deadlineMs = 600000;

    CancelLater cancel (0.5);
    const auto start = Clock::now();
    EXPECT_EQ (fetchVersionReply (request, cancel.flag).outcome, VersionReply::Outcome::cancelled);
    EXPECT_LT (secondsSince (start), 60.0); // far below the ten-minute deadline
}

// An https server with a certificate of its own (openssl's test server), trusted through the
// request's certificate file; without it the unverified server is refused.
TEST (UpdateCheck, SpeaksHttpsAndVerifiesTheServer)
{
    const auto openssl = juce::File ("/usr/bin/openssl");
    ASSERT_TRUE (openssl.existsAsFile()) << "openssl is installed by scripts/setup.sh";

    const auto folder = juce::File::createTempFile ("https-update");
    ASSERT_TRUE (folder.createDirectory());
    const auto cleanUp = [&folder] { folder.deleteRecursively(); };
    const auto key = folder.getChildFile ("key.pem").getFullPathName();
    const auto cert = folder.getChildFile ("cert.pem").getFullPathName();

    juce::ChildProcess makeCert;
    ASSERT_TRUE (makeCert.start (juce::StringArray {
        openssl.getFullPathName(), "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-addext",
        "subjectAltName=IP:127.0.0.1", "-days", "2", "-keyout", key, "-out", cert }));
    makeCert.waitForProcessToFinish (60000);
    ASSERT_TRUE (juce::File (cert).existsAsFile());

    // The test server serves files below its working folder, the query string included in the name.
    const auto served = folder.getChildFile ("LICENSES").getChildFile ("version.php?product_identifier=zizezaroduvedu");
    ASSERT_TRUE (served.create().wasOk());
    ASSERT_TRUE (served.replaceWithText ("1.0.2\n"));

    int port = 0;
    {
        LocalServer probe (replying (200, ""));
        port = probe.port;
    }
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess server;
    const bool started =
        server.start (juce::StringArray { openssl.getFullPathName(), "s_server", "-quiet", "-WWW", "-accept",
                                          "127.0.0.1:" + juce::String (port), "-cert", cert, "-key", key },
                      0);
    previous.setAsCurrentWorkingDirectory();
    ASSERT_TRUE (started);
    // The server runs until killed, also when an assertion below ends the test early.
    const std::unique_ptr<juce::ChildProcess, std::function<void (juce::ChildProcess*)>> stopServer (
        &server,
        [cleanUp] (juce::ChildProcess* process)
        {
            process->kill();
            cleanUp();
        });

    VersionRequest request;
    request.url = versionRequestUrl ("https://127.0.0.1:" + juce::String (port), "zizezaroduvedu");
    request.certificateAuthorityFile = cert.toStdString();

    // The server needs a moment to listen; a refused connection fails at once, so ask again.
    VersionReply reply;
    for (int attempt = 0; attempt < 100 && reply.outcome != VersionReply::Outcome::received; ++attempt)
    {
        reply = fetchVersionReply (request, neverCancelled);
        if (reply.outcome != VersionReply::Outcome::received)
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
    }
    EXPECT_EQ (reply.outcome, VersionReply::Outcome::received);
    EXPECT_EQ (reply.body, "1.0.2\r\n"); // the test server sends text with its own line ends
    EXPECT_TRUE (replyNamesNewerVersion (reply));

    request.certificateAuthorityFile.clear();
    EXPECT_EQ (fetchVersionReply (request, neverCancelled).outcome, VersionReply::Outcome::failed);
}

TEST (UpdateCheck, NoServerConfiguredMakesNoRequest)
{
    ScopedTempHome home;
    EXPECT_TRUE (MakerSite::updateServer().isEmpty());
    bool reported = false;
    UpdateCheck check ("zizezaroduvedu", "", [&reported] (bool) { reported = true; });
    EXPECT_FALSE (check.isPending());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (reported);
}

// The editor opens without waiting for the server and shows the notice when the result arrives.
TEST (UpdateCheck, TheEditorShowsTheNoticeWhenTheCheckReportsANewerVersion)
{
    LocalServer server (replying (200, "1.0.2"));
    EditorRig e (false);
    auto& settings = *e.processor().presets.settingsFile;
    ASSERT_TRUE (settings.update ([&] { settings.setValue (MakerSite::updateServerKey, server.base()); }));
    EXPECT_EQ (MakerSite::updateServer(), server.base());

    e.openEditor();
    // Nothing is shown before the message loop delivers the result.
    EXPECT_FALSE (e.header().newVersionNotice->isVisible());
    EXPECT_TRUE (dispatchUntil ([&e] { return e.header().newVersionNotice->isVisible(); }, 60.0));
    EXPECT_FALSE (e.header().updateCheck->isPending());
    EXPECT_EQ (server.requests().size(), 1u);

    ASSERT_TRUE (settings.update ([&] { settings.removeValue (MakerSite::updateServerKey); }));
    e.openEditor();
    EXPECT_FALSE (e.header().updateCheck->isPending());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (e.header().newVersionNotice->isVisible());
    EXPECT_EQ (server.requests().size(), 1u); // no server configured: no request
}

// A server that holds the exchange (a byte a second, for half a minute) neither delays the window's
// opening nor its closing.
TEST (UpdateCheck, AStalledServerHoldsUpNeitherOpeningNorClosingTheEditor)
{
    LocalServer server (trickles);
    EditorRig e (false);
    auto& settings = *e.processor().presets.settingsFile;
    ASSERT_TRUE (settings.update ([&] { settings.setValue (MakerSite::updateServerKey, server.base()); }));

    // Waiting for the reply would take half a minute.
    auto start = Clock::now();
    e.openEditor();
    EXPECT_LT (secondsSince (start), 15.0);
    EXPECT_TRUE (e.header().updateCheck->isPending());
    EXPECT_FALSE (e.header().newVersionNotice->isVisible());

    // Close while the server is still trickling: nothing waits for it, not even for the deadline.
    ASSERT_TRUE (dispatchUntil ([&server] { return server.connections.load() > 0; }, 30.0));
    start = Clock::now();
    e.closeEditor();
    EXPECT_LT (secondsSince (start), updateCheckDeadlineMs / 1000.0);

    // The abandoned check posts nothing that reaches the closed window.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

TEST (MakerSite, HomePageFromTheSettingsOrTheDefault)
{
    TestProcessorRig rig;
    EXPECT_EQ (MakerSite::homePage().toString (false), MakerSite::defaultHomePage);
    EXPECT_EQ (MakerSite::homePageText(), "ostrel.example");

    auto& settings = *rig.processor().presets.settingsFile;
    ASSERT_TRUE (
        settings.update ([&] { settings.setValue (MakerSite::homePageKey, "https://www.ostrel-audio.test/"); }));
    EXPECT_EQ (MakerSite::homePage().toString (false), "https://www.ostrel-audio.test/");
    EXPECT_EQ (MakerSite::homePageText(), "www.ostrel-audio.test");

    // Anything but a web address falls back to the default.
    ASSERT_TRUE (settings.update ([&] { settings.setValue (MakerSite::homePageKey, "/usr/bin/xterm"); }));
    EXPECT_EQ (MakerSite::homePage().toString (false), MakerSite::defaultHomePage);
}

// The settings file is read as the processor reads it: a value that is not sound UTF-8 (an overlong
// form here, on which the framework's address parser wrote past its buffer when the editor opened)
// leaves the file holding no settings, so no update check is made and the home page is the default.
TEST (MakerSite, SettingsThatAreNotSoundTextAreNotUsed)
{
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    for (const bool compressed : { false, true })
    {
        const auto bytes = ostrel::test::settingsBinary (
            { { "homePage", "https://www.ostrel-audio.test/" }, { "updateServer", "http://a?\xc0\x80" } }, compressed);
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_EQ (MakerSite::updateServer(), "");
        EXPECT_EQ (MakerSite::homePage().toString (false), MakerSite::defaultHomePage);
    }
}
