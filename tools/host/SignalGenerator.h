#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

// Test signals and WAV files for the headless host.
namespace SignalGenerator
{
// A stereo signal from a description: "sine:FREQ:DB", "impulse[:POSITION]", "noise:DB",
// "silence", "steps:FREQ:DB1:DB2" (a tone stepping from DB1 to DB2 half-way) or "file:PATH".
// Returns false with a reason when the description cannot be read.
bool generate (const juce::String& description, double sampleRate, int numSamples, juce::AudioBuffer<float>& out,
               juce::String& error);

juce::AudioBuffer<float> sine (double frequency, float decibels, double sampleRate, int numSamples);

bool readWav (const juce::File& file, juce::AudioBuffer<float>& out, double& sampleRate, juce::String& error);
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);

// Peak and RMS in decibels over a range of samples of one channel.
float peakDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start, int count);
float rmsDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start, int count);
} // namespace SignalGenerator
