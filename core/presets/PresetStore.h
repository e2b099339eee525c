#pragma once

#include "core/presets/PresetRecords.h"
#include "core/presets/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class ParameterList;
class PresetParser;

// Every preset the plug-in knows and everything done with them: the records (the "DEFAULT" entry,
// the factory archive and the user's folder), the selection and the browser's filters, the
// favourites kept in the settings file, and saving, deleting and rescanning user presets.
//
// The processor owns one; the editor only asks it for lists and rows and hands it the user's
// choices, so the rules (what marks a row, what loads a preset, what a failed save leaves behind)
// hold whether or not a window is open. Message thread, except where the processor says otherwise.
class PresetStore
{
public:
    // Why a save did not happen, as a sentence the editor can show; empty after a save.
    struct SaveResult
    {
        bool saved = false;
        juce::String problem;
        PresetEntry* preset = nullptr; // the record of the written file
    };

    // Writes a preset file's text. Fails with a sentence saying why; the file at target is left as
    // it was unless the whole text was written.
    using FileWriter = std::function<juce::Result (const juce::File& target, const juce::String& text)>;

    PresetStore (juce::AudioProcessorValueTreeState& parameterState, const ParameterList& parameters,
                 PresetParser& parser, const juce::String& presetExtension);
    // Marks that could not be stored while the store lived get a last try.
    ~PresetStore();

    // A user folder is read up to this many preset files and this many bytes of them (a preset file
    // is about 2 KB); files beyond are not listed.
    static constexpr int maxUserPresetFiles = 2000;
    static constexpr juce::int64 maxUserPresetBytes = 64 << 20;

    // --- Reading the records.
    void readFactoryPresets (const void* archive, std::size_t archiveSize);
    // Reads the user preset folder again. The user records are replaced: favourite marks carry
    // over, and currentPreset and selectedPreset become null when they were user records. A preset
    // this store knew whose file is gone from a folder read to its end is unmarked, stored or not;
    // one whose file or folder could not be read keeps its mark. The favourites are then read
    // again, so that a preset new to the list takes the mark the file holds now.
    void scanUserPresets();
    // Sorts the list and reads the favourites; done off the audio thread.
    void preparePresetList();

    // --- Selection.
    // Loads the preset at a row of the filtered list or of allPresets: replaces the parameters
    // (and with them the undo history). False when nothing new was loaded.
    bool loadPreset (int index, bool fromFilteredList);
    // Finds a preset by name (any case); with load it loads it, without it only marks it as current
    // and selected.
    bool selectPresetByName (const juce::String& name, bool load);
    // The presets the browser shows, in order; also sets currentPresetIndex to the selected row.
    std::vector<PresetEntry*> getFilteredPresets();
    // currentPresetIndex = the selected preset's row in allPresets.
    void updateCurrentPresetIndex();
    // The selected preset's row in the filtered list, or -1 when it is not listed. Marking this
    // row is what every view of the selection does; it never loads anything.
    int selectedRow();
    // Loads the preset step rows away in the filtered list (-1 previous, +1 next), wrapping at
    // both ends. False when nothing new was loaded.
    bool loadAdjacentPreset (int step);
    // Filters back to none: every preset of every category.
    void clearFilters();

    // --- User presets.
    // The file a user preset of this name is saved to: the file of the user preset that shows as
    // the same name (letter case and trailing blanks aside), else the name's file inside the user
    // preset folder. Never a file outside that folder; invalid when the name leaves nothing to
    // name a file. Creates nothing.
    juce::File userPresetFile (const juce::String& name) const;
    // True when saving under this name replaces a user preset's file.
    bool wouldOverwrite (const juce::String& name) const;
    // Writes the current parameters as a user preset, then rescans and selects the written preset
    // (never another of the same name) without touching the parameters or the undo history. A
    // failed write changes nothing but says why.
    SaveResult savePreset (const juce::String& name, const std::vector<juce::String>& categories);
    // Removes a user preset's file and rescans; nothing is then loaded or selected. The preset's
    // favourite mark goes with it, stored as any other mark change (or kept as not stored). False
    // when there was no such file to remove.
    bool deletePreset (PresetEntry* preset);

    // --- Favourites and settings.
    void createSettingsFile();
    // Reads the favourites from disk and marks the presets accordingly; marks changed here that
    // could not be stored yet stay as they are, except those the file now holds already, which
    // are settled. A file that cannot be read changes nothing.
    void loadFavourites();
    // Writes the marks not stored yet (those changed here since the last read or write, and those
    // earlier saves could not store) into what is on disk now, so marks set elsewhere (another
    // instance, another host) are kept, then shows the presets as stored. False when they could
    // not be stored (the disk is full, the file could not be read, or another process held it too
    // long): the marks then stay shown and not stored, whether or not their presets are listed,
    // until a save stores them or a read finds the file holding them. A mark the file's bounds
    // leave no room for stays so alone, and the others are stored.
    bool saveFavourites();
    // Marks or unmarks one preset and stores the change at once; false when that mark could not be
    // stored.
    bool setFavourite (PresetEntry* preset, bool favourite);
    // True while a mark whose save failed is not stored.
    bool hasUnstoredFavourites() const;

