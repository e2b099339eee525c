#pragma once

#include <string>
#include <vector>

// A Threshold (dB) and an Attack (ms) that a host's automation sends to a compressor at the start
// of a block.
struct AutomationPoint
{
    float thresholdDb = -20.0f;
    float attackMs = 5.0f;
};

// One compressor under measurement, however it is hosted. The measuring loop only ever calls
// process(), so every subject pays for the same host-side work: copy a stereo block into its own
// input buffers, hand over any automated values already in the plug-in's own form, run the
// plug-in once, leave the stereo result in its own output buffers. Nothing is allocated, mapped
// or looked up per call on either side.
class BenchSubject
{
public:
    virtual ~BenchSubject() = default;

    virtual std::string name() const = 0;

    // A fresh, running instance at this rate, fed blocks of exactly blockSize frames (also the
    // largest block it is told about). Returns an empty string or the reason it failed.
    virtual std::string prepare (double sampleRate, int blockSize) = 0;

    // Turns the points a run will automate into the plug-in's own values (normalised parameter
    // values, port values in the port's unit), so that sending one costs a block only a store.
    // Returns an empty string or the reason it cannot be automated.
    virtual std::string prepareAutomation (const std::vector<AutomationPoint>& points) = 0;

    // One block of n frames (n <= the prepared block size) of the stereo input. With change >= 0
    // the block starts with the Threshold and Attack of points[change] (of prepareAutomation).
    virtual void process (const float* left, const float* right, int n, int change) = 0;

    // The stereo output of the last process() call.
    virtual const float* output (int channel) const = 0;

    // What the plug-in reports after prepare(), in samples.
    virtual int latency() const = 0;

    // The settings as the plug-in reads them back, for the record (may be empty).
    virtual std::string settings() const { return {}; }
};
