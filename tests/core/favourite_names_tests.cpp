// A user preset is named after its file, and a file name may hold any bytes but "/" and zero:
// control characters, line breaks, bytes that are not UTF-8, lone surrogates as some copy tools
// write them. A star on such a preset is stored and read back like any other, and no name, nor a
// stored list another program damaged, nor the settings file's bounds, keeps the other marks from
// being stored.
#include "DrivenInstances.h"
#include "FavouriteNames.h"

#include "core/presets/PresetLocations.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/SettingsBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Puts a preset file whose name is exactly these bytes (and the extension) in the user folder.
void writePresetFileNamed (const std::string& name)
{
    ASSERT_TRUE (PresetLocations::createUserPresetFolder());
    const auto path = PresetLocations::userPresetFolder().getFullPathName().toStdString() + "/" + name + ".zelvk";
    const std::string preset = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict></dict></plist>";
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0) << path;
    EXPECT_EQ (::write (fd, preset.data(), preset.size()), static_cast<ssize_t> (preset.size()));
    ::close (fd);
}

std::vector<PresetEntry*> userPresets (const PluginProcessor& processor)
{
    std::vector<PresetEntry*> found;
    for (auto* entry : processor.presets.allPresets)
        if (entry->isUser)
            found.push_back (entry);
    return found;
}

juce::File settingsPath()
{
    return PresetLocations::settingsFile (PresetLocations::settingsOptions());
}

void writeSettings (const std::vector<std::pair<std::string, std::string>>& values)
{
    ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
    const auto bytes = ostrel::test::settingsBinary (values, true);
    ASSERT_TRUE (settingsPath().replaceWithData (bytes.data(), bytes.size()));
}

SettingsFile::Values storedSettings()
{
    SettingsFile::Values values;
    EXPECT_TRUE (SettingsFile::read (settingsPath(), values)) << "the settings file is refused";
    return values;
}

// --- Any file name.

struct NameCase
{
    const char* what;
    std::vector<std::string> fileNames; // without the extension
    const char* olderLines;             // "yes" or "no": whether the lines earlier versions read name it; "" either
};

void PrintTo (const NameCase& c, std::ostream* os)
{
    *os << c.what;
}

class OddPresetFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P (OddPresetFileName, IsStarredBesideAFactoryPresetAndBothShowInTheNextInstance)
{
    const auto& c = GetParam();
    for (const auto& name : c.fileNames)
        writePresetFileNamed (name);

    juce::String shown;
    {
        CompressorProcessor first;
        const auto mine = userPresets (first);
        ASSERT_EQ (mine.size(), c.fileNames.size()) << "the scan lists every file";
        for (auto* preset : mine)
            EXPECT_TRUE (first.presets.setFavourite (preset, true)) << "not stored: " << preset->name;
        EXPECT_TRUE (first.presets.setFavourite (ostrel::test::findPreset (first, "CHAMPION"), true))
            << "CHAMPION not stored";
        EXPECT_FALSE (first.presets.hasUnstoredFavourites());
        shown = ostrel::test::shownFavouriteNames (first);
    }

    const auto stored = storedSettings();
    EXPECT_EQ (stored.count ("appName"), 1u);
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), shown);
    for (auto* preset : userPresets (next))
    {
        EXPECT_TRUE (preset->isFavourite) << preset->name;
        const auto line = "USER/" + preset->name + "\n";
        const auto found = stored.count ("favorites") > 0 && stored.at ("favorites").contains (line);
        if (*c.olderLines != 0)
        {
            EXPECT_EQ (found ? "yes" : "no", std::string (c.olderLines)) << "the older lines and " << preset->name;
        }
    }
    EXPECT_TRUE (ostrel::test::findPreset (next, "CHAMPION")->isFavourite);
}

// 83 lone surrogates fill the 255 bytes a file name may have.
std::string surrogates (int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "\xed\xa0\x80";
    return s;
}