    // Parameter state and description the presets are read into and written from.
    juce::AudioProcessorValueTreeState& parameterState;
    const ParameterList& parameterList;
    PresetParser& presetParser;
    juce::String presetExtension;
    FileWriter writeFile; // replaceable so that tests can make a write fail
    std::function<void (PresetEntry*)> onPresetLoaded;

    // The loaded preset (null when none is). Set and read on the message thread; its name is also
    // read by a host saving its project from a thread of its own, which never reads the record.
    class CurrentPreset
    {
    public:
        CurrentPreset& operator= (PresetEntry* loaded);
        operator PresetEntry*() const noexcept { return entry; }
        PresetEntry* operator->() const noexcept { return entry; }
        // Any thread: the loaded preset's name, or none when no preset is loaded.
        juce::String nameOr (const juce::String& none) const;

    private:
        PresetEntry* entry = nullptr;
        mutable std::mutex lock;
        std::optional<juce::String> name; // under the lock
    };

    juce::ValueTree defaultState;
    PresetPack* selectedCategory = nullptr;
    int currentPresetIndex = 0;
    CurrentPreset currentPreset;
    PresetEntry* selectedPreset = nullptr;
    std::atomic<bool> presetModified { false };
    std::atomic<bool> presetNameDirty { true };
    std::atomic<bool> presetListChanged { false };
    PresetPack* userPack = nullptr;
    std::vector<PresetPack*> packs;       // in display order; owned by packRecords
    std::vector<PresetEntry*> allPresets; // in display order; owned by presetRecords
    std::vector<juce::String> categoryFilter;
    juce::String searchText;
    std::unique_ptr<SettingsFile> settingsFile;

    // The default writer: the target is replaced by the whole text or, when that cannot be
    // written (a full disk), stays exactly as it was.
    static juce::Result writeThroughTemporaryFile (const juce::File& target, const juce::String& text);

private:
    using FavouriteKey = std::pair<juce::String, juce::String>; // pack name, preset name
    // The favourites in the settings file's values as last read.
    std::set<FavouriteKey> favouritesInSettings() const;
    // Sets the settings' values to the favourites, and returns those it could set: within the
    // file's bounds, the ones already stored first.
    std::set<FavouriteKey> setFavouritesInSettings (const std::set<FavouriteKey>& favourites,
                                                    const std::set<FavouriteKey>& stored);
    using FavouriteMarks = std::map<FavouriteKey, bool>; // marked or unmarked
    // The marks kept as not stored, with those changed on the list since it was last shown.
    FavouriteMarks marksNotStored() const;
    static std::set<FavouriteKey> withMarks (std::set<FavouriteKey> favourites, const FavouriteMarks& marks);
    void showFavourites (const std::set<FavouriteKey>& stored, const std::set<FavouriteKey>& shown);
    // Shows the favourites a read of the file found, with the marks not stored over them; those
    // the file holds already are dropped.
    void showRead (const std::set<FavouriteKey>& read);
    // Writes the marks not stored yet as saveFavourites does; false when the file was not
    // written, true even when a mark the file has no room for stays not stored.
    bool writeFavourites();
    // Unmarks a preset that is gone and stores that at once (or keeps it as not stored).
    void forgetFavourite (const PresetPack* pack, const juce::String& name);
    PresetEntry* findUserPreset (const juce::String& name) const;

    // Keep a new record or pack for the store's life (or, for a user record, until the next scan).
    PresetEntry* keep (std::unique_ptr<PresetEntry> entry);
    PresetPack* keep (std::unique_ptr<PresetPack> pack);

    // Favourites are written when a mark changes, and only the marks changed here: another
    // instance may have changed others on disk since.
    std::set<FavouriteKey> storedFavourites; // as last read from or written to disk
    // The marks the user made that no save could store yet, by pack and preset name whether or
    // not the preset is listed: shown over what is on disk until a save stores them or a read
    // finds the file holding them already. A later mark of the same preset takes its place, and a
    // preset whose file is gone leaves an unmark in its place.
    FavouriteMarks unstoredMarks;

    std::vector<std::unique_ptr<PresetPack>> packRecords;
    std::vector<std::unique_ptr<PresetEntry>> presetRecords;

    JUCE_DECLARE_NON_COPYABLE (PresetStore)
};
