#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Delays the main input by the reported latency while the host bypasses the plug-in, so that
// switching bypass never shifts the audio in time. It is fed on every block, bypassed or not, so
// that it holds the recent input when bypass is switched on.
class BypassDelay
{
public:
    // Allocates. Delays up to maxDelaySamples are honoured; longer ones are held at it.
    void prepare (int numChannels, int maxDelaySamples);
    // Feeds the input and, when replace is set, writes the input delayed by delaySamples in its place.
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int delaySamples, bool replace) noexcept;

private:
    // Room beyond the longest delay: a stretch is at most the ring's length less the delay, so
    // without it a delay at the limit would be copied a sample or two at a time.
    static constexpr int slack = 1024;

    juce::AudioBuffer<float> ring;
    int maxDelay = 0;
    int writePosition = 0;
};
