#include "core/platform/BoundedFile.h"
#include "core/platform/FolderListing.h"
#include "core/platform/SafeXml.h"
#include "core/presets/PresetLocations.h"
#include "core/presets/PresetParser.h"
#include "core/presets/PresetStore.h"

#include <algorithm>
#include <set>

// Where presets come from: the factory archive compiled into the plug-in and the user's folder.

namespace
{
// The text after the first "/", or all of it when there is none.
juce::String afterFirstSlash (const juce::String& s)
{
    const int slash = s.indexOfChar ('/');
    return slash < 0 ? s : s.substring (slash + 1);
}
} // namespace

void PresetStore::readFactoryPresets (const void* factoryArchive, std::size_t factoryArchiveSize)
{
    const juce::String extension (presetExtension);

    if (factoryArchive != nullptr && factoryArchiveSize > 0)
    {
        juce::MemoryInputStream archiveStream (factoryArchive, factoryArchiveSize, false);
        juce::ZipFile zip (archiveStream);

        PresetPack* current = nullptr;
        int readIntoCurrent = 0;
        auto closePack = [&current, &readIntoCurrent]
        {
            if (current != nullptr)
                current->presetCount = readIntoCurrent;
        };

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto entryName = zip.getEntry (i)->filename;

            if (entryName == "Presets/")
                continue;

            if (entryName.endsWithChar ('/'))
            {
                closePack();
                current = keep (std::make_unique<PresetPack> (
                    afterFirstSlash (entryName.dropLastCharacters (1).toUpperCase()), PresetPack::archive));
                packs.push_back (current);
                readIntoCurrent = 0;
                continue;
            }

            if (extension.isEmpty() || entryName.contains (extension))
            {
                const auto name =
                    afterFirstSlash (afterFirstSlash (entryName.dropLastCharacters (extension.length() + 1)))
                        .toUpperCase();
                std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));
                if (name.trim().isEmpty() || stream == nullptr)
                    continue;

                const auto document = SafeXml::parseStream (*stream);
                if (document == nullptr)
                    continue;

                const auto read =
                    presetParser.readPreset (defaultState, document->getFirstChildElement(), &parameterList);
                // A preset ahead of every pack folder belongs to no pack but "ALL".
                auto* pack = current != nullptr ? current : packs.front();
                std::vector<juce::String> extra;
                if (current != nullptr)
                    extra.push_back (current->name);
                allPresets.push_back (keep (std::make_unique<PresetEntry> (name, read.state, pack, false, extra,
                                                                           read.categories, read.properties)));
                if (current != nullptr)
                    ++readIntoCurrent;
                continue;
            }

            if (entryName.contains ("packInfo.plist"))
            {
                std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));
                if (current == nullptr || stream == nullptr)
                    continue;
                if (const auto document = SafeXml::parseStream (*stream))
                {
                    const auto info = presetParser.readPackInfo (document->getFirstChildElement());
                    current->displayName = info.name;
                    current->description = info.description;
                    current->webLink = info.webLink;
                    if (info.isMakerPack)
                        current->packKind = PresetPack::maker;
                }
                continue;
            }

            if (entryName.contains ("packImage.png"))
            {
                std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));
                if (current != nullptr && stream != nullptr)
                    current->image = juce::ImageFileFormat::loadFrom (*stream);
            }
        }

        closePack();
    }

    std::stable_sort (packs.begin(), packs.end(), packLess);
    std::stable_sort (allPresets.begin(), allPresets.end(), presetLess);
    allPresets.insert (allPresets.begin(), keep (std::make_unique<PresetEntry> (defaultState, packs.front())));
}

