#include "core/presets/SettingsFile.h"

#include "core/platform/BoundedFile.h"
#include "core/platform/DurableFile.h"
#include "core/platform/SafeXml.h"
#include "core/platform/UpdateLock.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace
{
// The framework's magic numbers: the first four bytes of the file.
const char plainMagic[] = { 'P', 'R', 'O', 'P' };
const char compressedMagic[] = { 'C', 'P', 'R', 'P' };

bool startsWith (const char* data, std::size_t size, const char (&magic)[4])
{
    return size >= 4 && std::memcmp (data, magic, 4) == 0;
}

// The binary form: a little-endian count, then that many pairs of zero-terminated key and value.
// The framework reads as many pairs as are there; a string cut short by the file's end is refused
// here, as it may be the cut-off front of a longer one.
bool parseBinary (const char* data, std::size_t size, SettingsFile::Values& values)
{
    if (size < 4)
        return false;
    const auto count = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (data));
    if (count < 0 || count > SettingsFile::maxKeys)
        return false;

    std::size_t at = 4;
    const auto next = [&] (std::size_t maxBytes, juce::String& text)
    {
        const auto* start = data + at;
        const auto* end = static_cast<const char*> (std::memchr (start, 0, size - at));
        if (end == nullptr)
            return false;
        const auto length = static_cast<std::size_t> (end - start);
        if (! SettingsFile::isSoundText (start, length, maxBytes))
            return false;
        text = juce::String::fromUTF8 (start, static_cast<int> (length));
        at += length + 1;
        return true;
    };

    for (juce::int32 i = 0; i < count && at < size; ++i)
    {
        juce::String key, value;
        if (! next (SettingsFile::maxKeyBytes, key) || at >= size || ! next (SettingsFile::maxValueBytes, value))
            return false;
        if (key.isNotEmpty())
            values[key] = value;
    }
    return true;
}

bool parseXml (const char* data, std::size_t size, SettingsFile::Values& values)
{
    const auto xml = SafeXml::parse (data, size);
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return false;

    int count = 0;
    for (const auto* e : xml->getChildWithTagNameIterator ("VALUE"))
    {
        if (++count > SettingsFile::maxKeys)
            return false;
        const auto key = e->getStringAttribute ("name");
        // A value that is itself XML is kept as its text, as the framework keeps it.
        const auto value =
            e->getFirstChildElement() != nullptr
                ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                : e->getStringAttribute ("val");
        if (! SettingsFile::isSoundText (key.toRawUTF8(), key.getNumBytesAsUTF8(), SettingsFile::maxKeyBytes)
            || ! SettingsFile::isSoundText (value.toRawUTF8(), value.getNumBytesAsUTF8(), SettingsFile::maxValueBytes))
            return false;
        if (key.isNotEmpty())
            values[key] = value;
    }
    return true;
}
} // namespace

