#include "core/platform/FolderListing.h"
#include "core/platform/SafeXml.h"
#include "core/presets/PresetLocations.h"
#include "core/presets/PresetStore.h"

#include <algorithm>
#include <string>
#include <string_view>

// The settings file and the favourites kept in it.
//
// Favourites are stored twice: under "favouritePresets" as XML attributes, which hold any pack and
// preset name unambiguously (a name of bytes XML cannot carry as the hex of its bytes), and under
// the older "favorites" key as lines of pack "/" preset, which earlier versions read. The XML list
// wins when it is there; the lines are read only from files written before it existed.

namespace
{
const char* const legacyFavouritesKey = "favorites";
const char* const favouritesKey = "favouritePresets";
const char* const favouritesTag = "FAVOURITES";
const char* const favouriteTag = "PRESET";
// Beside an attribute, the same text as the hex of its bytes (see setFavouriteName).
const char* const bytesSuffix = "Bytes";
// A damaged list is read entry by entry, up to this many (a list written here holds one entry
// for each preset at most).
constexpr int maxSalvagedFavourites = 4 * PresetStore::maxUserPresetFiles;

// True when text comes back byte for byte from an attribute the framework's writer puts down and
// the settings' XML reader takes back: well-formed UTF-8 of characters XML 1.0 allows. The writer
// escapes every other character as a reference; tab, line feed and carriage return come back
// from theirs, as references are not normalised as literal white space would be.
bool isFavouriteXmlText (const juce::String& text)
{
    return SettingsFile::isSoundText (text.toRawUTF8(), text.getNumBytesAsUTF8(), SettingsFile::maxValueBytes)
           && SafeXml::writableText (text) == text;
}

// A pack or preset name comes from a file name, which may hold any bytes but zero. One that XML
// cannot carry exactly is kept as the hex of its bytes in an attribute of its own, so that it is
// stored as well as any other; the plain attribute, which earlier versions read, is left out.
void setFavouriteName (juce::XmlElement& element, const char* attribute, const juce::String& text)
{
    if (isFavouriteXmlText (text))
        element.setAttribute (attribute, text);
    else
        element.setAttribute (
            juce::String (attribute) + bytesSuffix,
            juce::String::toHexString (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()), 0));
}

