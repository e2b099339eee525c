// The settings file, which the user may edit and a newer version may have written: read on its own
// and written back, then read by the processor's favourites and the maker's addresses.
#include "FuzzProcessor.h"

#include "core/presets/PresetLocations.h"
#include "core/presets/SettingsFile.h"
#include "editor/update/MakerSite.h"

#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "ostrel fuzz check failed: %s\n", what);
    std::abort();
}

bool sound (const juce::String& text, int maxBytes)
{
    return SettingsFile::isSoundText (text.toRawUTF8(), text.getNumBytesAsUTF8(), static_cast<std::size_t> (maxBytes));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = ostrel::fuzz::rig();

    // Exactly as long as the input, so that a read past it is caught.
    juce::HeapBlock<char> copy (size);
    if (size > 0)
        std::memcpy (copy.get(), data, size);

    // Whatever is read is sound text within the bounds, and what is read is written back so that
    // it reads again as the same values.
    SettingsFile::Values values;
    if (SettingsFile::parse (copy.get(), size, values))
    {
        if (values.size() > static_cast<std::size_t> (SettingsFile::maxKeys))
            fail ("more keys than a settings file holds");
        for (const auto& [key, value] : values)
            if (key.isEmpty() || ! sound (key, SettingsFile::maxKeyBytes)
                || ! sound (value, SettingsFile::maxValueBytes))
                fail ("a key or value that is not sound text");

        const auto written = rig.userPresetFolder().getSiblingFile ("round-trip.settings");
        written.deleteFile();
        {
            SettingsFile file (written);
            if (! file.update (
                    [&]
                    {
                        for (const auto& [key, value] : values)
                            file.setValue (key, value);
                    }))
                fail ("values that were read cannot be written");
        }
        SettingsFile::Values again;
        if (! SettingsFile::read (written, again) || again != values)
            fail ("written values read back differently");
    }
    else if (! values.empty())
    {
        fail ("a refused file gave values");
    }

    // The processor's own file: favourites come from it and the maker's addresses, and reading it
    // never writes it.
    const auto settings = PresetLocations::settingsFile (PresetLocations::settingsOptions());
    settings.getParentDirectory().createDirectory();
    if (! settings.replaceWithData (copy.get(), size))
        fail ("cannot write the settings file");
    rig.processor.presets.loadFavourites();
    juce::ignoreUnused (MakerSite::homePage().toString (true), MakerSite::homePageText());
    const auto server = MakerSite::updateServer();
    if (! sound (server, SettingsFile::maxValueBytes))
        fail ("the update server is not sound text");
    juce::ignoreUnused (juce::URL (server).getDomain());
    juce::MemoryBlock after;
    settings.loadFileAsData (after);
    if (after != juce::MemoryBlock (copy.get(), size))
        fail ("reading the settings file wrote it");

    rig.check();
    return 0;
}
