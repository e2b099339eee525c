#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

// The product's settings file: a few named text values (favourites, the maker's addresses) in the
// framework's properties-file format, so that files written by earlier versions read here and
// files written here read in them. Written compressed, as the framework's PropertiesFile writes it;
// its plain binary and XML forms are read too.
//
// The file is the user's to edit and anything may be in it, so it is read here rather than by the
// framework: the framework's XML parser never returns on some short documents, its binary reader
// builds strings from any bytes (an overlong UTF-8 sequence then overruns buffers in whatever uses
// the value), and it inflates and inserts without bound (a large file takes quadratic time, a small
// compressed one inflates to gigabytes). Here the file, what it inflates to and its number of keys
// are bounded, and every key and value must be well-formed UTF-8 of bounded length. A file that
// breaks any of that reads as no settings at all, and is left as it is on disk until a value is
// changed here: what a newer version wrote there is not lost by merely running this one. A file
// that is there but cannot be opened or read at all (the process is out of descriptors, the disk
// reports an error) is another matter: it may hold anything, so nothing is written over it until a
// read succeeds.
class SettingsFile
{
public:
    // The settings file's own values are a few short texts; favourites are about 60 bytes each.
    static constexpr juce::int64 maxFileBytes = 1 << 20;
    static constexpr int maxInflatedBytes = 1 << 20;
    static constexpr int maxKeys = 256;
    static constexpr int maxKeyBytes = 256;
    static constexpr int maxValueBytes = 512 * 1024;

    using Values = std::map<juce::String, juce::String>;

    explicit SettingsFile (const juce::File& file);

    // What a read of the file found.
    enum class ReadResult
    {
        values,       // its values, or none when there is no file
        notSettings,  // a file that is not a settings file within the bounds: no values
        couldNotRead, // a file that could not be opened or read (out of descriptors, a disk error)
    };

    // Reads the file again. Its values replace those held, except when it could not be read: the
    // values held then stay as they are, and the file is not written until a read succeeds (a
    // file that could not be read may hold anything, and is the user's).
    ReadResult reload();
    // What the last read found.
    ReadResult lastRead() const;

    juce::String getValue (const juce::String& key, const juce::String& fallback = {}) const;
    bool containsKey (const juce::String& key) const;
    void setValue (const juce::String& key, const juce::String& value);
    void removeValue (const juce::String& key);
    // The bytes the values of keys may take together in a file this reader still takes, beside
    // the other values held now (each value within maxValueBytes too); 0 when there is no room.
    std::size_t roomForValues (const juce::StringArray& keys) const;

    bool needsToBeSaved() const;

    // Rereads the file, runs change on the values read and writes them when it changed any, all
    // while other processes' updates of the file wait: another host, or another process of the
    // same host, rereads only once this write is done, so neither loses what the other stored.
    // The wait for another process's update is bounded by lockWaitMilliseconds, so that one stuck
    // never holds up the caller for long. False, with change not run and the file left as it was,
    // when the wait ran out, when no lock could be had (the process is out of descriptors: an
    // update without the lock could put back what another process just stored), when the file
    // could not be read, or when the settings path leads to anything but a regular file (a
    // device, a pipe, a folder: nothing is created for it); false too when the write failed (the
    // values changed stay in memory).
    bool update (const std::function<void()>& change);
    int lockWaitMilliseconds = 1000;

    const juce::File& getFile() const { return file; }

    // The values a settings file holds; no values but for ReadResult::values. A missing file holds
    // no values.
    static ReadResult readValues (const juce::File& file, Values& values);
    // The same, true only for ReadResult::values.
    static bool read (const juce::File& file, Values& values);
    // The values of bytes in any of the file's forms.
    static bool parse (const void* data, std::size_t size, Values& values);
    // True for text a settings value may hold: well-formed UTF-8 (no overlong forms, no
    // surrogates, nothing past U+10FFFF, no zero byte) of at most maxBytes bytes.
    static bool isSoundText (const char* utf8, std::size_t size, std::size_t maxBytes);

private:
    // Writes the file when a value was set or removed since the last read or write. False when
    // the write failed or the last read could not read the file; the values stay in memory and
    // the file on disk stays as it was, byte for byte: it is replaced only once every byte of the
    // new one is on the disk. Only an update writes, under its lock: a write without it could put
    // back what another process just stored.
    bool saveIfNeeded();

    juce::File file;
    Values values;
    bool changed = false;
    ReadResult lastReadResult = ReadResult::values;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
