/*
 * Exercises user presets on disk: files saved into the user folder, the scan that turns them into
 * entries, favourites kept in a settings file, and how typed names become file names. The
 * processor sits in a unique_ptr so a test can destroy it and build another to see what persists,
 * and every file lies under the fixture's temporary home. The save helper only writes a file; a
 * later scanUserPresets lists it, naming the entry after the file's stem in upper case. Folders
 * holding broken, hostile or non-UTF-8 files, and failed writes, are checked to leave the list
 * intact and every state in range.
 */
#include "FileFaults.h"

#include "core/params/CompressorParameterList.h"
#include "core/presets/PresetLocations.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class UserPresets : public ::testing::Test
{
protected:
    ostrel::test::ScopedTempHome home;
    // Held by pointer so a test can reset it and build a fresh instance, which reads favourites
    // and user files from disk again.
    std::unique_ptr<CompressorProcessor> processor = std::make_unique<CompressorProcessor>();

    juce::File folder() const { return home.documents().getChildFile ("Ostrel").getChildFile ("Ostrel Compressor"); }

    PresetEntry* find (const juce::String& name) const { return ostrel::test::findPreset (*processor, name); }

    std::vector<juce::String> userNames() const
    {
        std::vector<juce::String> names;
        for (auto* e : processor->presets.allPresets)
            if (e->isUser)
                names.push_back (e->name);
        return names;
    }

    // Saves the live state as the editor does: the file for the name, written with the parser.
    juce::File save (const juce::String& name, const std::vector<juce::String>& categories = {})
    {
        const auto file = processor->presets.userPresetFile (name);
        EXPECT_TRUE (PresetLocations::createUserPresetFolder());
        auto xml = processor->presetParser->writePreset (processor->parameterState.copyState(),
                                                         processor->kernel->parameterList.get(), categories);
        EXPECT_TRUE (xml->writeTo (file));
        return file;
    }

    // The parameter's plain value, not the 0 to 1 form the host sees.
    float live (const char* id) const { return processor->parameterState.getRawParameterValue (id)->load(); }
    void setLive (const char* id, float value)
    {
        auto* p = processor->parameterState.getParameter (id);
        // The host takes normalised values, so the plain value is converted first; the change
        // marks the loaded preset as modified.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Opens the settings file directly, in the compressed binary format, and returns the raw
    // favourites text.
    juce::String settingsText() const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        juce::PropertiesFile settings (
            home.config().getChildFile ("Ostrel/Ostrel Compressor/Ostrel Compressor.settings"), options);
        return settings.getValue ("favorites");
    }
};

TEST_F (UserPresets, SavedPresetIsListedLoadedAndDeleted)
{
    // The folder exists before any save, made while the processor was built.
    EXPECT_TRUE (folder().isDirectory()); // the scan creates the folder

    setLive ("Threshold", -20.0f);
    setLive ("LookAhead", 2.0f);
    const auto file = save ("My take", { "Bass" });
    // The file keeps the typed case; only the entry's name is upper-cased.
    EXPECT_EQ (file, folder().getChildFile ("My take.zelvk"));

    processor->presets.scanUserPresets();
    auto* entry = find ("MY TAKE");
    ASSERT_NE (entry, nullptr);
    EXPECT_TRUE (entry->isUser);
    EXPECT_EQ (entry->pack, processor->presets.userPack);
    // categories holds the store's own ALL and USER, while fileCategories carries the saved "Bass"
    // lower-cased.
    EXPECT_EQ (entry->categories, (std::vector<juce::String> { "ALL", "USER" }));
    EXPECT_EQ (entry->fileCategories, (std::vector<juce::String> { "bass" }));
    EXPECT_EQ (entry->file, file);

    // With USER as the pack filter, the new preset is the only one listed.
    processor->presets.selectedCategory = processor->presets.userPack;
    const auto listed = processor->presets.getFilteredPresets();
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0], entry);
    processor->presets.selectedCategory = nullptr;

    ASSERT_TRUE (processor->presets.selectPresetByName ("Basic", true));
    EXPECT_NE (live ("Threshold"), -20.0f);
    ASSERT_TRUE (processor->presets.selectPresetByName ("my take", true));
    // Loading from the file restores the saved values; LookAhead, a whole number, matches exactly.
    EXPECT_NEAR (live ("Threshold"), -20.0f, 0.05f);
    EXPECT_EQ (live ("LookAhead"), 2.0f);

    // Deleted as the editor does: the record's file, then a rescan.
    EXPECT_TRUE (processor->presets.userPresetFile ("MY TAKE").deleteFile());
    processor->presets.scanUserPresets();
    EXPECT_TRUE (userNames().empty());
    EXPECT_EQ (processor->presets.allPresets.size(), 19u);
}

