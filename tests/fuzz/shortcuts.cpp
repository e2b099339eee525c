// A sequence of what a host does to the compressor's kernel (calls, parameter changes, bypassed
// spans, preparations, a display reader), done with the audio path's shortcuts and without them:
// the two must sound the same, call for call.
#include "core/ShortcutSequence.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Long sequences add little a shorter one does not reach, and cost time per input. Inputs of
    // odd length start from a compressor whose gain follows both detector filters, so that the
    // steady filters' shortcuts decide what the blocks sound like.
    const std::size_t length = size < 2048 ? size : 2048;
    const auto failure = size % 2 == 1 ? dsptest::compareShortcutsOverFilteredDetector (data, length)
                                       : dsptest::compareShortcutsOver (data, length);
    if (! failure.empty())
    {
        std::fprintf (stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
