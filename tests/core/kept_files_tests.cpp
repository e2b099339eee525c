// What the user keeps (the settings file with their favourites and whatever a newer version wrote
// there, their presets) is either replaced whole or left exactly as it was: on a full disk, a
// write that fails leaves the old file byte for byte and the caller is told; a file that is a link
// or has a mode of its own stays so.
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
#include <unistd.h>

namespace
{
using ostrel::test::bytesOf;

// Files a failed write may have left behind beside the one it was meant to replace: anything but
// settings, their lock and presets.
int leftovers (const juce::File& folder)
{
    int found = 0;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (! file.getFileName().endsWith (".settings") && ! file.getFileName().endsWith (".settings.lock")
            && ! file.getFileName().endsWith (".zelvk"))
            ++found;
    return found;
}

const char* const homePage = "https://www.ostrel-audio.test/";

// A settings file of about 20 KB as a user's machine has it: the maker's addresses, a favourite,
// and a large value that a newer version wrote (random text, so that it does not compress).
std::string usersSettings()
{
    juce::Random random (20270);
    std::string newer;
    for (int i = 0; i < 24000; ++i)
        newer += static_cast<char> (' ' + random.nextInt (95));
    return ostrel::test::settingsBinary ({ { "appName", "Ostrel Compressor" },
                                           { "homePage", homePage },
                                           { "updateServer", "https://update.ostrel-audio.test/" },
                                           { "favorites", "FACTORY/BASIC\n" },
                                           { "newerVersionState", newer } },
                                         true);
}

TEST (KeptFiles, AFavouriteThatCannotBeStoredLeavesTheSettingsFileAsItWasAndStaysShownUntilItIsStored)
{
    const auto original = usersSettings();
    ASSERT_GT (original.size(), 20000u);
    const juce::MemoryBlock originalBytes (original.data(), original.size());

    // Room for nothing, for a page, and for most but not all of the file.
    for (const rlim_t room : { rlim_t (0), rlim_t (4096), rlim_t (16384) })
    {
        SCOPED_TRACE ("room for " + std::to_string (room) + " bytes");
        ostrel::test::ScopedTempHome home;
        const auto settings = ostrel::test::settingsFileIn (home.config());
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.replaceWithData (original.data(), original.size()));

        {
            CompressorProcessor processor;
            auto& presets = processor.presets;
            ASSERT_EQ (ostrel::test::favouriteNames (processor), "BASIC");
            {
                const ostrel::test::FullDisk full (room);
                // Each star click keeps the marks shown before it.
                EXPECT_FALSE (presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true));
                EXPECT_FALSE (presets.setFavourite (ostrel::test::findPreset (processor, "LIMIT"), true));
                EXPECT_FALSE (presets.setFavourite (ostrel::test::findPreset (processor, "BASIC"), false));
                // Opening the browser rereads the file; the marks not stored stay as they are.
                EXPECT_EQ (ostrel::test::favouriteNames (processor), "CHAMPION,LIMIT");
                EXPECT_TRUE (presets.hasUnstoredFavourites());
            }
            EXPECT_TRUE (bytesOf (settings) == originalBytes) << "the settings file was written over";
            EXPECT_EQ (leftovers (settings.getParentDirectory()), 0);

            {
                CompressorProcessor meanwhile;
                EXPECT_EQ (ostrel::test::favouriteNames (meanwhile), "BASIC");
            }

            // With room again, the next click stores every mark shown.
            EXPECT_TRUE (presets.setFavourite (ostrel::test::findPreset (processor, "BEHIND"), true));
            EXPECT_FALSE (presets.hasUnstoredFavourites());
        }

        CompressorProcessor next;
        EXPECT_EQ (ostrel::test::favouriteNames (next), "BEHIND,CHAMPION,LIMIT");
        SettingsFile::Values values;
        ASSERT_TRUE (SettingsFile::read (settings, values));
        EXPECT_EQ (values["homePage"], homePage);
        EXPECT_EQ (values["updateServer"], "https://update.ostrel-audio.test/");
        EXPECT_EQ (values["appName"], "Ostrel Compressor");
        EXPECT_EQ (values["newerVersionState"].getNumBytesAsUTF8(), 24000u);
    }
}

