// A settings file that is there but cannot be read at that moment (the host is out of descriptors
// or memory, the disk reports an error, the file may not be read) is not a file without settings:
// nothing is written over it, a star clicked meanwhile stays shown and counts as not stored, and
// the next save that can read the file stores it beside everything the file held.
#include "FavouriteNames.h"
#include "FileFaults.h"
#include "FullDisk.h"

#include "core/presets/SettingsFile.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/SettingsBytes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace
{
using ostrel::test::bytesOf;

const char* const unreadableHomePage = "https://www.ostrel-audio.test/";
const char* const unreadableUpdateServer = "https://update.ostrel-audio.test/";
const char* const fiveFavourites = "BASIC,BEHIND,CHAMPION,LEVELER,LIMIT";
const char* const sixFavourites = "BASIC,BEHIND,CHAMPION,ENHANCER,LEVELER,LIMIT";

// The user's file: the maker's addresses and five favourites, without the name this version adds
// to a file it has read.
std::string fiveFavouritesFile()
{
    return ostrel::test::settingsBinary (
        { { "homePage", unreadableHomePage },
          { "updateServer", unreadableUpdateServer },
          { "favorites", "FACTORY/BASIC\nFACTORY/BEHIND\nFACTORY/CHAMPION\nFACTORY/LEVELER\nFACTORY/LIMIT\n" } },
        true);
}

// What the file holds once it can be read again: everything it held, and the marks given.
void expectEverythingKept (const juce::File& settings, const juce::String& favourites)
{
    SettingsFile::Values values;
    ASSERT_TRUE (SettingsFile::read (settings, values));
    EXPECT_EQ (values["homePage"], unreadableHomePage);
    EXPECT_EQ (values["updateServer"], unreadableUpdateServer);
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), favourites);
}

class UnreadableSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.replaceWithData (original.data(), original.size()));
    }

    ostrel::test::ScopedTempHome home;
    const juce::File settings = ostrel::test::settingsFileIn (home.config());
    const std::string original = fiveFavouritesFile();
    const juce::MemoryBlock originalBytes { original.data(), original.size() };
};

struct ReadFailure
{
    const char* what;
    int error;
    bool atRead; // the open succeeds and the read fails
};

void PrintTo (const ReadFailure& c, std::ostream* os)
{
    *os << c.what;
}

class EachReadFailure : public UnreadableSettings, public ::testing::WithParamInterface<ReadFailure>
{
};

TEST_P (EachReadFailure, LeavesTheFileAsItWasAndTheStarShownUntilARead)
{
    const auto& c = GetParam();
    {
        CompressorProcessor processor;
        auto& presets = processor.presets;
        ASSERT_EQ (ostrel::test::favouriteNames (processor), fiveFavourites);
        // (The processor has added its name to the file it read.)
        const auto builtBytes = bytesOf (settings);
        {
            const ostrel::test::ReadFault fault (c.error, c.atRead);
            EXPECT_FALSE (presets.setFavourite (ostrel::test::findPreset (processor, "ENHANCER"), true));
            EXPECT_EQ (ostrel::test::shownFavouriteNames (processor), sixFavourites);
            // Opening the browser meanwhile reads nothing: the marks stay as shown.
            EXPECT_EQ (ostrel::test::favouriteNames (processor), sixFavourites);
            EXPECT_TRUE (presets.hasUnstoredFavourites());
            EXPECT_EQ (presets.settingsFile->getValue ("homePage"), unreadableHomePage);

            bool changeRan = false;
            EXPECT_FALSE (presets.settingsFile->update (
                [&]
                {
                    changeRan = true;
                    presets.settingsFile->setValue ("homePage", "https://elsewhere.test/");
                }));
            EXPECT_FALSE (changeRan) << "a change was made to values that were not read";
            // Nor is a value set beside the update written by it.
            presets.settingsFile->setValue ("homePage", "https://elsewhere.test/");
            EXPECT_FALSE (presets.settingsFile->update ([] {})) << "values that were not read were written";
        }
        EXPECT_TRUE (bytesOf (settings) == builtBytes) << "the file that could not be read was written over";

        // The next save that can read the file stores the mark beside all it held.
        EXPECT_TRUE (presets.saveFavourites());
        EXPECT_FALSE (presets.hasUnstoredFavourites());
    }
    expectEverythingKept (settings, sixFavourites);
}

