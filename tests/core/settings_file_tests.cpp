// The settings file is the user's to edit (the README points to its "homePage" and "updateServer"),
// and a newer version may have written it: whatever it holds, the processor is built within a
// deadline, no value that is not sound text is used, and a file that cannot be read is left as it
// is.
#include "FavouriteNames.h"
#include "ProgramsAtOnce.h"

#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/SettingsBytes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace
{
struct SettingsCase
{
    const char* what;
    std::string bytes;
    bool readable;        // false: read as no settings and left on disk as it was
    const char* homePage; // what the processor's settings hold for "homePage"
    int favourites;       // presets marked as favourites
};

const char* const homePage = "https://www.ostrel-audio.test/";

std::string many (int keys)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < keys; ++i)
        pairs.emplace_back ("key" + std::to_string (i), "v");
    return ostrel::test::settingsBinary (pairs, true);
}

std::vector<SettingsCase> settingsCases()
{
    using ostrel::test::settingsBinary;
    const std::pair<std::string, std::string> home { "homePage", homePage };
    const std::pair<std::string, std::string> favourite { "favorites", "FACTORY/CHAMPION\n" };
    const auto compressed = settingsBinary ({ home, favourite }, true);

    return {
        // Files an earlier version (the framework's PropertiesFile) writes, in each of its forms.
        { "compressed", compressed, true, homePage, 1 },
        { "plain binary", settingsBinary ({ home, favourite }, false), true, homePage, 1 },
        { "XML",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"homePage\" "
          "val=\"https://www.ostrel-audio.test/\"/>\n  <VALUE name=\"favorites\" val=\"FACTORY/CHAMPION&#10;\"/>\n"
          "</PROPERTIES>\n",
          true, homePage, 1 },
        // The framework's XML parser never returns on these.
        { "processing instruction inside text", "<?xml version=\"1.0\"?>\n<PROPERTIES><?p?>x</PROPERTIES>", true, "",
          0 },
        { "processing instruction beside a value",
          "<PROPERTIES><VALUE name=\"homePage\" val=\"https://www.ostrel-audio.test/\"/><?p?>x</PROPERTIES>", true,
          homePage, 0 },
        { "XML cut short", "<PROPERTIES><VALUE name=\"homePage\" val=\"https://", false, "", 0 },
        // The framework builds strings from these bytes as they are, and what uses them overruns.
        { "overlong UTF-8 in updateServer", settingsBinary ({ home, { "updateServer", "http://a?\xc0\x80" } }, false),
          false, "", 0 },
        { "overlong UTF-8 in updateServer, compressed",
          settingsBinary ({ home, { "updateServer", "http://a?\xc0\x80" } }, true), false, "", 0 },
        { "overlong UTF-8 in favorites", settingsBinary ({ home, { "favorites", "USER/\xc0\x80X" } }, true), false, "",
          0 },
        { "a surrogate in a key", settingsBinary ({ home, { "\xed\xa0\x80", "x" } }, true), false, "", 0 },
        { "a value cut short", compressed.substr (0, compressed.size() / 2), false, "", 0 },
        { "a count of a million", settingsBinary ({ home }, false, 1000000), false, "", 0 },
        // Unbounded, these took seconds (the framework's key insert is linear) and gigabytes.
        { "50,000 keys", many (50000), false, "", 0 },
        { "a value that inflates to 8 MiB",
          settingsBinary ({ home, { "favorites", std::string (8 << 20, 'A') } }, true), false, "", 0 },
    };
}

// Where the parent test leaves each case's home for the child program.
const char* const casesVariable = "OSTREL_SETTINGS_CASES";

juce::File caseHome (const juce::File& cases, std::size_t index)
{
    return cases.getChildFile ("case" + juce::String (static_cast<int> (index)));
}

using ostrel::test::pointHomeAt;
} // namespace