// Empty when the stored hex is not exactly the hex of bytes a listed name may hold: hex the
// framework would read loosely (odd length, letters past "f"), or bytes no string holds as they
// are (a zero, a lone continuation byte, an overlong form), which would end early or overrun it
// and so match another preset's name.
juce::String favouriteName (const juce::XmlElement& element, const char* attribute)
{
    const auto bytesAttribute = juce::String (attribute) + bytesSuffix;
    if (! element.hasAttribute (bytesAttribute))
        return element.getStringAttribute (attribute);
    const auto hex = element.getStringAttribute (bytesAttribute);
    if (hex.length() % 2 != 0 || ! hex.containsOnly ("0123456789abcdefABCDEF"))
        return {};
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    const std::string name (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (! stringsHoldName (name))
        return {};
    return juce::String::fromUTF8 (name.data(), static_cast<int> (name.size()));
}

// Adds the pack and preset an entry names, unless one of them names nothing.
void addFavouriteEntry (std::set<std::pair<juce::String, juce::String>>& stored, const juce::XmlElement& element)
{
    auto pack = favouriteName (element, "pack");
    auto name = favouriteName (element, "name");
    if (pack.isNotEmpty() && name.isNotEmpty())
        stored.emplace (std::move (pack), std::move (name));
}

// The entries of a list that does not parse whole (one entry written by another program holds a
// reference XML does not allow), each read on its own, up to a bound: an attribute value of
// well-formed XML holds no raw "<", so every element starts at one and ends before the next.
std::vector<std::unique_ptr<juce::XmlElement>> favouritesOneByOne (const juce::String& list)
{
    std::vector<std::unique_ptr<juce::XmlElement>> read;
    const std::string_view text (list.toRawUTF8(), list.getNumBytesAsUTF8());
    const auto start = std::string ("<") + favouriteTag;
    int tried = 0;
    for (auto at = text.find (start); at != std::string_view::npos && ++tried <= maxSalvagedFavourites;
         at = text.find (start, at + 1))
    {
        const auto end = std::min (text.find ('<', at + 1), text.size());
        if (auto element = SafeXml::parse (text.data() + at, end - at))
            if (element->hasTagName (favouriteTag))
                read.push_back (std::move (element));
    }
    return read;
}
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
    const auto list = settingsFile->getValue (favouritesKey, {});
    if (const auto xml = SafeXml::parse (list))
    {
        if (xml->hasTagName (favouritesTag))
        {
            for (const auto* preset : xml->getChildWithTagNameIterator (favouriteTag))
                addFavouriteEntry (stored, *preset);
            return stored;
        }
    }
    else
    {
        // One entry that does not parse keeps none of the others from applying.
        for (const auto& preset : favouritesOneByOne (list))
            addFavouriteEntry (stored, *preset);
        if (! stored.empty())
            return stored;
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

std::set<PresetStore::FavouriteKey> PresetStore::setFavouritesInSettings (const std::set<FavouriteKey>& favourites,
                                                                          const std::set<FavouriteKey>& stored)
{
    // Nothing set here may make the settings file refuse the write, which would keep every other
    // mark and value from being stored: each entry is text the file takes, and entries are left
    // out (as not stored) where the file's bounds leave no room for them, those stored already
    // keeping theirs first.
    struct Entry
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::String line;
        std::size_t bytes = 0;
    };
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    std::map<FavouriteKey, Entry> entries;
    for (const auto& [packName, presetName] : favourites)
    {
        Entry entry;
        entry.xml = std::make_unique<juce::XmlElement> (favouriteTag);
        setFavouriteName (*entry.xml, "pack", packName);
        setFavouriteName (*entry.xml, "name", presetName);
        // The older lines hold only names they can: a line cannot hold a line break.
        const auto line = packName + "/" + presetName + "\n";
        if (! (packName + presetName).containsAnyOf ("\r\n")
            && SettingsFile::isSoundText (line.toRawUTF8(), line.getNumBytesAsUTF8(), SettingsFile::maxValueBytes))
            entry.line = line;
        entry.bytes = entry.xml->toString (format).getNumBytesAsUTF8();
        entries.emplace (FavouriteKey { packName, presetName }, std::move (entry));
    }

    const auto listEnds = juce::String ("<") + favouritesTag + "></" + favouritesTag + ">";
    auto room = settingsFile->roomForValues ({ favouritesKey, legacyFavouritesKey });
    std::size_t xmlBytes = listEnds.getNumBytesAsUTF8(), lineBytes = 0;
    if (xmlBytes > room)
        return stored;
    room -= xmlBytes;
    std::set<FavouriteKey> written;
    const auto claim = [&] (const FavouriteKey& key, const Entry& entry)
    {
        const auto lineSize = entry.line.getNumBytesAsUTF8();
        if (entry.bytes + lineSize > room || xmlBytes + entry.bytes > SettingsFile::maxValueBytes
            || lineBytes + lineSize > SettingsFile::maxValueBytes)
            return;
        room -= entry.bytes + lineSize;
        xmlBytes += entry.bytes;
        lineBytes += lineSize;
        written.insert (key);
    };
    std::size_t storedStillMarked = 0;
    for (const auto& [key, entry] : entries)
    {
        if (stored.count (key) > 0)
        {
            ++storedStillMarked;
            claim (key, entry);
        }
    }
    // Written without one of those, the file would lose a mark it holds: it stays as it is.
    if (written.size() != storedStillMarked)
        return stored;
    for (const auto& [key, entry] : entries)
        if (stored.count (key) == 0)
            claim (key, entry);

    juce::XmlElement xml (favouritesTag);
    juce::String lines;
    for (auto& [key, entry] : entries)
    {
        if (written.count (key) == 0)
            continue;
        lines << entry.line;
        xml.addChildElement (entry.xml.release());
    }
    settingsFile->setValue (favouritesKey, xml.toString (format));
    settingsFile->setValue (legacyFavouritesKey, lines);
    return written;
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
    return writeFavourites() && unstoredMarks.empty();
}

bool PresetStore::writeFavourites()
{
    if (settingsFile == nullptr)
        return false;

    // Only the marks not stored yet are applied to what is on disk now, while other processes wait
    // to do the same; marks another instance stored meanwhile stay.
    unstoredMarks = marksNotStored();
    std::set<FavouriteKey> onDisk, written;
    bool reread = false;
    const bool saved = settingsFile->update (
        [&]
        {
            reread = true;
            onDisk = favouritesInSettings();
            const auto merged = withMarks (onDisk, unstoredMarks);
            // Nothing to store leaves the file alone: one this version could not read keeps what
            // a newer version wrote there.
            written = merged != onDisk ? setFavouritesInSettings (merged, onDisk) : onDisk;
        });

    // When the file was not reread (another process held it too long, or it could not be read)
    // or not written (a full disk), every mark not stored stays so, and shown, whatever the preset
    // list holds meanwhile, until a save stores it or a read finds the file holding it. So does a
    // mark the file had no room for, and only it.
    if (saved)
        showRead (written);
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
    // Another mark the file has no room for leaves this one stored.
    return writeFavourites()
           && (preset->pack == nullptr || unstoredMarks.count ({ preset->pack->name, preset->name }) == 0);
}