// A processor built while the file cannot be read does not write it either (it would add its name
// to an empty file), and stores a star once the file reads again.
TEST_P (EachReadFailure, BuildingAProcessorLeavesTheFileAsItWas)
{
    const auto& c = GetParam();
    std::unique_ptr<CompressorProcessor> processor;
    {
        const ostrel::test::ReadFault fault (c.error, c.atRead);
        processor = std::make_unique<CompressorProcessor>();
        EXPECT_EQ (ostrel::test::favouriteNames (*processor), "");
        EXPECT_FALSE (processor->presets.setFavourite (ostrel::test::findPreset (*processor, "ENHANCER"), true));
        processor->presets.saveFavourites();
    }
    EXPECT_TRUE (bytesOf (settings) == originalBytes) << "the file that could not be read was written over";
    EXPECT_TRUE (processor->presets.saveFavourites());
    processor.reset();
    expectEverythingKept (settings, sixFavourites);
}

// A star the full disk kept from being stored stays when the browser opens while the file cannot
// be read: what a failed read leaves in memory (the values the failed write set) is not what the
// file holds, so it neither hides the star nor counts it as stored.
TEST_P (EachReadFailure, AStarNotStoredStaysThroughABrowserOpenedWhileTheFileCannotBeRead)
{
    const auto& c = GetParam();
    {
        CompressorProcessor processor;
        auto& presets = processor.presets;
        ASSERT_EQ (ostrel::test::favouriteNames (processor), fiveFavourites);
        {
            const ostrel::test::FullDisk full (0);
            EXPECT_FALSE (presets.setFavourite (ostrel::test::findPreset (processor, "ENHANCER"), true));
        }
        {
            const ostrel::test::ReadFault fault (c.error, c.atRead);
            EXPECT_EQ (ostrel::test::favouriteNames (processor), sixFavourites);
            EXPECT_TRUE (presets.hasUnstoredFavourites());
        }
        EXPECT_TRUE (presets.setFavourite (ostrel::test::findPreset (processor, "SUPERCHARGER"), true));
        EXPECT_FALSE (presets.hasUnstoredFavourites());
    }
    expectEverythingKept (settings, juce::String (sixFavourites) + ",SUPERCHARGER");
}

INSTANTIATE_TEST_SUITE_P (UnreadableSettings, EachReadFailure,
                          ::testing::Values (ReadFailure { "EMFILE at the open", EMFILE, false },
                                             ReadFailure { "ENFILE at the open", ENFILE, false },
                                             ReadFailure { "EACCES at the open", EACCES, false },
                                             ReadFailure { "ENOMEM at the open", ENOMEM, false },
                                             ReadFailure { "EIO at the open", EIO, false },
                                             ReadFailure { "EIO at the read", EIO, true },
                                             ReadFailure { "ENOMEM at the read", ENOMEM, true }),
                          [] (const auto& test)
                          { return juce::String (test.param.what).replaceCharacter (' ', '_').toStdString(); });

// The same with a file the process may not read (mode 0, for a user or for root without its right
// to pass over modes): the file itself refuses the open.
TEST_F (UnreadableSettings, AFileThatMayNotBeReadIsLeftAsItWas)
{
    {
        CompressorProcessor processor;
        ASSERT_EQ (ostrel::test::favouriteNames (processor), fiveFavourites);
        const auto builtBytes = bytesOf (settings);
        ASSERT_EQ (::chmod (settings.getFullPathName().toRawUTF8(), 0), 0);
        {
            const ostrel::test::ModesHold modes;
            EXPECT_FALSE (processor.presets.setFavourite (ostrel::test::findPreset (processor, "ENHANCER"), true));
            EXPECT_EQ (ostrel::test::favouriteNames (processor), sixFavourites);
        }
        EXPECT_TRUE (bytesOf (settings) == builtBytes) << "the file that could not be read was written over";
        ASSERT_EQ (::chmod (settings.getFullPathName().toRawUTF8(), 0644), 0);
        EXPECT_TRUE (processor.presets.saveFavourites());
    }
    expectEverythingKept (settings, sixFavourites);
}