INSTANTIATE_TEST_SUITE_P (
    FavouriteNames, OddPresetFileName,
    ::testing::Values (
        NameCase { "control characters", { "Bell\x07", "\x01Start", "Esc\x1b[0m" }, "yes" },
        NameCase { "a tab", { "Tab\tName" }, "yes" }, NameCase { "a newline", { "Line\nBreak" }, "no" },
        NameCase { "a carriage return", { "Carriage\rReturn" }, "no" },
        NameCase { "a byte that is not UTF-8", { "A\xff" }, "" },
        NameCase { "bytes that are not UTF-8",
                   { "B\xfe\xff"
                     "C",
                     "Cut\xe2\x82" },
                   "" },
        NameCase { "lone surrogate bytes",
                   { "A\xed\xa0\x80"
                     "B" },
                   "no" },
        NameCase { "a surrogate pair as two sequences", { "\xed\xa0\xbd\xed\xb8\x80" }, "no" },
        NameCase { "a name of lone surrogates as long as a file name may be", { surrogates (83) }, "no" },
        NameCase { "past the last code point", { "D\xf4\x90\x80\x80" }, "no" },
        NameCase { "the noncharacters U+FFFE and U+FFFF", { "E\xef\xbf\xbe", "F\xef\xbf\xbf" }, "yes" },
        NameCase { "the composed form of an accented name", { "Caf\xc3\xa9" }, "yes" },
        NameCase { "the decomposed form of an accented name", { "Cafe\xcc\x81" }, "yes" },
        NameCase { "both forms of an accented name side by side", { "Caf\xc3\xa9", "Cafe\xcc\x81" }, "yes" },
        NameCase { "quotes and ampersands", { "Say \"hi\" & 'bye'", "&amp;", "&#1;" }, "yes" },
        NameCase { "angle brackets", { "<b>Bold<", "a > b", "]]>" }, "yes" }),
    [] (const auto& test)
    {
        return juce::String (test.param.what)
            .replaceCharacter (' ', '_')
            .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
            .toStdString();
    });

// The case as a user meets it, with the plug-in closed and opened again in another process.
TEST (FavouriteNames, ALoneSurrogateNameStarredBesideChampionIsStoredForTheNextProcess)
{
    const std::string name = "A\xed\xa0\x80"
                             "B";
    writePresetFileNamed (name);
    {
        const auto first = ostrel::test::makeInstance (true);
        EXPECT_EQ (first->ask ("star " + name), "stored");
        EXPECT_EQ (first->ask ("star CHAMPION"), "stored");
        EXPECT_EQ (first->ask ("unstored"), "no");
    }
    const auto next = ostrel::test::makeInstance (true);
    EXPECT_EQ (next->ask ("open"), name + ",CHAMPION");
    EXPECT_EQ (next->ask ("unstored"), "no");
}

// Bytes that are not UTF-8 are read as characters when the name is upper-cased: 0xff reads as
// U+000F, so "Same\xff" and "Same\x0f" give one preset name. The star is that name's, kept while
// either file gives it and gone with the last, in this process and the next.
TEST (FavouriteNames, TwoFilesGivingOneNameKeepTheStarUntilBothAreGone)
{
    writePresetFileNamed ("Same\xff");
    writePresetFileNamed ("Same\x0f");
    const std::string name = "SAME\x0f";
    {
        const auto first = ostrel::test::makeInstance (true);
        EXPECT_EQ (first->ask ("star " + name), "stored");
        EXPECT_EQ (first->ask ("open"), name + "," + name);
        EXPECT_EQ (first->ask ("delete " + name), "deleted");
        EXPECT_EQ (first->ask ("open"), name);
    }
    {
        const auto second = ostrel::test::makeInstance (true);
        EXPECT_EQ (second->ask ("open"), name);
        EXPECT_EQ (second->ask ("delete " + name), "deleted");
        EXPECT_EQ (second->ask ("open"), "");
        EXPECT_EQ (second->ask ("save " + name), "saved");
        EXPECT_EQ (second->ask ("open"), "");
    }
    const auto next = ostrel::test::makeInstance (true);
    EXPECT_EQ (next->ask ("open"), "");
    EXPECT_EQ (next->ask ("unstored"), "no");
}

// --- A stored list another program wrote.

struct DamagedListCase
{
    const char* what;
    std::string list;
};

void PrintTo (const DamagedListCase& c, std::ostream* os)
{
    *os << c.what;
}

class DamagedFavouritesList : public ::testing::TestWithParam<DamagedListCase>
{
};

TEST_P (DamagedFavouritesList, KeepsTheEntriesThatParse)
{
    writeSettings ({ { "appName", "Ostrel Compressor" }, { "favouritePresets", GetParam().list } });
    {
        CompressorProcessor first;
        EXPECT_EQ (ostrel::test::favouriteNames (first), "BASIC,LIMIT");
        EXPECT_TRUE (first.presets.setFavourite (ostrel::test::findPreset (first, "CHAMPION"), true));
    }
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "BASIC,CHAMPION,LIMIT");
}

