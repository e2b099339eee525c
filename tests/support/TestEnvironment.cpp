#include "support/TestEnvironment.h"

#include <cstdlib>

namespace ostrel::test
{
namespace
{
std::string getEnv (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr ? std::string (v) : std::string();
}

void restoreEnv (const char* name, const std::string& value)
{
    if (value.empty())
        ::unsetenv (name);
    else
        ::setenv (name, value.c_str(), 1);
}

juce::File makeTempFolder()
{
    // A random name rather than the next free one: test programs run side by side, and two that
    // pick the same free name at once would share a home (and each other's presets and settings).
    juce::File f;
    do
        f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("ostrel-home-"
                               + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    while (f.exists());
    f.createDirectory();
    return f;
}
} // namespace

void (*drivenInstanceServer) (int socket) = nullptr;

void JuceEnvironment::SetUp()
{
    // No test program ever touches the user's own presets or settings.
    home = std::make_unique<ScopedTempHome>();
    juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

void JuceEnvironment::TearDown()
{
    juce.reset();
    home.reset();
}

ScopedTempHome::ScopedTempHome()
    : folder (makeTempFolder()),
      oldHome (getEnv ("HOME")),
      oldConfig (getEnv ("XDG_CONFIG_HOME")),
      oldData (getEnv ("XDG_DATA_HOME")),
      oldDocs (getEnv ("XDG_DOCUMENTS_DIR"))
{
    folder.getChildFile ("Documents").createDirectory();
    folder.getChildFile (".config").createDirectory();
    folder.getChildFile (".local/share").createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DOCUMENTS_DIR", folder.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
}

ScopedTempHome::~ScopedTempHome()
{
    restoreEnv ("HOME", oldHome);
    restoreEnv ("XDG_CONFIG_HOME", oldConfig);
    restoreEnv ("XDG_DATA_HOME", oldData);
    restoreEnv ("XDG_DOCUMENTS_DIR", oldDocs);
    folder.deleteRecursively();
}

juce::File artefactFolder (const juce::String& subfolder)
{
    juce::File f (juce::String (OSTREL_TEST_ARTEFACTS));
    f = f.getChildFile (subfolder);
    f.createDirectory();
    return f;
}
} // namespace ostrel::test
