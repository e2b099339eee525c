#include "core/processor/BypassDelay.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Bypassed audio comes out exactly delay samples late, whatever the host's block sizes.
TEST (BypassDelay, DelaysByTheLatencyForAnyBlockSizes)
{
    for (const int delay : { 0, 1, 88, 239, 240 })
    {
        SCOPED_TRACE (delay);
        BypassDelay line;
        line.prepare (2, 240);
        std::mt19937 random (static_cast<unsigned> (delay));
        std::uniform_int_distribution<int> blockSize (1, 700);

        int position = 0;
        while (position < 20000)
        {
            const int n = blockSize (random);
            juce::AudioBuffer<float> block (2, n);
            for (int i = 0; i < n; ++i)
            {
                block.setSample (0, i, static_cast<float> (position + i + 1));
                block.setSample (1, i, -static_cast<float> (position + i + 1));
            }
            line.process (block, 2, delay, true);
            for (int i = 0; i < n; ++i)
            {
                const int source = position + i - delay;
                const float expected = source < 0 ? 0.0f : static_cast<float> (source + 1);
                ASSERT_EQ (block.getSample (0, i), expected) << "sample " << position + i;
                ASSERT_EQ (block.getSample (1, i), -expected) << "sample " << position + i;
            }
            position += n;
        }
    }
}

// Fed without replacing (not bypassed), the audio passes untouched and the line keeps its end, also
// after a host block longer than the line itself.
TEST (BypassDelay, FeedingWithoutReplacingLeavesTheAudioAndFillsTheLine)
{
    for (const int fed : { 64, 3000, 3333 })
    {
        SCOPED_TRACE (fed);
        BypassDelay line;
        line.prepare (1, 100);
        juce::AudioBuffer<float> block (1, fed);
        for (int i = 0; i < fed; ++i)
            block.setSample (0, i, static_cast<float> (i + 1));
        line.process (block, 1, 10, false);
        EXPECT_EQ (block.getSample (0, fed - 1), static_cast<float> (fed));

        // switching bypass on continues from the audio already fed
        juce::AudioBuffer<float> next (1, 4);
        next.clear();
        line.process (next, 1, 10, true);
        EXPECT_EQ (next.getSample (0, 0), static_cast<float> (fed - 9));
        EXPECT_EQ (next.getSample (0, 3), static_cast<float> (fed - 6));
    }
}
} // namespace
