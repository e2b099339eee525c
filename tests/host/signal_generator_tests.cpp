#include "host/SignalGenerator.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// The host tool's signals read from WAV files: a file that is missing or holds no WAV data is an
// error to report, never a crash.
TEST (SignalGeneratorFiles, UnreadableFilesAreReportedAsErrors)
{
    ostrel::test::ScopedTempHome home;
    const auto notWav = home.home().getChildFile ("not-a.wav");
    ASSERT_TRUE (notWav.replaceWithText ("plain text"));

    for (const auto& file : { home.home().getChildFile ("missing.wav"), notWav })
    {
        juce::AudioBuffer<float> out;
        juce::String error;
        EXPECT_FALSE (SignalGenerator::generate ("file:" + file.getFullPathName(), 48000.0, 100, out, error))
            << file.getFileName();
        EXPECT_TRUE (error.contains (file.getFullPathName())) << error;
    }
}