bool SettingsFile::isSoundText (const char* utf8, std::size_t size, std::size_t maxBytes)
{
    if (size > maxBytes)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*> (utf8);
    for (std::size_t i = 0; i < size;)
    {
        const unsigned c = s[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t code = 0, least = 0;
        if ((c & 0xe0) == 0xc0)
            extra = 1, code = c & 0x1f, least = 0x80;
        else if ((c & 0xf0) == 0xe0)
            extra = 2, code = c & 0x0f, least = 0x800;
        else if ((c & 0xf8) == 0xf0)
            extra = 3, code = c & 0x07, least = 0x10000;
        else
            return false;
        if (i + static_cast<std::size_t> (extra) >= size)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned d = s[i + static_cast<std::size_t> (k)];
            if ((d & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3f);
        }
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += static_cast<std::size_t> (extra) + 1;
    }
    return true;
}

bool SettingsFile::parse (const void* data, std::size_t size, Values& values)
{
    values.clear();
    const auto* bytes = static_cast<const char*> (data);
    bool ok = false;
    if (startsWith (bytes, size, compressedMagic))
    {
        juce::MemoryInputStream compressed (bytes + 4, size - 4, false);
        juce::GZIPDecompressorInputStream inflating (compressed);
        juce::MemoryBlock inflated;
        // One byte more than allowed tells a file at the bound from one past it.
        inflating.readIntoMemoryBlock (inflated, maxInflatedBytes + 1);
        ok = inflated.getSize() <= static_cast<std::size_t> (maxInflatedBytes)
             && parseBinary (static_cast<const char*> (inflated.getData()), inflated.getSize(), values);
    }
    else if (startsWith (bytes, size, plainMagic))
    {
        ok = parseBinary (bytes + 4, size - 4, values);
    }
    else
    {
        ok = parseXml (bytes, size, values);
    }

    if (! ok)
        values.clear();
    return ok;
}

SettingsFile::ReadResult SettingsFile::readValues (const juce::File& file, Values& values)
{
    values.clear();
    juce::MemoryBlock data;
    switch (readBoundedFile (file, maxFileBytes, data))
    {
        case BoundedRead::absent: return ReadResult::values;
        case BoundedRead::unreadable: return ReadResult::couldNotRead;
        case BoundedRead::refused: return ReadResult::notSettings;
        case BoundedRead::read: break;
    }
    return parse (data.getData(), data.getSize(), values) ? ReadResult::values : ReadResult::notSettings;
}

bool SettingsFile::read (const juce::File& file, Values& values)
{
    return readValues (file, values) == ReadResult::values;
}

SettingsFile::SettingsFile (const juce::File& f) : file (f)
{
    reload();
}

SettingsFile::ReadResult SettingsFile::reload()
{
    Values fresh;
    const auto result = readValues (file, fresh);
    const juce::ScopedLock sl (lock);
    lastReadResult = result;
    // A file that could not be read says nothing about what it holds: what was read before (and
    // set since) stays.
    if (result != ReadResult::couldNotRead)
    {
        values = std::move (fresh);
        changed = false;
    }
    return result;
}

SettingsFile::ReadResult SettingsFile::lastRead() const
{
    const juce::ScopedLock sl (lock);
    return lastReadResult;
}

juce::String SettingsFile::getValue (const juce::String& key, const juce::String& fallback) const
{
    const juce::ScopedLock sl (lock);
    const auto found = values.find (key);
    return found != values.end() ? found->second : fallback;
}

bool SettingsFile::containsKey (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return values.count (key) > 0;
}

void SettingsFile::setValue (const juce::String& key, const juce::String& value)
{
    if (key.isEmpty())
        return;
    const juce::ScopedLock sl (lock);
    const auto found = values.find (key);
    if (found != values.end() && found->second == value)
        return;
    values[key] = value;
    changed = true;
}

void SettingsFile::removeValue (const juce::String& key)
{
    const juce::ScopedLock sl (lock);
    if (values.erase (key) > 0)
        changed = true;
}

std::size_t SettingsFile::roomForValues (const juce::StringArray& keys) const
{
    const juce::ScopedLock sl (lock);
    // As saveIfNeeded writes them: the count, then each key and value with its terminating zero.
    std::size_t used = 4;
    std::size_t count = 0;
    for (const auto& [key, value] : values)
    {
        if (keys.contains (key))
            continue;
        used += key.getNumBytesAsUTF8() + value.getNumBytesAsUTF8() + 2;
        ++count;
    }
    for (const auto& key : keys)
        used += key.getNumBytesAsUTF8() + 2;
    if (count + static_cast<std::size_t> (keys.size()) > static_cast<std::size_t> (maxKeys)
        || used >= static_cast<std::size_t> (maxInflatedBytes))
        return 0;
    return static_cast<std::size_t> (maxInflatedBytes) - used;
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (lock);
    return changed;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (lock);
    if (! changed)
        return true;
    // Values that were not read from the file would be written over whatever it holds.
    if (lastReadResult == ReadResult::couldNotRead)
        return false;
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // Nothing is written that this reader would refuse: the whole file would be lost with it.
    juce::MemoryOutputStream payload;
    payload.writeInt (static_cast<int> (values.size()));
    for (const auto& [key, value] : values)
    {
        if (! isSoundText (key.toRawUTF8(), key.getNumBytesAsUTF8(), maxKeyBytes)
            || ! isSoundText (value.toRawUTF8(), value.getNumBytesAsUTF8(), maxValueBytes))
            return false;
        payload.writeString (key);
        payload.writeString (value);
    }
    if (values.size() > static_cast<std::size_t> (maxKeys)
        || payload.getDataSize() > static_cast<std::size_t> (maxInflatedBytes))
        return false;

    juce::MemoryOutputStream bytes;
    bytes.write (compressedMagic, 4);
    {
        juce::GZIPCompressorOutputStream zipped (bytes, 9);
        zipped.write (payload.getData(), payload.getDataSize());
    }
    if (replaceFileDurably (file, bytes.getData(), bytes.getDataSize()).failed())
        return false;

    changed = false;
    lastReadResult = ReadResult::values;
    return true;
}

bool SettingsFile::update (const std::function<void()>& change)
{
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;
    // The file the links lead to: what the write replaces, and where the lock is taken. Anything
    // there but a regular file (a device, a pipe, a folder) is not written, so nothing is created
    // for it either.
    auto settingsPath = file.getFullPathName().toStdString();
    if (! followLinkChain (settingsPath))
        return false;
    struct stat info;
    if (::lstat (settingsPath.c_str(), &info) == 0 ? ! S_ISREG (info.st_mode) : errno != ENOENT)
        return false;

    const UpdateLock locked (settingsPath, lockWaitMilliseconds);
    if (! locked.isHeld())
        return false;

    const juce::ScopedLock sl (lock);
    if (reload() == ReadResult::couldNotRead)
        return false;
    change();
    return saveIfNeeded();
}
