#include "core/processor/CompressorProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// A host lists the plug-in's programs by name: the one program must have a name, or the host shows
// an empty entry (and the VST3 SDK's validator fails the plug-in). The list is fixed: a host that
// selects or renames the program changes neither the list nor the state it stores.
TEST (ProcessorPrograms, TheOneProgramIsNamedAndStaysAsItIs)
{
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "DEFAULT");
    EXPECT_EQ (processor.getProgramName (1), "");

    juce::MemoryBlock before, after;
    processor.getStateInformation (before);
    processor.changeProgramName (0, "Renamed");
    processor.setCurrentProgram (0);
    processor.getStateInformation (after);
    EXPECT_EQ (processor.getProgramName (0), "DEFAULT");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (before, after);
}
