#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>

namespace ostrel::test
{
// A case's helper that runs as this test program started again (so that it begins with no threads
// and no locks of the test's, as a fork of a program whose timers run may not): the header that
// starts such helpers sets this, and the program, given "--driven-instance FD", runs it on the
// socket FD with JUCE initialised and no test framework, and ends when it returns.
extern void (*drivenInstanceServer) (int socket);
inline constexpr const char* drivenInstanceArgument = "--driven-instance";

// Starts JUCE's message manager for the test program and points HOME and the XDG folders at a
// fresh temporary folder, removed again at the end.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<class ScopedTempHome> home;
};

// A temporary HOME (with XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_DOCUMENTS_DIR inside it) for one
// test; the previous values come back when it goes out of scope.
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    juce::File home() const { return folder; }
    juce::File documents() const { return folder.getChildFile ("Documents"); }
    juce::File config() const { return folder.getChildFile (".config"); }

private:
    juce::File folder;
    std::string oldHome, oldConfig, oldData, oldDocs;
};

// Folder where tests leave artefacts for a person to look at (rendered PNGs, rendered WAVs).
juce::File artefactFolder (const juce::String& subfolder);
} // namespace ostrel::test