TEST_F (UserPresets, NamesComeFromFileNamesAndOnlyTheFolderItselfIsRead)
{
    const auto write = [this] (const char* relative, const juce::String& text)
    {
        // Parent folders are created so the nested file can be written.
        const auto f = folder().getChildFile (juce::String::fromUTF8 (relative));
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText (text));
    };
    const juce::String preset = "<plist version=\"1.0\"><dict><key>Ratio</key><real>4</real></dict></plist>";

    write ("My take.zelvk", preset);
    write ("no extension", preset);
    write ("Sub/Nested.zelvk", preset);
    write ("Ünïcødé ✓ 'quoted' \"x\".zelvk", preset);
    write ("80s squash.zelvk", preset);
    write (".zelvk", preset); // no name at all

    processor->presets.scanUserPresets();
    // Only files directly in the folder, ending in .zelvk and with a non-empty stem, become
    // presets. Names sort by character code, so the digit-led name comes first and the non-ASCII
    // one last.
    EXPECT_EQ (userNames(),
               (std::vector<juce::String> { "80S SQUASH", "MY TAKE",
                                            juce::String::fromUTF8 ("Ünïcødé ✓ 'quoted' \"x\"").toUpperCase() }));
    // DEFAULT stays ahead of the user presets too.
    EXPECT_EQ (processor->presets.allPresets.front()->name, "DEFAULT");
    EXPECT_EQ (processor->presets.allPresets[1]->name, "80S SQUASH");

    // A state naming no preset does not pick a preset up by an empty name.
    EXPECT_FALSE (processor->presets.selectPresetByName ("", false));
}

