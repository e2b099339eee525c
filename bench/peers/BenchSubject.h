#pragma once

#include <string>

// One compressor under measurement, however it is hosted. The measuring loop only ever calls
// process(), so every subject pays for the same host-side work: copy a stereo block into its own
// input buffers, run the plug-in once, leave the stereo result in its own output buffers.
class BenchSubject
{
public:
    virtual ~BenchSubject() = default;

    virtual std::string name() const = 0;

    // A fresh, running instance at this rate, fed blocks of exactly blockSize frames (also the
    // largest block it is told about). Returns an empty string or the reason it failed.
    virtual std::string prepare (double sampleRate, int blockSize) = 0;

    // One block of n frames (n <= the prepared block size) of the stereo input.
    virtual void process (const float* left, const float* right, int n) = 0;

    // The stereo output of the last process() call.
    virtual const float* output (int channel) const = 0;

    // What the plug-in reports after prepare(), in samples.
    virtual int latency() const = 0;

    // The settings as the plug-in reads them back, for the record (may be empty).
    virtual std::string settings() const { return {}; }
};