// Run by the test below as a program of its own: builds a processor over each case's settings file.
TEST (SettingsFileChild, BuildsAProcessorOverEachCase)
{
    const char* folder = std::getenv (casesVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "run by SettingsFile.AnyFileBuildsTheProcessorWithinADeadlineAndOnlySoundValuesAreUsed";

    const auto cases = settingsCases();
    ostrel::test::ScopedTempHome restoresTheHome;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        std::printf ("case: %s\n", c.what);
        std::fflush (stdout);
        pointHomeAt (caseHome (juce::File (juce::String::fromUTF8 (folder)), i));

        CompressorProcessor processor;
        EXPECT_EQ (processor.presets.settingsFile->getValue ("homePage"), juce::String (c.homePage));
        EXPECT_EQ (processor.presets.settingsFile->getValue ("updateServer"), "");
        const auto favourites = ostrel::test::favouriteNames (processor);
        EXPECT_EQ (favourites.isEmpty() ? 0 : juce::StringArray::fromTokens (favourites, ",", {}).size(), c.favourites)
            << favourites;
    }
}

// Each file is read by a program of its own with a deadline, so that a construction that never
// returns fails the test instead of holding up the suite.
TEST (SettingsFile, AnyFileBuildsTheProcessorWithinADeadlineAndOnlySoundValuesAreUsed)
{
    ostrel::test::ScopedTempHome home;
    const auto cases = settingsCases();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto file = ostrel::test::settingsFileIn (caseHome (home.home(), i).getChildFile (".config"));
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (caseHome (home.home(), i).getChildFile ("Documents").createDirectory());
        ASSERT_TRUE (file.replaceWithData (cases[i].bytes.data(), cases[i].bytes.size()));
    }

    ::setenv (casesVariable, home.home().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE (child.start (juce::StringArray { program, "--gtest_filter=SettingsFileChild.*" }));
    ::unsetenv (casesVariable);

    // Far more than the sanitizer build needs; without the bounds a single case took minutes.
    const bool finished = child.waitForProcessToFinish (180 * 1000);
    if (! finished)
        child.kill();
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (finished) << "no end within the deadline; the program said:\n" << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        if (cases[i].readable)
            continue;
        SCOPED_TRACE (cases[i].what);
        juce::MemoryBlock after;
        ASSERT_TRUE (
            ostrel::test::settingsFileIn (caseHome (home.home(), i).getChildFile (".config")).loadFileAsData (after));
        EXPECT_TRUE (after == juce::MemoryBlock (cases[i].bytes.data(), cases[i].bytes.size()))
            << "the file it could not read was written over";
    }
}

// Favourites a user marks come back in the next instance, and a file this version could not read
// is replaced only once the user changes a favourite.
TEST (SettingsFile, FavouritesRoundTripAndAnUnreadableFileGivesWayOnlyToAChange)
{
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto unreadable = ostrel::test::settingsBinary ({ { "favorites", "USER/\xc0\x80X" } }, true);
    ASSERT_TRUE (file.replaceWithData (unreadable.data(), unreadable.size()));

    {
        CompressorProcessor processor;
        EXPECT_EQ (ostrel::test::favouriteNames (processor), "");
        processor.presets.saveFavourites(); // nothing changed: nothing written
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, juce::MemoryBlock (unreadable.data(), unreadable.size()));

        PresetEntry* champion = nullptr;
        for (auto* entry : processor.presets.allPresets)
            if (entry->name == "CHAMPION")
                champion = entry;
        ASSERT_NE (champion, nullptr);
        processor.presets.setFavourite (champion, true);
    }

    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "CHAMPION");
}

namespace
{
// True where code outside the settings file can call its write.
template <typename Settings, typename = void>
struct WritableOutsideAnUpdate : std::false_type
{
};
template <typename Settings>
struct WritableOutsideAnUpdate<Settings, std::void_t<decltype (std::declval<Settings&>().saveIfNeeded())>>
    : std::true_type
{
};
} // namespace

// The file is written only by an update, under its lock: a write beside it could put back what
// another process had just stored.
TEST (SettingsFile, OnlyAnUpdateWritesTheFile)
{
    EXPECT_FALSE (WritableOutsideAnUpdate<SettingsFile>::value) << "the write can be called without the lock";
}

