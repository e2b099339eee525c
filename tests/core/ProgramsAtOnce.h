#pragma once

// For tests that run copies of the test program at once, as hosts run the plug-in side by side:
// each copy is pointed at one shared home and waits for the others before it starts.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ostrel::test
{
// Points HOME and the XDG folders this program reads at home.
inline void pointHomeAt (const juce::File& home)
{
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
}

// Says that the program at index is ready and waits until all count programs are, so that what
// they do overlaps. False when the others never came.
inline bool startTogether (const juce::File& home, int index, int count)
{
    if (! home.getChildFile ("ready" + juce::String (index)).create())
        return false;
    for (int wait = 0; wait < 60000; ++wait)
    {
        if (home.getNumberOfChildFiles (juce::File::findFiles, "ready*") >= count)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return false;
}

// Runs count copies of this test program at once, each running the tests filter names with
// variable set to what share gives for its index, and waits for them all: a copy that does not
// end within the deadline, or fails, fails the calling test with what it said.
inline void runProgramsAtOnce (int count, const char* variable, const std::function<juce::String (int)>& share,
                               const juce::String& filter)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    for (int i = 0; i < count; ++i)
    {
        ::setenv (variable, share (i).toRawUTF8(), 1);
        children.push_back (std::make_unique<juce::ChildProcess>());
        const bool started = children.back()->start (juce::StringArray { program, "--gtest_filter=" + filter });
        ::unsetenv (variable);
        if (! started)
        {
            ADD_FAILURE() << "program " << i << " did not start";
            children.pop_back();
        }
    }
    for (auto& child : children)
    {
        const bool finished = child->waitForProcessToFinish (120 * 1000);
        if (! finished)
            child->kill();
        const auto output = child->readAllProcessOutput();
        EXPECT_TRUE (finished) << "no end within the deadline; the program said:\n" << output;
        EXPECT_EQ (child->getExitCode(), 0u) << output;
    }
}
} // namespace ostrel::test
