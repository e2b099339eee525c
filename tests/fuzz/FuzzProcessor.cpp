/*
 * Provides the rig every fuzz target shares: one never-freed Program holds a temporary home, the
 * framework and two processors, and the lazily made Rig borrows both, saves the first one's fresh
 * state and prepares both at 48 kHz with 512-sample blocks. After each input, check aborts on an
 * out-of-range parameter, a state that restores differently into the mirror, or non-finite audio.
 */
#include "FuzzProcessor.h"

#include "support/TestEnvironment.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ostrel::fuzz
{
namespace
{
// Aborting is what turns a failed check into a finding the fuzzer keeps.
[[noreturn]] void fail (const juce::String& what)
{
    std::fprintf (stderr, "ostrel fuzz check failed: %s\n", what.toRawUTF8());
    std::abort();
}

// Lives for the whole program: the fuzzer ends it with exit(), and the instances' temporary home
// goes with the machine's temporary folder.
struct Program
{
    ostrel::test::ScopedTempHome home;
    juce::ScopedJuceInitialiser_GUI framework;
    CompressorProcessor processor, mirror;
};

Program& program()
{
    // Never deleted, so exit() runs no destructor for the processors or the temporary home.
    static auto* p = new Program();
    return *p;
}

void expectValid (CompressorProcessor& p, const char* which)
{
    for (auto* parameter : p.kernel->parameterList->params)
    {
        auto* host = p.parameterState.getParameter (parameter->name);
        const float normalised = host->getValue();
        const float raw = p.parameterState.getRawParameterValue (parameter->name)->load();
        // Both views must hold: normalised within 0..1 and raw within the parameter's min..max,
        // each finite.
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f || ! std::isfinite (raw)
            || raw < parameter->min || raw > parameter->max)
            fail (juce::String (which) + " " + parameter->name + " holds " + juce::String (raw) + " (normalised "
                  + juce::String (normalised) + ")");
    }
}
} // namespace

Rig::Rig() : processor (program().processor), mirror (program().mirror)
{
    // Taken before any input reaches the processor, so reset can go back to it.
    processor.getStateInformation (freshState);
    for (auto* p : { &processor, &mirror })
        p->prepareToPlay (48000.0, 512);
}

void Rig::reset()
{
    processor.setStateInformation (freshState.getData(), static_cast<int> (freshState.getSize()));
}

juce::File Rig::userPresetFolder() const
{
    return program().home.documents().getChildFile ("Ostrel").getChildFile ("Ostrel Compressor");
}

void Rig::check()
{
    expectValid (processor, "the instance:");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Restored into a second instance, so its values can come only from the saved bytes.
    mirror.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    expectValid (mirror, "the restored instance:");
    for (auto* parameter : processor.kernel->parameterList->params)
    {
        const float a = processor.parameterState.getParameter (parameter->name)->getValue();
        const float b = mirror.parameterState.getParameter (parameter->name)->getValue();
        // Compared as normalised values, allowing 1e-5 for rounding through the saved text.
        if (std::abs (a - b) > 1e-5f)
            fail (juce::String ("the saved state restores ") + parameter->name + " as " + juce::String (b)
                  + " instead of " + juce::String (a));
    }

    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.7f * std::sin (0.05f * static_cast<float> (i + 512 * block + 7 * c)));
        processor.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    fail ("block " + juce::String (block) + " channel " + juce::String (c) + " sample "
                          + juce::String (i) + " is not finite");
    }
}

Rig& rig()
{
    static Rig instance;
    return instance;
}
} // namespace ostrel::fuzz