const std::string basic = "<PRESET pack=\"FACTORY\" name=\"BASIC\"/>";
const std::string limit = "<PRESET pack=\"FACTORY\" name=\"LIMIT\"/>";

INSTANTIATE_TEST_SUITE_P (
    FavouriteNames, DamagedFavouritesList,
    ::testing::Values (
        DamagedListCase { "a reference to a lone surrogate", "<FAVOURITES>" + basic
                                                                 + "<PRESET pack=\"USER\" name=\"A&#xD800;B\"/>" + limit
                                                                 + "</FAVOURITES>" },
        DamagedListCase { "a reference to a control character",
                          "<FAVOURITES>" + basic + "<PRESET pack=\"USER\" name=\"&#1;\"/>" + limit + "</FAVOURITES>" },
        DamagedListCase { "a bare ampersand",
                          "<FAVOURITES>" + basic + "<PRESET pack=\"USER\" name=\"A & B\"/>" + limit + "</FAVOURITES>" },
        DamagedListCase { "a list cut short", "<FAVOURITES>" + basic + limit + "<PRESET pack=\"FACTORY\" name=\"CHA" },
        DamagedListCase { "an entry with content", "<FAVOURITES>" + basic
                                                       + "<PRESET pack=\"FACTORY\" name=\"ENHANCER\">x" + limit
                                                       + "</FAVOURITES>" }),
    [] (const auto& test) { return juce::String (test.param.what).replaceCharacter (' ', '_').toStdString(); });

// --- Names stored as the hex of their bytes, as another program may write them.

// The hex of these bytes, as a stored name holds them.
std::string hexOf (const std::string& bytes)
{
    return juce::String::toHexString (bytes.data(), static_cast<int> (bytes.size()), 0).toStdString();
}

struct StoredBytesCase
{
    const char* what;
    std::string entry; // one entry of the stored list, beside BASIC's
    const char* shown; // the favourites an instance shows, then with CHAMPION starred the next one
};

void PrintTo (const StoredBytesCase& c, std::ostream* os)
{
    *os << c.what;
}

class StoredNameBytes : public ::testing::TestWithParam<StoredBytesCase>
{
};

// Bytes that name no preset the scan can list (a zero, a lone continuation byte, an overlong form)
// name no preset at all: read as a string they would end early, or overrun it, and so match
// another preset's name.
TEST_P (StoredNameBytes, NameOnlyThePresetOfExactlyThoseBytes)
{
    const auto& c = GetParam();
    writeSettings ({ { "appName", "Ostrel Compressor" },
                     { "favouritePresets", "<FAVOURITES>" + basic + c.entry + "</FAVOURITES>" } });
    {
        CompressorProcessor first;
        EXPECT_EQ (ostrel::test::favouriteNames (first), juce::String (c.shown));
        EXPECT_TRUE (first.presets.setFavourite (ostrel::test::findPreset (first, "CHAMPION"), true));
        EXPECT_FALSE (first.presets.hasUnstoredFavourites());
    }
    CompressorProcessor next;
    auto expected = juce::StringArray::fromTokens (c.shown, ",", {});
    expected.add ("CHAMPION");
    expected.sort (false);
    EXPECT_EQ (ostrel::test::favouriteNames (next), expected.joinIntoString (","));
}

INSTANTIATE_TEST_SUITE_P (
    FavouriteNames, StoredNameBytes,
    ::testing::Values (
        StoredBytesCase { "a preset's name in hex", "<PRESET pack=\"FACTORY\" nameBytes=\"" + hexOf ("LIMIT") + "\"/>",
                          "BASIC,LIMIT" },
        StoredBytesCase { "pack and name in hex",
                          "<PRESET packBytes=\"" + hexOf ("FACTORY") + "\" nameBytes=\"" + hexOf ("LIMIT") + "\"/>",
                          "BASIC,LIMIT" },
        StoredBytesCase { "the bytes over the plain name",
                          "<PRESET pack=\"FACTORY\" name=\"ENHANCER\" nameBytes=\"" + hexOf ("LIMIT") + "\"/>",
                          "BASIC,LIMIT" },
        StoredBytesCase { "a zero byte after a preset's name",
                          "<PRESET pack=\"FACTORY\" nameBytes=\"" + hexOf (std::string ("LIMIT\0X", 7)) + "\"/>",
                          "BASIC" },
        StoredBytesCase { "a zero byte alone", "<PRESET pack=\"FACTORY\" nameBytes=\"00\"/>", "BASIC" },
        StoredBytesCase { "a lone continuation byte after a preset's name",
                          "<PRESET pack=\"FACTORY\" nameBytes=\"" + hexOf ("LIMIT\x80X") + "\"/>", "BASIC" },
        StoredBytesCase { "an overlong zero after a preset's name",
                          "<PRESET pack=\"FACTORY\" nameBytes=\"" + hexOf ("LIMIT\xc0\x80X") + "\"/>", "BASIC" },
        StoredBytesCase { "a pack's name cut by a zero byte",
                          "<PRESET packBytes=\"" + hexOf (std::string ("FACTORY\0", 8)) + "\" name=\"LIMIT\"/>",
                          "BASIC" },
        StoredBytesCase { "hex of odd length", "<PRESET pack=\"FACTORY\" nameBytes=\"" + hexOf ("LIMIT") + "5\"/>",
                          "BASIC" },
        StoredBytesCase { "hex of a name no preset has",
                          "<PRESET pack=\"USER\" nameBytes=\""
                              + hexOf ("A\xed\xa0\x80"
                                       "B")
                              + "\"/>",
                          "BASIC" }),
    [] (const auto& test)
    { return juce::String (test.param.what).replaceCharacter (' ', '_').replaceCharacter ('\'', '_').toStdString(); });

