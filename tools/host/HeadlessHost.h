#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// Loads a VST3 bundle through JUCE's VST3 hosting and drives it as a DAW would: buses,
// parameters, latency, block processing with a main input and a sidechain, state.
class HeadlessHost
{
public:
    struct BusInfo
    {
        bool isInput = false;
        int index = 0;
        juce::String name;
        int channels = 0;
        bool enabled = false;
    };

    HeadlessHost();
    ~HeadlessHost();

    // Instantiates the plug-in in the bundle. Returns an empty string or the reason it failed.
    juce::String load (const juce::File& bundle, double sampleRate = 48000.0, int blockSize = 512);
    juce::AudioPluginInstance* plugin() const noexcept { return instance.get(); }

    // Sets the rate and maximum block size and prepares the plug-in (as a host's activation does).
    void prepare (double sampleRate, int blockSize);
    void release();

    std::vector<BusInfo> buses() const;
    // The automatable parameters as the host sees them, the host's own bypass excluded.
    std::vector<juce::AudioProcessorParameter*> parameters() const;
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;
    juce::AudioProcessorParameter* bypassParameter() const;
    // Sets a parameter from a text in its real units, parsed by the plug-in ("-20", "5", "On").
    bool setParameterText (const juce::String& name, const juce::String& text);
    bool setParameterNormalised (const juce::String& name, float value);
    // The latency the host holds now, after one turn of this thread's message loop: a report of a
    // change may still be on its way (settleLatency waits for it).
    int latency() const;

    // The latency the plug-in states for its settings at the host's rate, and the one the host
    // holds (its framework's hosting layer, which a host's own code reads).
    struct Latency
    {
        int stated = 0;
        int held = 0;
        bool heard() const noexcept { return held == stated; }
    };
    // Activates the plug-in again with what it was given, so that it works out the latency of its
    // settings and rate and states it, then runs this thread's message loop until the host has
    // heard of it: through restartComponent(kLatencyChanged), which the plug-in posts from its own
    // message thread when the latency changed. Returns at once when the host already holds it
    // (nothing is posted then), else as soon as the report arrives or the bound has passed. Call
    // on the message thread.
    Latency settleLatency (int boundMilliseconds);

    // Runs main (and sidechain, when given) through the plug-in in blocks of blockSize samples and
    // returns the main output. Both inputs are stereo; a missing sidechain is fed silence.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                     int blockSize);
    // One process call without samples, as hosts make to pass parameter changes on while no audio
    // is due.
    void processEmptyBlock();

    juce::MemoryBlock saveState() const;
    // Hands a saved state back to the plug-in; says why when the state is not one this host can
    // read, and then hands over nothing.
    juce::String restoreState (const juce::MemoryBlock& state);

    // Buses, parameters (name, normalised value, text) and the given latency, one item a line.
    juce::String describe (int latencySamples) const;

    double sampleRate() const noexcept { return rate; }

private:
    // What the plug-in's own processor interface says its latency is (the host's value when the
    // plug-in is not a VST3 one).
    int statedLatency() const;

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double rate = 48000.0;
    int maxBlock = 512;
    bool prepared = false;
};