void PresetStore::scanUserPresets()
{
    // The user records are made anew. Their favourite marks carry over by name, and the loaded or
    // selected preset, when it is one of them, is let go rather than left pointing at a deleted
    // record: the caller selects again (after a save, by name).
    std::set<juce::String> favourites, listedBefore;
    const auto marked = withMarks (storedFavourites, unstoredMarks);
    const auto firstUser =
        std::stable_partition (allPresets.begin(), allPresets.end(), [] (const PresetEntry* e) { return ! e->isUser; });
    for (auto it = firstUser; it != allPresets.end(); ++it)
    {
        auto* entry = *it;
        listedBefore.insert (entry->name);
        if (entry->isFavourite)
            favourites.insert (entry->name);
        if (currentPreset == entry)
            currentPreset = nullptr;
        if (selectedPreset == entry)
            selectedPreset = nullptr;
    }
    allPresets.erase (firstUser, allPresets.end());
    presetRecords.erase (std::remove_if (presetRecords.begin(), presetRecords.end(),
                                         [] (const std::unique_ptr<PresetEntry>& e) { return e->isUser; }),
                         presetRecords.end());
    presetListChanged = true;

    if (! PresetLocations::createUserPresetFolder())
        return;

    // Each file is bounded on its own; the folder is bounded too, so that a folder filled by
    // something else cannot hold up the processor's construction without end. A name counts as
    // there when its file is, even when it could not be read or parsed this time.
    const juce::String extension (presetExtension);
    int filesRead = 0;
    juce::int64 bytesRead = 0;
    std::set<juce::String> there;
    const auto readFile = [&] (const juce::File& file, juce::int64 size)
    {
        if (filesRead >= maxUserPresetFiles || bytesRead >= maxUserPresetBytes)
            return false;
        const auto fileName = file.getFileName();
        if (! fileName.contains (extension))
            return true;

        // A file named only by its extension would give a preset without a name, which a
        // restored state without a preset name would then select.
        const auto name = PresetLocations::presetNameOfFile (fileName, extension);
        if (name.trim().isEmpty())
            return true;

        ++filesRead;
        bytesRead += juce::jmin (size, SafeXml::maxBytes);
        juce::MemoryBlock data;
        const auto read = readBoundedFile (file, SafeXml::maxBytes, data);
        if (read == BoundedRead::absent)
            return true; // removed since it was listed
        there.insert (name);
        const auto document = read == BoundedRead::read ? SafeXml::parse (data.getData(), data.getSize()) : nullptr;
        if (document == nullptr)
            return true;

        const auto preset = presetParser.readPreset (defaultState, document->getFirstChildElement(), &parameterList);
        auto* entry = keep (std::make_unique<PresetEntry> (name, preset.state, userPack, true,
                                                           std::vector<juce::String> { "USER" }, preset.categories,
                                                           preset.properties));
        entry->file = file;
        // A preset the last scan did not list (its file could not be read then) takes its mark
        // from the settings file and the marks not stored yet: unmarked, the next save would
        // take its stored star away.
        if (favourites.count (name) > 0
            || (listedBefore.count (name) == 0 && marked.count ({ userPack->name, name }) > 0))
            entry->setFavourite (true);
        allPresets.push_back (entry);
        return true;
    };
    const bool folderRead = listFilesIn (PresetLocations::userPresetFolder(), readFile);

    std::stable_sort (allPresets.begin(), allPresets.end(), presetLess);
    updateCurrentPresetIndex();
    // What the file holds now, which another instance may have changed since this one last read
    // it: a preset new to the list takes its mark from there, not from an older read. Marks changed
    // on the list and not saved yet stay over it, as not stored.
    if (settingsFile != nullptr)
    {
        unstoredMarks = marksNotStored();
        // A preset whose file is gone from a folder read to its end takes its mark with it, stored
        // or not, as a delete here does: unmarked, it is taken out of the file by the next save.
        // Only presets this instance knew (listed before, or marked and not stored) are looked at:
        // a star stored for a file this instance never listed may be one another instance has
        // just saved.
        if (folderRead)
        {
            const auto shown = withMarks (storedFavourites, unstoredMarks);
            auto known = listedBefore;
            for (const auto& mark : unstoredMarks)
                if (mark.first.first == userPack->name)
                    known.insert (mark.first.second);
            for (const auto& name : known)
            {
                const FavouriteKey key { userPack->name, name };
                if (there.count (name) == 0 && (favourites.count (name) > 0 || shown.count (key) > 0))
                    unstoredMarks[key] = false;
            }
        }
        loadFavourites();
    }
}

namespace
{
// Names that differ only in letter case or trailing blanks show as the same row.
juce::String sameNameKey (const juce::String& name)
{
    return name.trimEnd().toUpperCase();
}
} // namespace

PresetEntry* PresetStore::findUserPreset (const juce::String& name) const
{
    const auto key = sameNameKey (name);
    const auto ownFile = PresetLocations::presetFileIn (PresetLocations::userPresetFolder(), name, presetExtension);
    for (auto* entry : allPresets)
        if (entry->isUser && entry->file != juce::File() && sameNameKey (entry->name) == key)
            return entry;
    // A long name is shortened on disk; the preset of that file is the same one.
    for (auto* entry : allPresets)
        if (entry->isUser && ownFile != juce::File() && entry->file == ownFile)
            return entry;
    return nullptr;
}

juce::File PresetStore::userPresetFile (const juce::String& name) const
{
    if (name.trim().isEmpty())
        return {};
    if (const auto* entry = findUserPreset (name))
        return entry->file;

    return PresetLocations::presetFileIn (PresetLocations::userPresetFolder(), name, presetExtension);
}
