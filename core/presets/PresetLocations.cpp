/*
 * Works out where user presets and the settings file live on disk, and converts typed preset names
 * into file paths and back. userPresetFolder only computes the documents path, and
 * createUserPresetFolder creates it two levels deep. settingsOptions supplies the folder and file
 * names that settingsFile turns into a path; on Linux and BSD settingsFile builds that path itself
 * from XDG_CONFIG_HOME. presetFileIn and presetNameOfFile map between preset names and file names.
 */
#include "core/presets/PresetLocations.h"

#include "core/product/ProductInfo.h"

#include <cstdlib>

namespace PresetLocations
{
const char* const makerFolderName = "Ostrel";
const char* const productFolderName = ProductInfo::name;

namespace
{
// File systems accept names of up to 255 bytes; the framework writes a file through a temporary
// file beside it whose name adds about 15 bytes, so preset file names stay well below that.
constexpr int maxFileNameBytes = 200;

bool makeFolder (const juce::File& folder)
{
    // An existing folder succeeds without calling createDirectory, so repeated calls are harmless.
    return folder.isDirectory() || folder.createDirectory().wasOk();
}
} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (makerFolderName)
        .getChildFile (productFolderName);
}

bool createUserPresetFolder()
{
    const auto folder = userPresetFolder();
    // The maker folder is made before the product folder inside it; the && stops at the first
    // failure, so the product folder is never tried under a missing parent.
    return makeFolder (folder.getParentDirectory()) && makeFolder (folder);
}

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productFolderName;
    options.filenameSuffix = ".settings";
    // Maker and product folder joined with "/"; on Linux settingsFile hands this whole string to
    // getChildFile, giving two nested folders.
    options.folderName = juce::String (makerFolderName) + "/" + productFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}

juce::File settingsFile (const juce::PropertiesFile::Options& options)
{
#if JUCE_LINUX || JUCE_BSD
    juce::File base;
    // The variable is used only when it is set and holds an absolute path; a relative value is
    // ignored as if unset.
    if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
        if (juce::File::isAbsolutePath (juce::String::fromUTF8 (config)))
            base = juce::File (juce::String::fromUTF8 (config));
    // Still the default File here means the variable was missing or relative, so the framework's
    // application data folder is used instead.
    if (base == juce::File())
        base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    return base.getChildFile (options.folderName).getChildFile (options.applicationName + options.filenameSuffix);
#else
    return options.getDefaultFile();
#endif
}

juce::File presetFileIn (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    juce::String stem;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Separators are replaced so a typed name cannot reach another folder; control characters
        // and DEL are replaced because file systems reject or mangle them.
        const bool unsafe = c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
        stem += unsafe ? static_cast<juce::juce_wchar> ('_') : c;
    }

    // Checked on the raw name, so a name of only spaces gives an invalid File, while a name of
    // only "/" survives as "_".
    if (name.trim().isEmpty() || folder == juce::File())
        return {};

    const auto suffix = "." + extension;
    // Whole characters are dropped from the end until stem plus suffix fits, so a multi-byte UTF-8
    // character is never split; e.g. with extension "xml" (suffix 4 bytes) a 250-byte stem is cut
    // to at most 196 bytes.
    while (stem.isNotEmpty()
           && static_cast<int> (stem.getNumBytesAsUTF8() + suffix.getNumBytesAsUTF8()) > maxFileNameBytes)
        stem = stem.dropLastCharacters (1);

    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + stem + suffix);
    // Final guard: whatever the stem turned into, a path whose parent is not exactly folder yields
    // an invalid File.
    if (file.getParentDirectory() != folder)
        return {};
    return file;
}

juce::String presetNameOfFile (const juce::String& fileName, const juce::String& extension)
{
    // Length counts characters, not bytes: "Warm Bus.xml" with "xml" drops 4 characters and gives
    // "WARM BUS".
    return fileName.dropLastCharacters (extension.length() + 1).toUpperCase();
}
} // namespace PresetLocations
