/*
 * Builds stereo test buffers from text descriptions for the headless host, and moves buffers to
 * and from WAV files. generate splits the description at colons and chooses by its first field.
 * Every kind but file first sizes and clears the buffer to the requested length. The sine and
 * steps kinds both use sine. The level readers report decibels with a floor of -200.
 */
#include "host/SignalGenerator.h"

#include <cmath>

namespace SignalGenerator
{
juce::AudioBuffer<float> sine (double frequency, float decibels, double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> out (2, numSamples);
    // Only -1000 dB or less gives silence; -6 dB gives a gain of about 0.501.
    const float gain = juce::Decibels::decibelsToGain (decibels, -1000.0f);
    for (int i = 0; i < numSamples; ++i)
    {
        // The phase comes from the sample index in double precision, so no error builds up over a
        // long buffer: at 48000 Hz a 1000 Hz tone repeats every 48 samples.
        const float v =
            gain * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        out.setSample (0, i, v);
        out.setSample (1, i, v);
    }
    return out;
}

bool generate (const juce::String& description, double sampleRate, int numSamples, juce::AudioBuffer<float>& out,
               juce::String& error)
{
    auto parts = juce::StringArray::fromTokens (description, ":", "");
    // Trimmed and lower-cased, so "SINE:1000:-6" is read as a sine.
    const auto kind = parts[0].trim().toLowerCase();

    if (kind == "file")
    {
        double fileRate = 0.0;
        // The path is everything after the first colon, so a path with colons stays whole. The
        // file's own length is used, numSamples is ignored, and the file's rate is dropped.
        return readWav (juce::File (description.fromFirstOccurrenceOf (":", false, false)), out, fileRate, error);
    }

    out.setSize (2, numSamples);
    out.clear();

    if (kind == "silence")
        return true;

    // A sine or steps description with too few fields falls through to the unknown-signal error.
    if (kind == "sine" && parts.size() >= 3)
    {
        out = sine (parts[1].getDoubleValue(), parts[2].getFloatValue(), sampleRate, numSamples);
        return true;
    }

    if (kind == "steps" && parts.size() >= 4)
    {
        out = sine (parts[1].getDoubleValue(), 0.0f, sampleRate, numSamples);
        const float g1 = juce::Decibels::decibelsToGain (parts[2].getFloatValue(), -1000.0f);
        const float g2 = juce::Decibels::decibelsToGain (parts[3].getFloatValue(), -1000.0f);
        for (int c = 0; c < 2; ++c)
        {
            // For 48001 samples, the first 24000 take DB1 and the last 24001 take DB2.
            out.applyGain (c, 0, numSamples / 2, g1);
            out.applyGain (c, numSamples / 2, numSamples - numSamples / 2, g2);
        }
        return true;
    }

    if (kind == "impulse")
    {
        const int at = parts.size() >= 2 ? parts[1].getIntValue() : 0;
        // A position outside the buffer still succeeds, leaving silence.
        if (at >= 0 && at < numSamples)
        {
            out.setSample (0, at, 1.0f);
            out.setSample (1, at, 1.0f);
        }
        return true;
    }

    if (kind == "noise" && parts.size() >= 2)
    {
        // The fixed seed gives the same noise on every run. Both channels draw from one generator,
        // so they differ.
        juce::Random random (12345);
        const float gain = juce::Decibels::decibelsToGain (parts[1].getFloatValue(), -1000.0f);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                out.setSample (c, i, gain * (2.0f * random.nextFloat() - 1.0f));
        return true;
    }

    error = "unknown signal: " + description;
    return false;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& out, double& sampleRate, juce::String& error)
{
    // A file that cannot be opened gives no stream, and the reader must never be handed none.
    auto stream = file.createInputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (stream != nullptr ? wav.createReaderFor (stream.release(), true)
                                                                       : nullptr);
    if (reader == nullptr)
    {
        error = "cannot read WAV file " + file.getFullPathName();
        return false;
    }
    const int length = static_cast<int> (reader->lengthInSamples);
    out.setSize (2, length);
    out.clear();
    // The right channel is read only from a stereo file; a mono file's single channel is copied to
    // the right below.
    reader->read (&out, 0, length, 0, true, reader->numChannels > 1);
    if (reader->numChannels == 1)
        out.copyFrom (1, 0, out, 0, 0, length);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // JUCE's file output stream appends to an existing file, so the old file is removed first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.release(), sampleRate, static_cast<unsigned int> (buffer.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
        return false;
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

float peakDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
{
    // A silent range reports the -200 dB floor, not minus infinity.
    return juce::Decibels::gainToDecibels (buffer.getMagnitude (channel, start, count), -200.0f);
}

float rmsDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
{
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, start, count), -200.0f);
}
} // namespace SignalGenerator