TEST (KeptFiles, MarksNotStoredWhileThePlugInRanAreStoredWhenItCloses)
{
    ostrel::test::ScopedTempHome home;
    {
        CompressorProcessor processor;
        const ostrel::test::FullDisk full (0);
        EXPECT_FALSE (processor.presets.setFavourite (ostrel::test::findPreset (processor, "LIMIT"), true));
    }
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "LIMIT");
}

// Stars clicked back and forth while nothing can be stored: what counts as not stored is where the
// marks shown differ from the file, not every click since the last save that succeeded.
struct SetBackCase
{
    const char* what;
    const char* stored;                               // the favourites stored at the start
    std::vector<std::pair<const char*, bool>> clicks; // on a full disk
    const char* shown;                                // after the clicks, the browser opened again
    const char* kept;                                 // once stored with BEHIND added
};

void PrintTo (const SetBackCase& c, std::ostream* os)
{
    *os << c.what;
}

class StarsSetBack : public ::testing::TestWithParam<std::tuple<SetBackCase, bool>>
{
};

TEST_P (StarsSetBack, AreStoredAsTheyAreShown)
{
    const auto& [c, byClosing] = GetParam();
    ostrel::test::ScopedTempHome home;
    const auto settings = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    std::string lines;
    for (const auto& name : juce::StringArray::fromTokens (c.stored, ",", {}))
        lines += "FACTORY/" + name.toStdString() + "\n";
    const auto bytes = ostrel::test::settingsBinary ({ { "favorites", lines } }, true);
    ASSERT_TRUE (settings.replaceWithData (bytes.data(), bytes.size()));
    {
        CompressorProcessor processor;
        auto& presets = processor.presets;
        ASSERT_EQ (ostrel::test::favouriteNames (processor), c.stored);
        {
            const ostrel::test::FullDisk full (0);
            for (const auto& [name, mark] : c.clicks)
                EXPECT_FALSE (presets.setFavourite (ostrel::test::findPreset (processor, name), mark)) << name;
            EXPECT_EQ (ostrel::test::favouriteNames (processor), c.shown);
        }
        // Else the last try when the plug-in closes stores the marks shown.
        if (! byClosing)
        {
            EXPECT_TRUE (presets.setFavourite (ostrel::test::findPreset (processor, "BEHIND"), true));
        }
    }
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), byClosing ? juce::String (c.shown) : juce::String (c.kept));
}

INSTANTIATE_TEST_SUITE_P (
    KeptFiles, StarsSetBack,
    ::testing::Combine (::testing::Values (SetBackCase { "a star taken off again",
                                                         "",
                                                         { { "LIMIT", true }, { "BASIC", true }, { "LIMIT", false } },
                                                         "BASIC",
                                                         "BASIC,BEHIND" },
                                           SetBackCase {
                                               "a stored star put back",
                                               "BASIC",
                                               { { "BASIC", false }, { "CHAMPION", true }, { "BASIC", true } },
                                               "BASIC,CHAMPION",
                                               "BASIC,BEHIND,CHAMPION" }),
                        ::testing::Bool()),
    [] (const auto& test)
    {
        return juce::String (std::get<0> (test.param).what).replaceCharacter (' ', '_').toStdString()
               + (std::get<1> (test.param) ? "_stored_when_the_plug_in_closes" : "_stored_by_the_next_star");
    });

