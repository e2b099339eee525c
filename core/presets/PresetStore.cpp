#include "core/presets/PresetStore.h"

#include "core/platform/DurableFile.h"
#include "core/presets/PresetLocations.h"
#include "core/presets/PresetParser.h"

// The store's life, and saving and deleting user presets.

PresetStore::PresetStore (juce::AudioProcessorValueTreeState& state, const ParameterList& parameters,
                          PresetParser& parser, const juce::String& extension)
    : parameterState (state),
      parameterList (parameters),
      presetParser (parser),
      presetExtension (extension),
      writeFile (&PresetStore::writeThroughTemporaryFile)
{
    auto* all = keep (std::make_unique<PresetPack> ("ALL", PresetPack::all));
    auto* favourites = keep (std::make_unique<PresetPack> ("FAVOURITES", PresetPack::favourites));
    userPack = keep (std::make_unique<PresetPack> ("USER", PresetPack::user));
    packs = { all, favourites, userPack };
}

PresetStore::~PresetStore()
{
    if (hasUnstoredFavourites())
        saveFavourites();
}

PresetEntry* PresetStore::keep (std::unique_ptr<PresetEntry> entry)
{
    presetRecords.push_back (std::move (entry));
    return presetRecords.back().get();
}

PresetPack* PresetStore::keep (std::unique_ptr<PresetPack> pack)
{
    packRecords.push_back (std::move (pack));
    return packRecords.back().get();
}

juce::Result PresetStore::writeThroughTemporaryFile (const juce::File& target, const juce::String& text)
{
    if (target.isDirectory())
        return juce::Result::fail ("A folder named \"" + target.getFileName() + "\" is in the way.");

    // The old file stays as it was unless the whole text reached the disk.
    const auto written = replaceFileDurably (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (written.failed())
        return juce::Result::fail ("The file \"" + target.getFileName()
                                   + "\" could not be written: " + written.getErrorMessage());
    return juce::Result::ok();
}

bool PresetStore::wouldOverwrite (const juce::String& name) const
{
    return findUserPreset (name) != nullptr || userPresetFile (name).existsAsFile();
}

PresetStore::SaveResult PresetStore::savePreset (const juce::String& name, const std::vector<juce::String>& categories)
{
    SaveResult result;
    const auto file = userPresetFile (name);
    if (file == juce::File())
    {
        result.problem = "The name cannot be used for a preset file.";
        return result;
    }
    if (! PresetLocations::createUserPresetFolder())
    {
        result.problem =
            "The folder \"" + PresetLocations::userPresetFolder().getFullPathName() + "\" could not be created.";
        return result;
    }

    const auto state = parameterState.copyState(); // flushed and copied under the state's lock
    const auto xml = presetParser.writePreset (state, &parameterList, categories);
    if (xml == nullptr)
    {
        result.problem = "The preset could not be written.";
        return result;
    }

    const auto written = writeFile (file, xml->toString());
    if (written.failed())
    {
        // Nothing else changes: the parameters, the modified mark, the selection and the undo
        // history stay as they were.
        result.problem = written.getErrorMessage();
        return result;
    }

    scanUserPresets();

    // The record of the file just written, found by its file rather than by name: a factory preset
    // may carry the same name, and a long name is shortened on disk.
    for (auto* entry : allPresets)
        if (entry->isUser && entry->file == file)
            result.preset = entry;

    if (result.preset != nullptr)
    {
        // What was saved is what is loaded: the parameters already hold it, so they are not
        // replaced (which would also clear the undo history).
        currentPreset = selectedPreset = result.preset;
        presetModified = false;
        presetNameDirty = true;
    }
    result.saved = true;
    return result;
}

bool PresetStore::deletePreset (PresetEntry* preset)
{
    if (preset == nullptr || ! preset->isUser)
        return false;

    const auto folder = PresetLocations::userPresetFolder();
    const auto file = preset->file;
    if (! folder.isDirectory() || ! file.existsAsFile() || ! file.isAChildOf (folder))
        return false;
    const auto* pack = preset->pack;
    const auto name = preset->name; // the record goes with the rescan
    if (! file.deleteFile())
        return false;

    scanUserPresets();
    currentPreset = nullptr;
    selectedPreset = nullptr;
    // Left in the file, the mark would star the next preset saved under this name.
    forgetFavourite (pack, name);
    return true;
}
