#pragma once

#include "core/params/ParameterList.h"
#include "core/platform/BlockLimit.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// One value the audio thread publishes for the editor (a meter level, a curve value). The editor's
// timer reads it while the audio thread writes it, so it is an atomic; relaxed order is enough,
// since no other memory is published through it.
using DisplayValue = std::atomic<float>;
static_assert (DisplayValue::is_always_lock_free, "display values are read and written without a lock");

// The generic processing engine a processor owns: it holds the parameter list, turns parameter
// changes into per-sample ramps, and publishes display values for the editor.
class DSPKernel
{
public:
    // The display table exists from here on, so an editor opened before the first prepare reads zeros.
    explicit DSPKernel (std::unique_ptr<ParameterList> list);
    virtual ~DSPKernel() = default;
    DSPKernel (const DSPKernel&) = delete;
    DSPKernel& operator= (const DSPKernel&) = delete;

    virtual float constrainRandomValue (std::map<int, float> chosen, int index, float value);
    virtual void prepareBlocks() {}
    // Audio thread: picks up posted ramp targets; products process the block after that.
    virtual void process (std::size_t numSamples, int startSample, int bus);
    virtual void handleMidiEvent (const std::uint8_t* data, int size, std::int64_t timeStamp) {}
    // A switch or choice changed; may be called on any thread.
    virtual void discreteParameterChanged (int index, float value) = 0;
    virtual void resetBlocks() = 0;
    // Any thread: a new value in real units. Continuous parameters ramp over the ramp length
    // (picked up by the audio thread at its next block); immediate ones change at once. Values
    // that are not finite are ignored; the rest are held inside the parameter's range.
    virtual void setParameterValue (int index, float value, std::uint64_t rampLength);

    void prepare (int numChannels, double sampleRate);
    // Message thread: new values for the parameters the randomiser may change, in host order.
    std::vector<std::pair<Parameter*, float>> randomizeParameters();

    // The latency the kernel reports to the host, in samples.
    virtual int latencySamples() const { return 0; }

    std::unique_ptr<ParameterList> parameterList;

    double bpm = 120.0;
    double timeSigNumerator = 4.0;
    std::int32_t timeSigDenominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    double timeInSamples = 0.0;
    double ppqLoopStart = 0.0;
    double ppqLoopEnd = 0.0;

    float inverseNyquist = 0.0f;
    float nyquist = 0.0f;
    std::int32_t numChannels = 2;
    // Written by a preparation on the host's thread while any thread may hand over a value.
    std::atomic<std::uint64_t> rampSamples { 0 };
    bool prepared = false;
    double sampleRate = 0.0;
    // One array per parameter slot that publishes values (null for the others). The audio thread
    // writes through publish(); controls read only through their display reader.
    std::vector<DisplayValue*> displayTable;
    // Set by the display reader on every read: the audio thread leaves work whose only reader is
    // a display out while nobody has read one for a while.
    mutable std::atomic<bool> displayRead { false };
    std::vector<bool*> displayFlags;

    // Kernel buffers, ramps and blocks hold this many samples; a kernel's process takes longer
    // host blocks in stretches of this length.
    static constexpr std::size_t maxBlockSize = blockLimit;

protected:
    // Starts the ramps whose targets were posted since the last block; false when there were none.
    bool pickUpRamps() noexcept;
    // Audio thread: value i of a slot's display array, when the slot has one.
    void publish (int index, int i, float value) noexcept
    {
        if (DisplayValue* d = displayTable[static_cast<std::size_t> (index)])
            d[i].store (value, std::memory_order_relaxed);
    }
    // A draw of 0..32767 from the randomiser's generator, for products that constrain values.
    static int drawRandom();

private:
    void createDisplayTable();

    // What displayTable and displayFlags point into: built once, before any reader or the audio
    // thread sees them.
    std::vector<std::unique_ptr<DisplayValue[]>> displayStorage;
    std::unique_ptr<bool[]> displayFlagStorage;

    // The list's parameters by slot index (null for the display slots), gathered once: a host's
    // automation hands every change over by index, on the audio thread.
    std::vector<Parameter*> parametersByIndex;
    // The ramps of the list's parameters, gathered once: a block's pick-up visits only these.
    std::vector<ParameterRamp*> ramps;
    // Counts the targets posted to any of them (after each post): a block in which it has not
    // moved has nothing to pick up and skips the visit.
    std::atomic<std::uint32_t> rampsPosted { 0 };
    std::uint32_t rampsPostedSeen = 0;
};

// A kernel that sees its audio through per-bus channel tables, filled by the processor per block.
class FilterDSPKernel : public DSPKernel
{
public:
    using DSPKernel::DSPKernel;

    // Audio thread, while the host bypasses the plug-in: output bus 0 gets input bus 0 as it
    // would sound unprocessed, delayed by the reported latency. Here: passed straight through.
    virtual void processBypassed (std::size_t numSamples);

    std::vector<float**> inputChannels;
    std::vector<float**> outputChannels;
};

// The block buffers of the ramped parameters for the current block, by parameter index.
class ParameterBufferList
{
public:
    struct Entry
    {
        float* buffer = nullptr;
    };

    ParameterBufferList() = default;
    ParameterBufferList (const ParameterBufferList&) = delete;
    ParameterBufferList& operator= (const ParameterBufferList&) = delete;

    void ensureIndex (int index);
    Entry& operator[] (int index) { return *entries[static_cast<std::size_t> (index)]; }
    std::size_t size() const noexcept { return entries.size(); }

private:
    // Each entry on its own, so that its address stays put while the list grows.
    std::vector<std::unique_ptr<Entry>> entries;
};
