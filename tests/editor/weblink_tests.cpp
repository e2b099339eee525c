#include "EditorRig.h"

#include "editor/browser/PresetPackInfoView.h"
#include "editor/overlays/AboutOverlay.h"
#include "editor/update/MakerSite.h"
#include "editor/update/WebLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace ostrel::test;

namespace
{
// A stand-in for xdg-open, first on the PATH while it lives: each call leaves a file "call.<pid>"
// with the number of arguments on the first line and one argument on each line after it. A few
// hostile addresses try to create files beside it ("ran-..."), which must never appear.
class StandInBrowser
{
public:
    StandInBrowser()
    {
        folder = juce::File::createTempFile ("links");
        folder.getChildFile ("bin").createDirectory();
        const auto script = folder.getChildFile ("bin").getChildFile ("xdg-open");
        script.replaceWithText (
            "#!/bin/sh\nout=\"" + folder.getFullPathName()
                + "/call.$$\"\n"
                  "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                  "mv \"$out.tmp\" \"$out\"\n",
            false, false, "\n");
        script.setExecutePermission (true);

        // A local program that a link must never start.
        localProgram = folder.getChildFile ("program");
        localProgram.replaceWithText ("#!/bin/sh\ntouch '" + folder.getFullPathName() + "/ran-program'\n", false, false,
                                      "\n");
        localProgram.setExecutePermission (true);

        const char* path = std::getenv ("PATH");
        oldPath = path != nullptr ? path : "";
        ::setenv ("PATH", (folder.getChildFile ("bin").getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StandInBrowser()
    {
        ::setenv ("PATH", oldPath.c_str(), 1);
        folder.deleteRecursively();
    }

    juce::String marker (const juce::String& name) const
    {
        return folder.getChildFile ("ran-" + name).getFullPathName();
    }

    juce::StringArray markersFound() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "ran-*"))
            names.add (file.getFileName());
        return names;
    }

    // Each finished call's arguments.
    std::vector<juce::StringArray> calls() const
    {
        std::vector<juce::StringArray> result;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "call.*"))
        {
            if (file.getFileExtension() == ".tmp")
                continue;
            juce::StringArray lines;
            file.readLines (lines);
            lines.removeEmptyStrings (false);
            const int count = lines.isEmpty() ? -1 : lines[0].getIntValue();
            lines.remove (0);
            EXPECT_EQ (count, lines.size()) << "an argument with a line break in it: " << file.getFullPathName();
            result.push_back (lines);
        }
        return result;
    }

    // Waits (with a generous bound, the launcher runs detached) until some call passed `address`.
    bool waitForCallWith (const juce::String& address) const
    {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds (60))
        {
            for (const auto& call : calls())
                if (call.contains (address))
                    return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return false;
    }

    juce::File folder;
    juce::File localProgram;
    std::string oldPath;
};

// Addresses that would run a command, start a local program or open something other than a web
// page, if handed to a shell or passed on as they are.
juce::StringArray hostileAddresses (const StandInBrowser& browser)
{
    return { "https://ostrel.example/$(touch " + browser.marker ("dollar") + ")",
             "https://ostrel.example/`touch " + browser.marker ("backtick") + "`",
             "https://ostrel.example/\" ; touch " + browser.marker ("quote") + " ; \"",
             "https://ostrel.example/'; touch " + browser.marker ("single-quote") + "; '",
             browser.localProgram.getFullPathName(),
             "file://" + browser.localProgram.getFullPathName(),
             "file:///etc/passwd",
             "javascript:alert(1)",
             "ftp://ostrel.example/",
             "mailto:someone@ostrel.example",
             "https://",
             "http:///no-host",
             "https://user@ostrel.example/",
             "https://-oProxyCommand=x/",
             "https://ostrel.example/a\nb",
             "https://ostrel.example/a b" };
}

const juce::String goodAddress = "https://ostrel.example/news?from=plugin&v=2";
} // namespace

// Every link of the window (the maker logo, the about box's link, a preset pack's link) with a
// hostile address: no command runs, and whatever reaches the browser launcher is one argument
// holding an http or https address.
TEST (WebLink, HostileAddressesRunNothingFromAnyLinkOfTheWindow)
{
    StandInBrowser browser;
    EditorRig e (false);
    auto& settings = *e.processor().presets.settingsFile;

    for (const auto& address : hostileAddresses (browser))
    {
        SCOPED_TRACE (address.toStdString());
        ASSERT_TRUE (settings.update ([&] { settings.setValue (MakerSite::homePageKey, address); }));
        e.openEditor();

        e.header().makerLogoButton->onClick();
        e.header().aboutOverlay->link->triggerClick();
        deliverPostedMessages();

        PresetPackInfoView pack;
        pack.setPack ("Pack", 3, "", juce::URL (address), {});
        pack.webLinkButton->onClick();
    }

    // A good address last: once it has arrived, so has anything started before it.
    ASSERT_TRUE (settings.update ([&] { settings.setValue (MakerSite::homePageKey, goodAddress); }));
    e.openEditor();
    e.header().makerLogoButton->onClick();
    ASSERT_TRUE (browser.waitForCallWith (goodAddress));

    EXPECT_TRUE (browser.markersFound().isEmpty()) << browser.markersFound().joinIntoString (", ");
    for (const auto& call : browser.calls())
    {
        ASSERT_EQ (call.size(), 1) << call.joinIntoString (" | ");
        // A hostile home page setting counts as none: the default page opens instead.
        EXPECT_TRUE (call[0] == goodAddress || call[0] == MakerSite::defaultHomePage) << call[0];
    }
}

TEST (WebLink, OnlyWebAddressesWithAHostOpen)
{
    StandInBrowser browser;
    for (const auto& address : hostileAddresses (browser))
    {
        EXPECT_FALSE (WebLink::isOpenable (address)) << address;
        EXPECT_FALSE (WebLink::open (juce::URL (address))) << address;
    }

    for (const juce::String address :
         { "https://ostrel.example", "http://ostrel.example/", "HTTPS://Ostrel.Example:8443/a/b?c=d&e=f#g",
           "http://127.0.0.1:8080/x", "https://[::1]/", "https://ostrel.example/%24%28x%29" })
        EXPECT_TRUE (WebLink::isOpenable (address)) << address;

    // Passed on as one argument, exactly as given.
    EXPECT_TRUE (WebLink::open (juce::URL (goodAddress)));
    ASSERT_TRUE (browser.waitForCallWith (goodAddress));
    ASSERT_EQ (browser.calls().size(), 1u); // the hostile ones started nothing
    EXPECT_EQ (browser.calls()[0], juce::StringArray (goodAddress));
    EXPECT_TRUE (browser.markersFound().isEmpty());
}
