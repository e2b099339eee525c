// ostrel-host: loads a VST3 bundle as a DAW would and reports what a host sees.
//
//   ostrel-host BUNDLE [--rate HZ] [--block N] [--seconds S]
//                      [--load-state FILE] [--set NAME=TEXT]... [--set-normalised NAME=V]...
//                      [--signal DESC] [--sidechain DESC] [--render OUT.wav]
//                      [--bypass] [--save-state FILE] [--info]
//
// Signals: sine:FREQ:DB, steps:FREQ:DB1:DB2, impulse[:POS], noise:DB, silence, file:PATH.
//
// The latency shown is the one the plug-in states for the settings and rate given, once its
// report has reached the host; when it has not within 30 s, the tool says so and exits with 1.

#include "host/HeadlessHost.h"
#include "host/MessageThreadHold.h"
#include "host/SignalGenerator.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>

namespace
{
// How long the host waits for the plug-in's report of its latency: a machine busy enough to hold
// the report this long holds everything else as long.
constexpr int latencyReportBoundMilliseconds = 30000;

int fail (const juce::String& message)
{
    std::cerr << "ostrel-host: " << message << std::endl;
    return 1;
}

int run (const juce::StringArray& args)
{
    if (args.size() < 1 || args[0] == "--help")
    {
        std::cout << "usage: ostrel-host BUNDLE [--rate HZ] [--block N] [--seconds S] [--load-state FILE]\n"
                     "       [--set NAME=TEXT]... [--set-normalised NAME=V]... [--signal DESC]\n"
                     "       [--sidechain DESC] [--render OUT.wav] [--bypass] [--save-state FILE] [--info]\n";
        return args.size() < 1 ? 1 : 0;
    }

    double rate = 48000.0;
    int block = 512;
    double seconds = 1.0;
    juce::String signal = "sine:1000:-6", sidechain, renderTo, saveTo, loadFrom;
    juce::StringArray sets, normalisedSets;
    bool info = false, bypass = false;

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        auto next = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--rate")
            rate = next().getDoubleValue();
        else if (a == "--block")
            block = next().getIntValue();
        else if (a == "--seconds")
            seconds = next().getDoubleValue();
        else if (a == "--set")
            sets.add (next());
        else if (a == "--set-normalised")
            normalisedSets.add (next());
        else if (a == "--signal")
            signal = next();
        else if (a == "--sidechain")
            sidechain = next();
        else if (a == "--render")
            renderTo = next();
        else if (a == "--save-state")
            saveTo = next();
        else if (a == "--load-state")
            loadFrom = next();
        else if (a == "--info")
            info = true;
        else if (a == "--bypass")
            bypass = true;
        else
            return fail ("unknown option " + a);
    }
    // Typed text: not a number, infinity or a render longer than a buffer can hold is refused
    // (a comparison with NaN is false, and a length past int's range is undefined).
    if (! std::isfinite (rate) || rate <= 0.0 || block <= 0 || ! std::isfinite (seconds) || seconds < 0.0
        || seconds * rate > static_cast<double> (std::numeric_limits<int>::max()))
        return fail ("rate, block and seconds must be positive, and seconds times rate at most "
                     + juce::String (std::numeric_limits<int>::max()) + " samples");

    HeadlessHost host;
    if (auto error = host.load (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]), rate, block);
        error.isNotEmpty())
        return fail (error);

    if (loadFrom.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (loadFrom).loadFileAsData (state))
            return fail ("cannot read state " + loadFrom);
        if (const auto problem = host.restoreState (state); problem.isNotEmpty())
            return fail ("cannot load state " + loadFrom + ": " + problem);
    }

    host.prepare (rate, block);

    for (const auto& s : sets)
        if (! host.setParameterText (s.upToFirstOccurrenceOf ("=", false, false),
                                     s.fromFirstOccurrenceOf ("=", false, false)))
            return fail ("no parameter " + s.upToFirstOccurrenceOf ("=", false, false));
    for (const auto& s : normalisedSets)
        if (! host.setParameterNormalised (s.upToFirstOccurrenceOf ("=", false, false),
                                           s.fromFirstOccurrenceOf ("=", false, false).getFloatValue()))
            return fail ("no parameter " + s.upToFirstOccurrenceOf ("=", false, false));
    if (bypass)
        if (auto* p = host.bypassParameter())
            p->setValueNotifyingHost (1.0f);

    // Tests only: a message thread busy with other work when the plug-in reports the settings.
    std::optional<MessageThreadHold> hold;
    if (const auto held = juce::SystemStats::getEnvironmentVariable ("OSTREL_HOST_HOLD_MESSAGE_THREAD_MS", {});
        held.isNotEmpty())
        hold.emplace (held.getIntValue());

    if (renderTo.isNotEmpty())
    {
        const int length = static_cast<int> (seconds * rate);
        juce::AudioBuffer<float> main, side;
        juce::String error;
        if (! SignalGenerator::generate (signal, rate, length, main, error))
            return fail (error);
        const bool hasSide = sidechain.isNotEmpty();
        if (hasSide && ! SignalGenerator::generate (sidechain, rate, main.getNumSamples(), side, error))
            return fail (error);

        auto out = host.render (main, hasSide ? &side : nullptr, block);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (renderTo);
        if (! SignalGenerator::writeWav (file, out, rate))
            return fail ("cannot write " + renderTo);

        const int n = out.getNumSamples();
        std::cout << "rendered " << n << " samples at " << rate << " Hz in blocks of " << block << " to "
                  << file.getFullPathName() << "\n"
                  << "input peak " << juce::String (SignalGenerator::peakDecibels (main, 0, 0, n), 2) << " dB, "
                  << "output peak " << juce::String (SignalGenerator::peakDecibels (out, 0, 0, n), 2) << " dB, "
                  << "output rms (last half) "
                  << juce::String (SignalGenerator::rmsDecibels (out, 0, n / 2, n - n / 2), 2) << " dB\n";
    }

    int status = 0;
    if (info || renderTo.isEmpty())
    {
        const auto latency = host.settleLatency (latencyReportBoundMilliseconds);
        std::cout << host.describe (latency.held) << std::flush;
        if (! latency.heard())
        {
            std::cerr << "ostrel-host: the plug-in states a latency of " << latency.stated
                      << " samples, but its report did not reach the host within "
                      << latencyReportBoundMilliseconds / 1000 << " s; the host holds " << latency.held << std::endl;
            status = 1;
        }
    }

    if (saveTo.isNotEmpty())
    {
        const auto state = host.saveState();
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (saveTo).replaceWithData (state.getData(),
                                                                                              state.getSize()))
            return fail ("cannot write state " + saveTo);
        std::cout << "state saved (" << state.getSize() << " bytes) to " << saveTo << "\n";
    }
    return status;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    const int result = run (args);
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