TEST (KeptFiles, APresetThatCannotBeWrittenLeavesItsFileAsItWasAndSaysWhy)
{
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    auto& presets = processor.presets;
    ASSERT_TRUE (presets.savePreset ("Mine", {}).saved);
    const auto file = ostrel::test::findPreset (processor, "MINE")->file;
    const auto before = bytesOf (file);
    ASSERT_GT (before.getSize(), 1000u);

    auto* threshold = processor.parameterState.getParameter ("Threshold");
    threshold->setValueNotifyingHost (0.25f);
    for (const rlim_t room : { rlim_t (0), rlim_t (before.getSize() / 2), rlim_t (before.getSize() - 1) })
    {
        SCOPED_TRACE ("room for " + std::to_string (room) + " bytes");
        PresetStore::SaveResult over, added;
        {
            const ostrel::test::FullDisk full (room);
            over = presets.savePreset ("Mine", {});
            added = presets.savePreset ("Another", {});
        }
        EXPECT_FALSE (over.saved);
        EXPECT_TRUE (over.problem.startsWith ("The file \"Mine.zelvk\" could not be written: ")) << over.problem;
        EXPECT_TRUE (bytesOf (file) == before) << "the preset file was written over";
        EXPECT_FALSE (added.saved);
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1)
            << "a new preset file cut short or a temporary file was left";
        EXPECT_TRUE (presets.presetModified);
    }
    EXPECT_TRUE (presets.savePreset ("Mine", {}).saved);
    EXPECT_FALSE (bytesOf (file) == before);
}

// Once the new file has taken the old one's place, it is written, even when the folder that holds
// it cannot be opened to sync the rename (a folder the user may write but not list, mode 0300):
// the user is not told that a file in place "could not be written".
TEST (KeptFiles, AFileInAFolderThatCannotBeSyncedCountsAsWritten)
{
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    auto& presets = processor.presets;
    ASSERT_TRUE (presets.savePreset ("Mine", {}).saved);
    const auto preset = ostrel::test::findPreset (processor, "MINE")->file;
    const auto settings = ostrel::test::settingsFileIn (home.config());
    const auto presetBefore = bytesOf (preset), settingsBefore = bytesOf (settings);
    processor.parameterState.getParameter ("Threshold")->setValueNotifyingHost (0.25f);

    for (const auto& file : { preset, settings })
        ASSERT_EQ (::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0300), 0);
    PresetStore::SaveResult saved;
    bool starred = false;
    {
        const ostrel::test::ModesHold modes;
        saved = presets.savePreset ("Mine", {});
        starred = presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true);
    }
    for (const auto& file : { preset, settings })
        ASSERT_EQ (::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0755), 0);

    EXPECT_TRUE (saved.saved) << saved.problem;
    EXPECT_FALSE (bytesOf (preset) == presetBefore) << "the preset was not written";
    EXPECT_TRUE (starred) << "the star counted as not stored";
    EXPECT_FALSE (presets.hasUnstoredFavourites());
    EXPECT_FALSE (bytesOf (settings) == settingsBefore) << "the settings were not written";
    EXPECT_EQ (leftovers (preset.getParentDirectory()) + leftovers (settings.getParentDirectory()), 0);
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "CHAMPION");
}

// A settings file or a preset that is a link (say into a synced folder) is written through: the
// link stays and the file it leads to gets the new content. Its permissions stay as they were.
struct KeptFileCase
{
    const char* what;
    bool preset;      // a user preset, else the settings file
    const char* link; // what the link at the file's place holds; null for no link
    mode_t mode;
};

void PrintTo (const KeptFileCase& c, std::ostream* os)
{
    *os << c.what;
}

class KeptFileKinds : public ::testing::TestWithParam<KeptFileCase>
{
};

