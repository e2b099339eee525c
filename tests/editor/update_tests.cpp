#include "editor_EditorRig.h"

#include "editor/update/MakerSite.h"
#include "editor/update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace ostrel::test;

TEST (UpdateCheck, RepliesComparedAsThreeIntegers)
{
    struct Case { const char* reply; bool newer; };
    const Case cases[] = {
        { "1.0.2", true },   { "1.0.1", false },      { "1.0.0", false },   { "0.9.9", false },
        { "2.0.0", true },   { "1.1.0", true },       { "1.0.10", true },   { "1.0.2\n", true },
        { "1.0.2 beta", true }, { "1_0_2", true },    { "x1.0.2", false },  { "", false },
        { "  1. 0.\n2", true }, { "2", true },        { "1", false },       { "1.0", false },
        { "1.1", true },     { "<html>1.0.2</html>", false }, { "-1.0.2", false }, { "1.-1.5", false },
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
// A one-thread HTTP server on 127.0.0.1 that answers every request with a fixed status and body,
// and remembers the request lines it saw.
class LocalServer : private juce::Thread
{
public:
    LocalServer (int statusCode, juce::String replyBody) : juce::Thread ("update server"), status (statusCode), body (std::move (replyBody))
    {
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
        {
            const int candidate = 40000 + juce::Random::getSystemRandom().nextInt (20000);
            if (listener.createListener (candidate, "127.0.0.1"))
                port = candidate;
        }
        startThread();
    }

    ~LocalServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (2000);
    }

    juce::String base() const { return "http://127.0.0.1:" + juce::String (port); }
    juce::StringArray requests() const
    {
        const juce::ScopedLock lock (requestLock);
        return seen;
    }

    int port = 0;

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                return;

            juce::String request;
            char buffer[1024];
            while (! request.contains ("\r\n\r\n") && client->waitUntilReady (true, 2000) == 1)
            {
                const int n = client->read (buffer, (int) sizeof (buffer), false);
                if (n <= 0)
                    break;
                request += juce::String::fromUTF8 (buffer, n);
            }
            {
                const juce::ScopedLock lock (requestLock);
                seen.add (request.upToFirstOccurrenceOf ("\r\n", false, false));
            }

            const auto utf8 = body.toStdString();
            const juce::String head = "HTTP/1.1 " + juce::String (status) + (status == 200 ? " OK" : " Error")
                                      + "\r\nContent-Type: text/plain\r\nContent-Length: " + juce::String ((int) utf8.size())
                                      + "\r\nConnection: close\r\n\r\n";
            const auto reply = head.toStdString() + utf8;
            client->write (reply.data(), (int) reply.size());
            client->close();
        }
    }

    juce::StreamingSocket listener;
    int status;
    juce::String body;
    juce::CriticalSection requestLock;
    juce::StringArray seen;
};
} // namespace

TEST (UpdateCheck, AsksTheConfiguredServer)
{
    struct Case { int status; const char* body; bool newer; };
    const Case cases[] = { { 200, "1.0.2", true }, { 200, "1.0.1\n", false }, { 200, "", false },
                           // An error page that begins with its status number is no version.
                           { 404, "404 Not Found", false }, { 500, "500", false } };
    for (const auto& c : cases)
    {
        LocalServer server (c.status, c.body);
        ASSERT_NE (server.port, 0);
        EXPECT_EQ (checkForNewerVersion ("zizezaroduvedu", server.base()), c.newer) << c.status << " " << c.body;
        ASSERT_EQ (server.requests().size(), 1);
        EXPECT_EQ (server.requests()[0], "GET /LICENSES/version.php?product_identifier=zizezaroduvedu HTTP/1.1");
    }
}

TEST (UpdateCheck, NoServerConfiguredOrNoneListening)
{
    ScopedTempHome home;
    EXPECT_TRUE (MakerSite::updateServer().isEmpty());
    EXPECT_FALSE (checkForNewerVersion ("zizezaroduvedu"));
    EXPECT_FALSE (checkForNewerVersion ("zizezaroduvedu", ""));

    // A port nobody listens on: refused at once.
    int freePort = 0;
    {
        LocalServer probe (200, "");
        freePort = probe.port;
    }
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (checkForNewerVersion ("zizezaroduvedu", "http://127.0.0.1:" + juce::String (freePort)));
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) updateCheckTimeoutMs + 1000);
}

TEST (UpdateCheck, TheEditorShowsTheNoticeWhenTheConfiguredServerKnowsANewerVersion)
{
    LocalServer server (200, "1.0.2");
    EditorRig e (false);
    auto& settings = *e.processor().presets.settingsFile;
    settings.setValue (MakerSite::updateServerKey, server.base());
    settings.saveIfNeeded();
    EXPECT_EQ (MakerSite::updateServer(), server.base());

    e.openEditor();
    EXPECT_TRUE (e.header().newVersionNotice->isVisible());
    EXPECT_EQ (server.requests().size(), 1);

    settings.removeValue (MakerSite::updateServerKey);
    settings.saveIfNeeded();
    e.openEditor();
    EXPECT_FALSE (e.header().newVersionNotice->isVisible());
    EXPECT_EQ (server.requests().size(), 1); // no server configured: no request
}

TEST (MakerSite, HomePageFromTheSettingsOrTheDefault)
{
    TestProcessorRig rig;
    EXPECT_EQ (MakerSite::homePage().toString (false), MakerSite::defaultHomePage);
    EXPECT_EQ (MakerSite::homePageText(), "ostrel.example");

    auto& settings = *rig.processor().presets.settingsFile;
    settings.setValue (MakerSite::homePageKey, "https://www.ostrel-audio.test/");
    settings.saveIfNeeded();
    EXPECT_EQ (MakerSite::homePage().toString (false), "https://www.ostrel-audio.test/");
    EXPECT_EQ (MakerSite::homePageText(), "www.ostrel-audio.test");
}