namespace
{
// Where the parent test tells each racing program its home, its place and what it stores.
const char* const shareVariable = "OSTREL_SETTINGS_SHARE";
const int keyRounds = 100;

juce::String keyOf (int process, int round)
{
    return "process" + juce::String (process) + "round" + juce::String (round);
}
} // namespace

// Run by the test below as one of several programs at once: stores its share of the favourites
// (the presets at its place, every count-th one) through the plug-in's own path, one per round,
// or its own keys through the bare settings file.
TEST (SettingsFileChild, StoresItsShare)
{
    const char* share = std::getenv (shareVariable);
    if (share == nullptr)
        GTEST_SKIP() << "run by SettingsFile.ProgramsStoringAtOnceKeepEachOthersValues";
    const auto fields = juce::StringArray::fromTokens (juce::String::fromUTF8 (share), "|", {});
    ASSERT_EQ (fields.size(), 4);
    const juce::File home (fields[0]);
    const int index = fields[1].getIntValue(), count = fields[2].getIntValue();

    ostrel::test::ScopedTempHome restoresTheHome;
    pointHomeAt (home);
    if (fields[3] == "favourites")
    {
        CompressorProcessor processor;
        const auto presets = processor.presets.allPresets;
        ASSERT_TRUE (ostrel::test::startTogether (home, index, count)) << "the other programs never came";
        for (auto i = static_cast<std::size_t> (index); i < presets.size(); i += static_cast<std::size_t> (count))
            EXPECT_TRUE (processor.presets.setFavourite (presets[i], true)) << presets[i]->name;
    }
    else
    {
        SettingsFile settings (ostrel::test::settingsFileIn (home.getChildFile (".config")));
        ASSERT_TRUE (ostrel::test::startTogether (home, index, count)) << "the other programs never came";
        for (int round = 0; round < keyRounds; ++round)
            EXPECT_TRUE (settings.update ([&] { settings.setValue (keyOf (index, round), "set"); }));
    }
}

// Two hosts (or a host that runs each plug-in in a process of its own) store into the same
// settings file at once: whatever each stored is there at the end.
TEST (SettingsFile, ProgramsStoringAtOnceKeepEachOthersValues)
{
    struct Race
    {
        const char* what;
        int programs;
    };
    for (const auto& race : { Race { "favourites", 3 }, Race { "favourites", 2 }, Race { "keys", 2 } })
    {
        SCOPED_TRACE (juce::String (race.what) + " by " + juce::String (race.programs) + " programs");
        ostrel::test::ScopedTempHome home;
        ASSERT_TRUE (ostrel::test::settingsFileIn (home.config()).getParentDirectory().createDirectory());

        ostrel::test::runProgramsAtOnce (
            race.programs, shareVariable,
            [&] (int i)
            {
                return home.home().getFullPathName() + "|" + juce::String (i) + "|" + juce::String (race.programs) + "|"
                       + race.what;
            },
            "SettingsFileChild.StoresItsShare");

        if (juce::String (race.what) == "favourites")
        {
            CompressorProcessor after;
            after.presets.loadFavourites();
            juce::StringArray missing;
            for (const auto* entry : after.presets.allPresets)
                if (! entry->isFavourite)
                    missing.add (entry->name);
            EXPECT_EQ (after.presets.allPresets.size(), 19u);
            EXPECT_TRUE (missing.isEmpty()) << missing.size() << " of 19 marks lost: " << missing.joinIntoString (", ");
        }
        else
        {
            SettingsFile::Values values;
            ASSERT_TRUE (SettingsFile::read (ostrel::test::settingsFileIn (home.config()), values));
            int lost = 0;
            for (int i = 0; i < race.programs; ++i)
                for (int round = 0; round < keyRounds; ++round)
                    lost += values.count (keyOf (i, round)) == 0 ? 1 : 0;
            EXPECT_EQ (lost, 0) << "of " << race.programs * keyRounds << " keys";
        }
    }
}

