#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs with JUCE's message manager and a scoped temporary home folder, so that
// presets and settings never touch the user's own files.
#include "support/TestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new ostrel::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
