#include "core/processor/CompressorProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// Cost of one host parameter change as JUCE's VST3 wrapper delivers it on the audio thread: the
// wrapper's check for an unchanged value, the parameter taking the new value, and every listener
// (the parameter state, the undo history's and the processor's, which posts the kernel's ramp).
// Threshold (a linear range) and Attack (a cubic one) change in turn through points on the host's
// 0.001 grid, as the peer bench's automation moves them. The changes run on a thread of their own:
// on the message thread the listeners would take their message-thread paths (the undo history, the
// latency report), which a host's automation never reaches.
namespace
{
// What the wrapper does with the last point of a parameter's queue.
void deliver (juce::AudioProcessorParameter& parameter, float normalised)
{
    if (parameter.getValue() == normalised)
        return;
    parameter.setValueNotifyingHost (normalised);
}

void hostChangePerCall (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<CompressorProcessor>();
    p->prepareToPlay (48000.0, 32);
    auto* threshold = p->parameterState.getParameter ("Threshold");
    auto* attack = p->parameterState.getParameter ("Attack");

    std::vector<float> thresholdPoints, attackPoints;
    for (int k = 0; k < 64; ++k)
    {
        thresholdPoints.push_back (static_cast<float> ((560 + 3 * k) / 1000.0));
        attackPoints.push_back (static_cast<float> ((150 + 2 * k) / 1000.0));
    }

    constexpr int changesPerRun = 2 * 4096;
    for (auto _ : state)
    {
        double seconds = 0.0;
        std::thread audio (
            [&]
            {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < changesPerRun / 2; ++i)
                {
                    const auto k = static_cast<std::size_t> (i) % thresholdPoints.size();
                    deliver (*threshold, thresholdPoints[k]);
                    deliver (*attack, attackPoints[k]);
                }
                seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            });
        audio.join();
        state.SetIterationTime (seconds);
    }
    state.counters["per_change"] = benchmark::Counter (static_cast<double> (state.iterations()) * changesPerRun,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (hostChangePerCall)->UseManualTime()->Unit (benchmark::kMicrosecond);