// An update of another process that does not end holds a favourite back for a moment only: the
// click returns, the mark stays shown, and the next save stores it.
TEST (SettingsFile, AStuckUpdateHoldsAFavouriteBackOnlyForAMoment)
{
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    auto& settings = *processor.presets.settingsFile;
    settings.lockWaitMilliseconds = 20;
    juce::MemoryBlock before;
    ASSERT_TRUE (settings.getFile().loadFileAsData (before));

    SettingsFile other (settings.getFile());
    std::promise<void> entered, letGo;
    auto stuck = std::thread (
        [&, until = letGo.get_future()]
        {
            other.update (
                [&]
                {
                    entered.set_value();
                    until.wait();
                });
        });
    entered.get_future().wait();

    auto* champion = ostrel::test::findPreset (processor, "CHAMPION");
    EXPECT_FALSE (processor.presets.setFavourite (champion, true));
    EXPECT_TRUE (champion->isFavourite);
    juce::MemoryBlock during;
    EXPECT_TRUE (settings.getFile().loadFileAsData (during));
    EXPECT_EQ (during, before);
    letGo.set_value();
    stuck.join();

    EXPECT_TRUE (processor.presets.saveFavourites());
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "CHAMPION");
}

// The lock is taken where the settings file's links lead (its folder, and the lock file earlier
// versions lock beside it), and never through a link: a link planted at the lock file's name
// creates nothing where it leads, and two links to one settings file lock the same folder and file.
TEST (SettingsFile, ALinkPlantedAtTheLockCreatesNothingWhereItLeads)
{
    ostrel::test::ScopedTempHome home;
    const auto settings = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    const auto outside = home.home().getChildFile ("outside").getChildFile ("planted");
    ASSERT_TRUE (outside.getParentDirectory().createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (settings.getSiblingFile (settings.getFileName() + ".lock"), true));

    {
        CompressorProcessor processor;
        // The folder's lock serves: the planted link does not keep the star from being stored.
        EXPECT_TRUE (processor.presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true));
    }
    EXPECT_FALSE (outside.exists()) << "the lock's open created a file where the planted link leads";
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "CHAMPION");
}

TEST (SettingsFile, UpdatesThroughTwoLinksToOneFileWaitForEachOther)
{
    ostrel::test::ScopedTempHome home;
    const auto real = home.home().getChildFile ("synced").getChildFile ("real.settings");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    const auto first = home.home().getChildFile ("first").getChildFile ("a.settings");
    const auto second = home.home().getChildFile ("second").getChildFile ("b.settings");
    ASSERT_TRUE (first.getParentDirectory().createDirectory());
    ASSERT_TRUE (second.getParentDirectory().createDirectory());
    ASSERT_TRUE (real.createSymbolicLink (first, true));
    // The second link leads to the first: the whole chain counts.
    ASSERT_TRUE (first.createSymbolicLink (second, true));

    SettingsFile one (first), other (second);
    other.lockWaitMilliseconds = 20;
    std::promise<void> entered, letGo;
    auto holding = std::thread (
        [&, until = letGo.get_future()]
        {
            one.update (
                [&]
                {
                    one.setValue ("one", "set");
                    entered.set_value();
                    until.wait();
                });
        });
    entered.get_future().wait();
    const bool whileHeld = other.update ([&] { other.setValue ("other", "set"); });
    letGo.set_value();
    holding.join();
    EXPECT_FALSE (whileHeld) << "the update through the second link did not wait for the first";

    EXPECT_TRUE (other.update ([&] { other.setValue ("other", "set"); }));
    SettingsFile::Values values;
    ASSERT_TRUE (SettingsFile::read (real, values));
    EXPECT_EQ (values["one"], "set");
    EXPECT_EQ (values["other"], "set");
    EXPECT_TRUE (real.getSiblingFile ("real.settings.lock").existsAsFile());
    EXPECT_FALSE (first.getSiblingFile ("a.settings.lock").exists());
    EXPECT_FALSE (second.getSiblingFile ("b.settings.lock").exists());
}
