#include "core/platform/SafeXml.h"
#include "core/presets/PresetLocations.h"
#include "core/presets/PresetStore.h"

// The settings file and the favourites kept in it.
//
// Favourites are stored twice: under "favouritePresets" as XML attributes, which hold any pack and
// preset name unambiguously, and under the older "favorites" key as lines of pack "/" preset, which
// earlier versions read. The XML list wins when it is there; the lines are read only from files
// written before it existed.

namespace
{
const char* const legacyFavouritesKey = "favorites";
const char* const favouritesKey = "favouritePresets";
const char* const favouritesTag = "FAVOURITES";
const char* const favouriteTag = "PRESET";
} // namespace

void PresetStore::createSettingsFile()
{
    settingsFile = std::make_unique<SettingsFile> (PresetLocations::settingsFile (PresetLocations::settingsOptions()));
    // A file this version cannot read (damaged, or written by a newer one) stays as it is until the
    // user changes a favourite here; one that could not be read at all is not written.
    if (settingsFile->lastRead() != SettingsFile::ReadResult::values
        || settingsFile->getValue ("appName") == PresetLocations::productFolderName)
        return;
    settingsFile->update (
        [this]
        {
            if (settingsFile->lastRead() == SettingsFile::ReadResult::values)
                settingsFile->setValue ("appName", PresetLocations::productFolderName);
        });
}

std::set<PresetStore::FavouriteKey> PresetStore::favouritesInSettings() const
{
    std::set<FavouriteKey> stored;
    if (const auto xml = SafeXml::parse (settingsFile->getValue (favouritesKey, {})))
    {
        if (xml->hasTagName (favouritesTag))
        {
            for (const auto* preset : xml->getChildWithTagNameIterator (favouriteTag))
                stored.emplace (preset->getStringAttribute ("pack"), preset->getStringAttribute ("name"));
            return stored;
        }
    }

    // The older lines: a line is exactly the pack name, "/" and the preset name. Presets are
    // matched against whole lines, so quotes or a "/" inside a preset name cannot shift anything.
    juce::StringArray lines;
    lines.addTokens (settingsFile->getValue (legacyFavouritesKey, {}), "\n", {});
    for (const auto& line : lines)
    {
        for (const auto* pack : packs)
        {
            const auto prefix = pack->name + "/";
            if (line.startsWith (prefix) && line.length() > prefix.length())
                stored.emplace (pack->name, line.substring (prefix.length()));
        }
    }
    return stored;
}

void PresetStore::setFavouritesInSettings (const std::set<FavouriteKey>& favourites)
{
    juce::XmlElement xml (favouritesTag);
    juce::String lines;
    for (const auto& [packName, presetName] : favourites)
    {
        auto* preset = xml.createNewChildElement (favouriteTag);
        preset->setAttribute ("pack", packName);
        preset->setAttribute ("name", presetName);
        if (! (packName + presetName).containsAnyOf ("\r\n"))
            lines << packName << "/" << presetName << "\n";
    }

    settingsFile->setValue (favouritesKey, xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    settingsFile->setValue (legacyFavouritesKey, lines);
}

PresetStore::FavouriteMarks PresetStore::marksNotStored() const
{
    // A listed preset whose mark differs from what the store last showed for it was marked by the
    // user since (a star clicked in the browser): that mark is the newest, over any kept before.
    auto marks = unstoredMarks;
    const auto shown = withMarks (storedFavourites, unstoredMarks);
    for (const auto* entry : allPresets)
    {
        if (entry->pack == nullptr)
            continue;
        const FavouriteKey key { entry->pack->name, entry->name };
        if (entry->isFavourite != (shown.count (key) > 0))
            marks[key] = entry->isFavourite;
    }
    return marks;
}

std::set<PresetStore::FavouriteKey> PresetStore::withMarks (std::set<FavouriteKey> favourites,
                                                            const FavouriteMarks& marks)
{
    for (const auto& [key, favourite] : marks)
    {
        if (favourite)
            favourites.insert (key);
        else
            favourites.erase (key);
    }
    return favourites;
}

void PresetStore::showFavourites (const std::set<FavouriteKey>& stored, const std::set<FavouriteKey>& shown)
{
    storedFavourites = stored;
    for (auto* entry : allPresets)
    {
        const bool favourite = entry->pack != nullptr && shown.count ({ entry->pack->name, entry->name }) > 0;
        if (favourite != entry->isFavourite)
            entry->setFavourite (favourite);
    }
}

void PresetStore::showRead (const std::set<FavouriteKey>& read)
{
    // A mark the file holds already is settled: kept on, it would undo whatever another instance
    // or process changes there afterwards. The others stay shown over the file until stored.
    for (auto mark = unstoredMarks.begin(); mark != unstoredMarks.end();)
    {
        if ((read.count (mark->first) > 0) == mark->second)
            mark = unstoredMarks.erase (mark);
        else
            ++mark;
    }
    showFavourites (read, withMarks (read, unstoredMarks));
}

bool PresetStore::hasUnstoredFavourites() const
{
    return ! unstoredMarks.empty();
}

void PresetStore::loadFavourites()
{
    if (settingsFile == nullptr)
        return;
    // A file that could not be read this time says nothing new, and the values held then may be
    // those a failed write left in memory rather than the file's: the marks stay as they are shown.
    if (settingsFile->reload() == SettingsFile::ReadResult::couldNotRead)
        return;
    showRead (favouritesInSettings());
}

bool PresetStore::saveFavourites()
{
    if (settingsFile == nullptr)
        return false;

    // Only the marks not stored yet are applied to what is on disk now, while other processes wait
    // to do the same; marks another instance stored meanwhile stay.
    unstoredMarks = marksNotStored();
    std::set<FavouriteKey> onDisk, merged;
    bool reread = false;
    const bool saved = settingsFile->update (
        [&]
        {
            reread = true;
            onDisk = favouritesInSettings();
            merged = withMarks (onDisk, unstoredMarks);
            // Nothing to store leaves the file alone: one this version could not read keeps what
            // a newer version wrote there.
            if (merged != onDisk)
                setFavouritesInSettings (merged);
        });

    // When the file was not reread (another process held it too long, or it could not be read)
    // or not written (a full disk), every mark not stored stays so, and shown, whatever the preset
    // list holds meanwhile, until a save stores it or a read finds the file holding it.
    if (saved)
    {
        unstoredMarks.clear();
        showFavourites (merged, merged);
    }
    else if (reread)
        showRead (onDisk);
    return saved;
}

void PresetStore::forgetFavourite (const PresetPack* pack, const juce::String& name)
{
    if (pack == nullptr)
        return;
    for (const auto* entry : allPresets)
        if (entry->pack == pack && entry->name == name)
            return; // another file still gives a preset of that name, which keeps the mark
    unstoredMarks[{ pack->name, name }] = false;
    saveFavourites();
}

bool PresetStore::setFavourite (PresetEntry* preset, bool favourite)
{
    if (preset == nullptr || preset->isFavourite == favourite)
        return true;
    preset->setFavourite (favourite);
    return saveFavourites();
}