// File names are bytes: a folder holding names that are not well-formed UTF-8 (a lone
// continuation byte, an overlong form, a lone surrogate, a sequence cut short) is read without
// overrunning memory, and each preset listed from it names the file it was read from, byte for
// byte. A lone surrogate, as some copy tools write, is listed, and so is any name whose characters
// keep their length.
TEST_F (UserPresets, FileNamesThatAreNotUtf8AreReadSafely)
{
    const std::string preset = "<plist version=\"1.0\"><dict><key>Ratio</key><real>4</real></dict></plist>";
    // Split into two literals because B is a hex digit: written as one, the escape before it would
    // swallow it.
    const std::string surrogate = "A\xed\xa0\x80"
                                  "B.zelvk";
    const std::vector<std::string> names { "Lone\x80.zelvk",         "\x80\x80\x80\x80\x80\x80\x80\x80.zelvk",
                                           "Overlong\xc0\x80.zelvk", surrogate,
                                           "Cut\xe2\x82.zelvk",      "\xff\xfe.zelvk" };
    // Kept as std::string so each name's raw bytes reach the system unchanged.
    const std::string folderPath = folder().getFullPathName().toStdString() + "/";
    // Those whose characters keep their length are held byte for byte and listed; the others
    // would overrun every string made of them.
    const std::vector<std::string> held { folderPath + surrogate, folderPath + "Cut\xe2\x82.zelvk",
                                          folderPath + "\xff\xfe.zelvk" }; // in byte order
    // Removed by their bytes: the framework's recursive delete of the test's home would list them
    // with its own iterator.
    const ostrel::test::RemovedByName removed (folderPath, names);
    for (const auto& name : names)
    {
        // POSIX calls take the byte path as it is, so no string conversion touches the names.
        const int fd = ::open ((folderPath + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (fd, 0);
        EXPECT_EQ (::write (fd, preset.data(), preset.size()), static_cast<ssize_t> (preset.size()));
        ::close (fd);
    }

    processor->presets.scanUserPresets();

    std::vector<std::string> listed;
    for (auto* e : processor->presets.allPresets)
        if (e->isUser)
        {
            // The listed paths are compared as raw bytes against the names that were written.
            listed.push_back (e->file.getFullPathName().toRawUTF8());
            // Each listed file was parsed, as its Ratio of 4 shows.
            EXPECT_FLOAT_EQ (static_cast<float> (e->state.getChildWithProperty ("id", "Ratio").getProperty ("value")),
                             4.0f);
        }
    // Sorted so the comparison does not depend on scan order; held is already in byte order.
    std::sort (listed.begin(), listed.end());
    EXPECT_EQ (listed, held);
}

TEST_F (UserPresets, SavingOverAPresetReachesTheFileItWasReadFrom)
{
    // File names keep their case, preset names do not: saving over MY TAKE must not make a second
    // file "MY TAKE.zelvk" beside "My take.zelvk".
    const auto original = save ("My take");
    processor->presets.scanUserPresets();
    ASSERT_NE (find ("MY TAKE"), nullptr);

    // The upper-case name resolves to the file as it exists, with its original case.
    EXPECT_EQ (processor->presets.userPresetFile ("MY TAKE"), original);
    setLive ("Knee", 12.0f);
    // Saving under the entry's upper-case name reaches that same file, so the folder keeps one
    // file and it now holds the new Knee.
    save (find ("MY TAKE")->name);
    processor->presets.scanUserPresets();

    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (userNames(), (std::vector<juce::String> { "MY TAKE" }));
    // Loading DEFAULT first makes the next load a real change, so Knee must come from the file.
    ASSERT_TRUE (processor->presets.selectPresetByName ("DEFAULT", true));
    ASSERT_TRUE (processor->presets.selectPresetByName ("MY TAKE", true));
    EXPECT_NEAR (live ("Knee"), 12.0f, 0.05f);
}

TEST_F (UserPresets, RescanKeepsFavouritesAndLeavesNoPointerToAReplacedRecord)
{
    save ("Mine");
    save ("Other");
    processor->presets.scanUserPresets();
    find ("MINE")->setFavourite (true);
    find ("CHAMPION")->setFavourite (true);
    ASSERT_TRUE (processor->presets.selectPresetByName ("Mine", true));
    // Mine is now current, and the edit marks it as modified.
    setLive ("Threshold", -30.0f);

    // The rescan replaces the user records; favourites carry over by name, and the current and
    // selected preset, which pointed at the old Mine record, are cleared.
    processor->presets.scanUserPresets();

    // The favourite mark survives on the new record; the loaded preset is let go.
    ASSERT_NE (find ("MINE"), nullptr);
    EXPECT_TRUE (find ("MINE")->isFavourite);
    // Carried over once, not appended again.
    EXPECT_EQ (std::count (find ("MINE")->categories.begin(), find ("MINE")->categories.end(), "FAVOURITES"), 1);
    EXPECT_FALSE (find ("OTHER")->isFavourite);
    EXPECT_TRUE (find ("CHAMPION")->isFavourite);
    EXPECT_EQ (processor->presets.currentPreset, nullptr);
    EXPECT_EQ (processor->presets.selectedPreset, nullptr);

    // Selecting again after a save loads the preset afresh, so it no longer shows as modified.
    ASSERT_TRUE (processor->presets.selectPresetByName ("MINE", true));
    // Loading afresh clears the modified flag the edit had set.
    EXPECT_EQ (processor->presets.currentPreset, find ("MINE"));
    EXPECT_FALSE (processor->presets.presetModified);

    // A factory preset stays loaded across a rescan.
    ASSERT_TRUE (processor->presets.selectPresetByName ("LIMIT", true));
    processor->presets.scanUserPresets();
    // The factory record is the same one after the rescan, so LIMIT stays current and its index is
    // recomputed.
    EXPECT_EQ (processor->presets.currentPreset, find ("LIMIT"));
    EXPECT_EQ (processor->presets.allPresets[static_cast<std::size_t> (processor->presets.currentPresetIndex)],
               find ("LIMIT"));

    // The settings file still names the user favourite after the rescan.
    processor->presets.saveFavourites();
    // One line per favourite, pack name then preset name, each ended by a newline.
    EXPECT_EQ (settingsText(), "FACTORY/CHAMPION\nUSER/MINE\n");
}

TEST_F (UserPresets, FavouritesPersistAcrossInstances)
{
    save ("Mine");
    processor->presets.scanUserPresets();
    find ("CHAMPION")->setFavourite (true);
    find ("MINE")->setFavourite (true);
    processor->presets.saveFavourites();
    EXPECT_EQ (settingsText(), "FACTORY/CHAMPION\nUSER/MINE\n");

    const auto settings = home.config().getChildFile ("Ostrel/Ostrel Compressor/Ostrel Compressor.settings");
    ASSERT_TRUE (settings.existsAsFile());

    // Destroyed before the next one is built, so only the settings file carries favourites across.
    processor.reset();
    processor = std::make_unique<CompressorProcessor>();

    std::vector<juce::String> favourites;
    for (auto* e : processor->presets.allPresets)
        if (e->isFavourite)
            favourites.push_back (e->name);
    // Read back in list order; CHAMPION carries FAVOURITES once, after ALL and its pack.
    EXPECT_EQ (favourites, (std::vector<juce::String> { "CHAMPION", "MINE" }));
    EXPECT_EQ (find ("CHAMPION")->categories, (std::vector<juce::String> { "ALL", "FACTORY", "FAVOURITES" }));

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // The settings file also records appName.
    EXPECT_EQ (juce::PropertiesFile (settings, options).getValue ("appName"), "Ostrel Compressor");
}

TEST_F (UserPresets, FavouriteLinesThatNameNothingAreIgnored)
{
    auto& settings = *processor->presets.settingsFile;
    ASSERT_TRUE (settings.update (
        [&]
        {
            // Lines naming unknown presets, holding an extra slash, lacking a slash, using other
            // letter case, or empty are skipped; the last line needs no trailing newline.
            settings.setValue ("favorites", "FACTORY/GONE\nFACTORY/LIMIT\nFACTORY/A/B\nnonsense\n"
                                            "USER/MISSING\nfactory/basic\n\nFACTORY/BEHIND");
        }));
    processor->presets.loadFavourites();

    std::vector<juce::String> favourites;
    for (auto* e : processor->presets.allPresets)
        if (e->isFavourite)
            favourites.push_back (e->name);
    // Favourites come out in preset order, BEHIND before LIMIT, whatever order the lines had.
    EXPECT_EQ (favourites, (std::vector<juce::String> { "BEHIND", "LIMIT" }));
}

TEST_F (UserPresets, AFailedWriteLeavesTheFileTheSelectionAndTheEditsAsTheyWere)
{
    auto& presets = processor->presets;
    // savePreset both writes the file and lists the preset, making MINE current.
    ASSERT_TRUE (presets.savePreset ("Mine", {}).saved);
    auto* mine = find ("MINE");
    ASSERT_NE (mine, nullptr);
    EXPECT_EQ (presets.currentPreset, mine);
    const auto before = mine->file.loadFileAsString();

    setLive ("Threshold", -30.0f);
    ASSERT_TRUE (presets.presetModified);
    // writeFile is the store's replaceable writer; this one fails every write with a message.
    presets.writeFile = [] (const juce::File&, const juce::String&)
    { return juce::Result::fail ("No space left on device"); };
    const auto failed = presets.savePreset ("Mine", {});

    // The failure comes back through problem and changes nothing: file contents, current record,
    // modified flag and live Threshold all stay.
    EXPECT_FALSE (failed.saved);
    EXPECT_EQ (failed.problem, "No space left on device");
    EXPECT_EQ (mine->file.loadFileAsString(), before);
    EXPECT_EQ (presets.currentPreset, mine) << "no rescan replaced the record";
    EXPECT_TRUE (presets.presetModified);
    EXPECT_FLOAT_EQ (live ("Threshold"), -30.0f);

    // The real writer replaces the file in one step and leaves nothing else behind.
    presets.writeFile = &PresetStore::writeThroughTemporaryFile;
    ASSERT_TRUE (presets.savePreset ("Mine", {}).saved);
    EXPECT_NE (find ("MINE")->file.loadFileAsString(), before);
    // One entry in the folder means no temporary file was left beside the preset.
    EXPECT_EQ (folder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
    // A successful save clears the modified flag.
    EXPECT_FALSE (presets.presetModified);
}

TEST_F (UserPresets, FavouritesSurviveAnyPresetNameAndOlderSettingsStillRead)
{
    // Quotes confused the older line reader: every favourite after an odd one was dropped.
    for (const auto* name : { "Say \"hi", "Zed" })
        save (name);
    processor->presets.scanUserPresets();
    for (const auto* name : { "SAY \"HI", "ZED", "CHAMPION", "LIMIT" })
        find (name)->setFavourite (true);
    processor->presets.saveFavourites();

    auto favourites = [this]
    {
        std::vector<juce::String> names;
        for (auto* e : processor->presets.allPresets)
            if (e->isFavourite)
                names.push_back (e->name);
        return names;
    };
    const std::vector<juce::String> all { "CHAMPION", "LIMIT", "SAY \"HI", "ZED" };

    processor.reset();
    // A fresh instance reads all four marks back, in list order.
    processor = std::make_unique<CompressorProcessor>();
    EXPECT_EQ (favourites(), all);

    // Settings written by earlier versions hold only the lines.
    processor.reset();
    const auto settings = home.config().getChildFile ("Ostrel/Ostrel Compressor/Ostrel Compressor.settings");
    // Deleted so that only the older layout written below is on disk.
    ASSERT_TRUE (settings.deleteFile());
    {
        // The older layout holds only the favourites value, written with the store's own settings
        // options.
        juce::PropertiesFile older (settings, PresetLocations::settingsOptions());
        older.setValue ("favorites", "FACTORY/CHAMPION\nUSER/SAY \"HI\nUSER/ZED\nFACTORY/LIMIT\n");
        // Saved explicitly; the scope then ends before the new processor reads the file.
        ASSERT_TRUE (older.save());
    }
    processor = std::make_unique<CompressorProcessor>();
    EXPECT_EQ (favourites(), all);
}

TEST_F (UserPresets, TwoInstancesKeepEachOthersFavourites)
{
    // Marks or clears one favourite in an instance and saves at once.
    auto favourite = [] (CompressorProcessor& instance, const char* name, bool on)
    {
        ostrel::test::findPreset (instance, name)->setFavourite (on);
        instance.presets.saveFavourites();
    };
    auto isFavourite = [] (CompressorProcessor& instance, const char* name)
    { return ostrel::test::findPreset (instance, name)->isFavourite; };

    // Both instances share one settings file under the same home.
    auto other = std::make_unique<CompressorProcessor>();
    favourite (*processor, "CHAMPION", true);
    favourite (*other, "LIMIT", true);
    // Each save merges with the file on disk, so the second instance now also shows CHAMPION,
    // saved by the first.
    EXPECT_TRUE (isFavourite (*other, "CHAMPION")) << "a change merges with what is on disk";
    other.reset();
    processor.reset();

    processor = std::make_unique<CompressorProcessor>();
    EXPECT_TRUE (isFavourite (*processor, "CHAMPION"));
    EXPECT_TRUE (isFavourite (*processor, "LIMIT"));

    // Taking a mark off in one instance and adding one in another, then closing both in either
    // order, keeps exactly both changes.
    other = std::make_unique<CompressorProcessor>();
    favourite (*processor, "CHAMPION", false);
    favourite (*other, "BASIC", true);
    processor.reset();
    other.reset();
    processor = std::make_unique<CompressorProcessor>();
    // Whichever instance closes last, the removal and the addition both survive.
    EXPECT_FALSE (isFavourite (*processor, "CHAMPION"));
    EXPECT_TRUE (isFavourite (*processor, "LIMIT"));
    EXPECT_TRUE (isFavourite (*processor, "BASIC"));
}

TEST_F (UserPresets, FactoryPresetsStayWhenTheDocumentsFolderCannotBeCreated)
{
    processor.reset();
    home.documents().deleteRecursively();
    // A plain file where the documents folder should be makes creating the user folder fail.
    ASSERT_TRUE (home.documents().replaceWithText ("a file where the folder should be"));

    processor = std::make_unique<CompressorProcessor>();
    // Construction and a later scan both leave just the 19 built-in presets, with DEFAULT current.
    EXPECT_EQ (processor->presets.allPresets.size(), 19u);
    EXPECT_TRUE (userNames().empty());
    EXPECT_TRUE (processor->presets.currentPreset->isDefault);
    processor->presets.scanUserPresets();
    EXPECT_EQ (processor->presets.allPresets.size(), 19u);
}

// Whatever a user's folder holds, the scan ends, lists only what it could read, and puts no
// non-finite or out-of-range value into any state.
struct FileCase
{
    // Name the file is written under; its stem in upper case is the entry name looked for.
    const char* fileName;
    // Raw bytes that may hold nulls, so the length comes from the string, not a terminator.
    std::string content;
    bool listed;
};

// Concatenates s n times; n of 0 or less gives an empty string.
std::string repeat (const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

TEST_F (UserPresets, ScanSurvivesWhateverTheFolderHolds)
{
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    const std::string tail = "</dict></plist>";
    // Files that cannot be read (empty, truncated, not XML, binary, too deep, too large, declaring
    // entities) are left out; files that parse are listed even when their keys, values or dict are
    // wrong, with their values held in range.
    const std::vector<FileCase> cases {
        { "Empty.zelvk", "", false },
        { "Truncated.zelvk", head + "<key>Threshold</key><real>-2", false },
        { "Not xml.zelvk", "Threshold = -20; Ratio = 4", false },
        { "Binary.zelvk", std::string ("\x00\xff\xfe\x01<\x00p\x00", 8) + repeat ("\x80\x81", 100), false },
        { "Deep.zelvk", repeat ("<a>", 200000), false },
        { "Huge.zelvk", head + repeat ("<key>Ratio</key><real>4</real>", 60000) + tail, false },
        { "Entity.zelvk",
          "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"x&a;\">]><plist><dict><key>&a;</key>"
          "<real>1</real></dict></plist>",
          false },
        { "Unknown keys.zelvk",
          head
              + "<key>Wobble</key><real>3</real><key>Ratio</key><real>4</real>"
                "<key>Extra</key><dict><key>x</key></dict>"
              + tail,
          true },
        { "Missing keys.zelvk", head + tail, true },
        { "No dict.zelvk", "<plist version=\"1.0\"/>", true },
        { "Not a number.zelvk",
          head
              + "<key>Threshold</key><real>nan</real><key>Ratio</key><real>inf</real>"
                "<key>Attack</key><real>-inf</real><key>Knee</key><real>1e999</real>"
              + tail,
          true },
        { "Out of range.zelvk",
          head
              + "<key>Threshold</key><real>1e30</real><key>Ratio</key><real>-7</real>"
                "<key>LookAhead</key><integer>99</integer><key>Sidechain</key><real>-1</real>"
              + tail,
          true },
        { "UTF-16.zelvk", std::string ("\xff\xfe<\0p\0l\0i\0s\0t\0/\0>\0", 18), true },
    };

    for (const auto& c : cases)
    {
        juce::FileOutputStream out (folder().getChildFile (c.fileName));
        ASSERT_TRUE (out.openedOk());
        out.write (c.content.data(), c.content.size());
    }
    // A named pipe: opening it would wait for a writer for ever.
    ASSERT_EQ (::mkfifo (folder().getChildFile ("Pipe.zelvk").getFullPathName().toRawUTF8(), 0644), 0);
    // A link to a device that never ends.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder().getChildFile ("Zero.zelvk"), true));

    // Must return despite the pipe and the link to an endless device.
    processor->presets.scanUserPresets();

    for (const auto& c : cases)
    {
        // "Out of range.zelvk" becomes OUT OF RANGE: everything before the last dot, upper-cased.
        const auto name = juce::String (c.fileName).upToLastOccurrenceOf (".", false, false).toUpperCase();
        EXPECT_EQ (find (name) != nullptr, c.listed) << c.fileName;
    }
    EXPECT_EQ (find ("PIPE"), nullptr);
    EXPECT_EQ (find ("ZERO"), nullptr);
    // 19 built-in presets plus the six cases marked as listed.
    EXPECT_EQ (processor->presets.allPresets.size(), 19u + 6u);

    for (auto* e : processor->presets.allPresets)
    {
        // Every state, built-in or listed, holds all 18 parameters, including those a file left
        // out.
        EXPECT_EQ (e->state.getNumChildren(), 18) << e->name;
        for (const auto& child : e->state)
        {
            const auto id = child.getProperty ("id").toString();
            const auto* p = processor->kernel->parameterList->findByName (id.toStdString());
            ASSERT_NE (p, nullptr) << id;
            const double v = child.getProperty ("value");
            EXPECT_TRUE (std::isfinite (v) && v >= p->min && v <= p->max) << e->name << " " << id << " " << v;
        }
    }

    const auto* outOfRange = find ("OUT OF RANGE");
    ASSERT_NE (outOfRange, nullptr);
    // LookAhead 99 from an integer element is held at its maximum, 2.
    EXPECT_FLOAT_EQ (
        static_cast<float> (outOfRange->state.getChildWithProperty ("id", "LookAhead").getProperty ("value")), 2.0f);

    // Loading each of them leaves every host parameter valid.
    for (auto* e : std::vector<PresetEntry*> (processor->presets.allPresets))
    {
        if (! e->isUser)
            continue;
        ASSERT_TRUE (processor->presets.selectPresetByName (e->name, true));
        for (auto* p : processor->getParameters())
            EXPECT_TRUE (std::isfinite (p->getValue()) && p->getValue() >= 0.0f && p->getValue() <= 1.0f) << e->name;
    }
}

// Names typed by a user become file names: whatever the name, the file lies in the preset folder.
TEST_F (UserPresets, TypedNamesNeverLeaveThePresetFolder)
{
    // Slashes, backslashes and control characters become underscores while dots, tilde, colon and
    // other symbols stay, so "../../escape" keeps its dots but loses its slashes, and ".." plus
    // ".zelvk" gives "...zelvk".
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "My Sound", "My Sound.zelvk" },
        { "../../escape", ".._.._escape.zelvk" },
        { "/etc/passwd", "_etc_passwd.zelvk" },
        { "~root", "~root.zelvk" },
        { "..", "...zelvk" },
        { "a\\b", "a_b.zelvk" },
        { "line\nbreak\ttab", "line_break_tab.zelvk" },
        { juce::String::fromUTF8 ("Ünïcødé: ✓ *?<>|"), juce::String::fromUTF8 ("Ünïcødé: ✓ *?<>|.zelvk") },
    };
    for (const auto& [name, fileName] : cases)
    {
        const auto file = processor->presets.userPresetFile (name);
        EXPECT_EQ (file.getParentDirectory(), folder()) << name;
        EXPECT_EQ (file.getFileName(), fileName) << name;
    }

    for (const char* empty : { "", "   ", "\t" })
        EXPECT_EQ (processor->presets.userPresetFile (empty), juce::File()) << "[" << empty << "]";

    // 400 copies of a two-byte character make 800 bytes, cut so the whole file name, extension
    // included, fits in 200 bytes.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("ü"), 400);
    const auto longFile = processor->presets.userPresetFile (longName);
    EXPECT_EQ (longFile.getParentDirectory(), folder());
    EXPECT_LE (longFile.getFileName().getNumBytesAsUTF8(), 200u);
    EXPECT_TRUE (longFile.getFileName().startsWith (juce::String::fromUTF8 ("üüü")));
    EXPECT_TRUE (longFile.getFileName().endsWith (".zelvk"));

    // A preset saved under such a name is found again by the scan.
    ASSERT_TRUE (PresetLocations::createUserPresetFolder());
    ASSERT_TRUE (processor->presets.userPresetFile ("../../escape")
                     .replaceWithText ("<plist version=\"1.0\"><dict><key>Ratio</key><real>4</real></dict></plist>"));
    ASSERT_TRUE (longFile.replaceWithText ("<plist version=\"1.0\"><dict/></plist>"));
    processor->presets.scanUserPresets();
    EXPECT_NE (find (".._.._ESCAPE"), nullptr);
    // Both unusual names are found again, and nothing was written outside the folder.
    EXPECT_EQ (userNames().size(), 2u);
    EXPECT_FALSE (home.home().getParentDirectory().getChildFile ("escape.zelvk").exists());
}
} // namespace
