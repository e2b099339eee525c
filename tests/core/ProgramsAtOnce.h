#pragma once

// For tests that run copies of the test program at once, as hosts run the plug-in side by side:
// each copy is pointed at one shared home and waits for the others before it starts.

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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
} // namespace ostrel::test