TEST_P (KeptFileKinds, StayALinkAndKeepTheirMode)
{
    const auto& c = GetParam();
    ostrel::test::ScopedTempHome home;
    auto processor = std::make_unique<CompressorProcessor>();
    const auto place =
        c.preset ? processor->presets.userPresetFile ("Mine") : ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (place.getParentDirectory().createDirectory());
    place.deleteFile(); // the settings file the processor made

    // The real file, in a folder of its own.
    const auto real = home.home().getChildFile ("synced").getChildFile (c.preset ? "mine.zelvk" : "real.settings");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    if (c.preset)
    {
        ASSERT_TRUE (processor->presets.savePreset ("Mine", {}).saved);
        ASSERT_TRUE (place.moveFileTo (real));
    }
    else
    {
        const auto bytes = ostrel::test::settingsBinary ({ { "homePage", homePage } }, true);
        ASSERT_TRUE (real.replaceWithData (bytes.data(), bytes.size()));
    }
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), c.mode), 0);
    const auto linkPath = place.getFullPathName().toStdString();
    const auto file = c.link != nullptr ? real : place;
    if (c.link != nullptr)
    {
        const juce::String target = juce::String (c.link).replace ("REAL", real.getFullPathName());
        ASSERT_EQ (::symlink (target.toRawUTF8(), linkPath.c_str()), 0);
    }
    else
    {
        ASSERT_TRUE (real.moveFileTo (place));
    }
    const auto before = bytesOf (file);

    if (c.preset)
    {
        processor->presets.scanUserPresets();
        processor->parameterState.getParameter ("Threshold")->setValueNotifyingHost (0.25f);
        const auto saved = processor->presets.savePreset ("Mine", {});
        ASSERT_TRUE (saved.saved) << saved.problem;
    }
    else
    {
        processor.reset();
        processor = std::make_unique<CompressorProcessor>();
        ASSERT_TRUE (processor->presets.setFavourite (ostrel::test::findPreset (*processor, "CHAMPION"), true));
    }

    struct stat info;
    ASSERT_EQ (::lstat (linkPath.c_str(), &info), 0);
    EXPECT_EQ (S_ISLNK (info.st_mode), c.link != nullptr) << "the link was replaced by a file";
    EXPECT_FALSE (bytesOf (file) == before) << "the file was not written";
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, c.mode);
    EXPECT_EQ (leftovers (file.getParentDirectory()) + leftovers (place.getParentDirectory()), 0);
    if (! c.preset)
    {
        SettingsFile::Values values;
        ASSERT_TRUE (SettingsFile::read (file, values));
        EXPECT_EQ (values["homePage"], homePage);
        EXPECT_TRUE (values["favorites"].contains ("FACTORY/CHAMPION"));
    }
}

INSTANTIATE_TEST_SUITE_P (
    KeptFiles, KeptFileKinds,
    ::testing::Values (KeptFileCase { "settings of the user's own mode", false, nullptr, 0600 },
                       KeptFileCase { "settings behind an absolute link", false, "REAL", 0640 },
                       KeptFileCase { "settings behind a relative link", false, "../../../synced/real.settings", 0644 },
                       KeptFileCase { "preset of the user's own mode", true, nullptr, 0600 },
                       KeptFileCase { "preset behind an absolute link", true, "REAL", 0664 },
                       KeptFileCase { "preset behind a relative link", true, "../../../synced/mine.zelvk", 0640 }),
    [] (const auto& test)
    {
        auto name = juce::String (test.param.what).replaceCharacter (' ', '_').replace ("'", "");
        return name.toStdString();
    });

// A file that did not exist is made with the permissions the user's umask gives, as any program's.
TEST (KeptFiles, NewFilesFollowTheUmask)
{
    ostrel::test::ScopedTempHome home;
    const auto oldMask = ::umask (027);
    {
        CompressorProcessor processor;
        ASSERT_TRUE (processor.presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true));
        ASSERT_TRUE (processor.presets.savePreset ("Mine", {}).saved);
        for (const auto& file :
             { ostrel::test::settingsFileIn (home.config()), ostrel::test::findPreset (processor, "MINE")->file })
        {
            struct stat info;
            ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ (info.st_mode & 0777, 0640u) << file.getFullPathName();
        }
    }
    ::umask (oldMask);
}

// A link that leads to something other than a file is not written through (nor replaced).
TEST (KeptFiles, ALinkToADeviceIsLeftAlone)
{
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    const auto place = processor.presets.userPresetFile ("Null");
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (place, true));
    const auto saved = processor.presets.savePreset ("Null", {});
    EXPECT_FALSE (saved.saved);
    EXPECT_TRUE (place.isSymbolicLink());
    struct stat info;
    ASSERT_EQ (::stat ("/dev/null", &info), 0);
    EXPECT_TRUE (S_ISCHR (info.st_mode));
}
} // namespace
