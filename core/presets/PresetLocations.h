#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// Where presets and settings live on disk.
namespace PresetLocations
{
// The maker's folder and the product's folder beneath it, for presets and for settings alike.
extern const char* const makerFolderName;   // "Ostrel"
extern const char* const productFolderName; // "Ostrel Compressor"

// The documents folder's "Ostrel/Ostrel Compressor"; nothing is created.
juce::File userPresetFolder();

// Creates the user preset folder level by level when missing. False when it cannot be created.
bool createUserPresetFolder();

// The settings file's options: the product's name with the suffix ".settings" in the maker's and
// product's folders, stored compressed, saved 3000 ms after a change.
juce::PropertiesFile::Options settingsOptions();

// The settings file for these options: on Linux in $XDG_CONFIG_HOME (else ~/.config) under the
// options' folder name; elsewhere where the framework puts it.
juce::File settingsFile (const juce::PropertiesFile::Options& options);

// The file in folder for a preset name: name + "." + extension. Path separators and control
// characters become "_" and an over-long name is shortened, so the file always lies directly in
// folder whatever was typed. Returns an invalid File when nothing of the name is left.
juce::File presetFileIn (const juce::File& folder, const juce::String& name, const juce::String& extension);

// The preset name for a file name that contains the extension: the file name without its last
// (extension length + 1) characters, in upper case.
juce::String presetNameOfFile (const juce::String& fileName, const juce::String& extension);
} // namespace PresetLocations