// A host out of descriptors, for real: a child process of the test whose every open fails.
TEST_F (UnreadableSettings, AHostOutOfDescriptorsLeavesTheFileAsItWas)
{
    {
        CompressorProcessor processor;
        auto& presets = processor.presets;
        ASSERT_EQ (ostrel::test::favouriteNames (processor), fiveFavourites);
        const auto builtBytes = bytesOf (settings);
        const auto said = ostrel::test::inChildOutOfDescriptors (
            [&] (const std::function<void()>& giveBack)
            {
                std::string wrong;
                if (presets.setFavourite (ostrel::test::findPreset (processor, "ENHANCER"), true))
                    wrong += "the star counted as stored; ";
                if (const auto shown = ostrel::test::shownFavouriteNames (processor); shown != sixFavourites)
                    wrong += "shown as favourites: " + shown.toStdString() + "; ";
                if (! presets.hasUnstoredFavourites())
                    wrong += "no mark counts as not stored; ";
                giveBack();
                if (bytesOf (settings) != builtBytes)
                    wrong += "the file was written over; ";
                if (! presets.saveFavourites())
                    wrong += "the save with descriptors back failed; ";
                return wrong;
            });
        EXPECT_EQ (said, "");
    }
    expectEverythingKept (settings, sixFavourites);
}

// A file read whole that is not a settings file keeps what the README says: it counts as no
// settings and is written over only once a favourite changes.
TEST_F (UnreadableSettings, AFileReadButNotSettingsGivesWayToAStar)
{
    const std::string notSettings = "<PROPERTIES><VALUE name=\"homePage\" val=\"https://";
    ASSERT_TRUE (settings.replaceWithData (notSettings.data(), notSettings.size()));
    CompressorProcessor processor;
    EXPECT_EQ (processor.presets.settingsFile->lastRead(), SettingsFile::ReadResult::notSettings);
    EXPECT_EQ (ostrel::test::favouriteNames (processor), "");
    EXPECT_EQ (bytesOf (settings), juce::MemoryBlock (notSettings.data(), notSettings.size()));
    EXPECT_TRUE (processor.presets.setFavourite (ostrel::test::findPreset (processor, "ENHANCER"), true));
    EXPECT_EQ (ostrel::test::favouriteNames (processor), "ENHANCER");
}

// A user preset that could not be read when the folder was scanned is not listed, but it is still
// there: saving under its name asks first, and its star comes back (and stays stored) once a scan
// reads it again.
TEST_F (UnreadableSettings, AUserPresetThatCouldNotBeReadKeepsItsFileAndItsStar)
{
    CompressorProcessor processor;
    auto& presets = processor.presets;
    ASSERT_TRUE (presets.savePreset ("Mine", {}).saved);
    ASSERT_TRUE (presets.setFavourite (ostrel::test::findPreset (processor, "MINE"), true));
    const auto file = ostrel::test::findPreset (processor, "MINE")->file;
    const auto before = bytesOf (file);

    {
        const ostrel::test::ReadFault fault (EIO, true);
        presets.scanUserPresets();
        EXPECT_EQ (ostrel::test::findPreset (processor, "MINE"), nullptr);
    }
    EXPECT_TRUE (presets.wouldOverwrite ("Mine"));
    EXPECT_EQ (presets.userPresetFile ("Mine"), file);
    EXPECT_TRUE (bytesOf (file) == before);

    presets.scanUserPresets();
    auto* mine = ostrel::test::findPreset (processor, "MINE");
    ASSERT_NE (mine, nullptr);
    EXPECT_TRUE (mine->isFavourite) << "the star of a preset the scan could not read was dropped";
    EXPECT_TRUE (presets.setFavourite (ostrel::test::findPreset (processor, "ENHANCER"), true));
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), juce::String (sixFavourites) + ",MINE");
}
} // namespace