// --- The settings file's bounds.

struct BoundsCase
{
    const char* what;
    std::size_t room; // bytes the file's bounds leave for the favourites' two values
    std::vector<std::pair<std::string, std::string>> favourites; // the settings' favourites values
    std::vector<std::pair<std::string, const char*>> clicks;     // each with what it answers
    const char* kept;                                            // the next instance's favourites
};

void PrintTo (const BoundsCase& c, std::ostream* os)
{
    *os << c.what;
}

class FavouritesAtTheFilesBounds : public ::testing::TestWithParam<BoundsCase>
{
};

const std::string longName (200, 'X');

// A newer version's values fill the settings file (its values, unpacked, may take a MiB: a count,
// then each key and value with a zero) all but room bytes for the favourites.
TEST_P (FavouritesAtTheFilesBounds, AStarWithoutRoomKeepsNoOtherMarkFromBeingStored)
{
    const auto& c = GetParam();
    writePresetFileNamed (longName);
    const std::string appName = "Ostrel Compressor";
    const std::string first (SettingsFile::maxValueBytes, 'a');
    const auto used =
        4 + (7 + 1 + appName.size() + 1) + (16 + 1 + 1) + (9 + 1 + 1) + (6 + 1 + first.size() + 1) + (6 + 1 + 1);
    const std::string second (SettingsFile::maxInflatedBytes - used - c.room, 'b');
    auto values = c.favourites;
    values.insert (values.end(), { { "appName", appName }, { "newerA", first }, { "newerB", second } });
    writeSettings (values);

    {
        const auto instance = ostrel::test::makeInstance (false);
        for (const auto& [click, answer] : c.clicks)
            EXPECT_EQ (instance->ask (click), answer) << click;
        EXPECT_EQ (instance->ask ("unstored"), "yes") << "the star without room is kept";
    }
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), juce::String (c.kept));
    const auto stored = storedSettings();
    EXPECT_TRUE (stored.count ("newerA") > 0 && stored.at ("newerA").toStdString() == first);
    EXPECT_TRUE (stored.count ("newerB") > 0 && stored.at ("newerB").toStdString() == second);
}

INSTANTIATE_TEST_SUITE_P (
    FavouriteNames, FavouritesAtTheFilesBounds,
    ::testing::Values (BoundsCase { "a long name before a short one",
                                    300,
                                    {},
                                    { { "star " + longName, "not stored" }, { "star CHAMPION", "stored" } },
                                    "CHAMPION" },
                       // Room for one entry: the one stored keeps it.
                       BoundsCase { "a star beside one stored",
                                    126,
                                    { { "favouritePresets",
                                        "<FAVOURITES><PRESET pack=\"FACTORY\" name=\"LIMIT\"/></FAVOURITES>" },
                                      { "favorites", "FACTORY/LIMIT\n" } },
                                    { { "star BASIC", "not stored" } },
                                    "LIMIT" },
                       // An earlier version's lines, which the list beside them would not fit with.
                       BoundsCase { "a star beside older lines",
                                    30,
                                    { { "favorites", "FACTORY/LIMIT\n" } },
                                    { { "star BASIC", "not stored" } },
                                    "LIMIT" }),
    [] (const auto& test) { return juce::String (test.param.what).replaceCharacter (' ', '_').toStdString(); });
} // namespace
