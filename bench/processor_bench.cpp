#include "core/dsp/BiquadFilter.h"
#include "core/dsp/PeakMeter.h"
#include "core/processor/CompressorProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Cost per stereo frame of the whole plug-in processor, as a host drives it: filters on, look-ahead
// 5 ms, a moving signal that keeps the compressor working, in place on a stereo main bus with a
// stereo sidechain bus present. Arguments: sample rate, block size.
namespace
{
void setReal (CompressorProcessor& p, const char* name, float value)
{
    if (auto* param = p.parameterState.getParameter (name))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void processorPerFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto rate = static_cast<double> (state.range (0));
    const auto block = static_cast<int> (state.range (1));

    auto p = std::make_unique<CompressorProcessor>();
    p->prepareToPlay (rate, block);
    setReal (*p, "HighPassFilter", 1.0f);
    setReal (*p, "LowPassFilter", 1.0f);
    setReal (*p, "HighPassFilterFrequency", 80.0f);
    setReal (*p, "LowPassFilterFrequency", 9000.0f);
    setReal (*p, "LookAhead", 2.0f);
    setReal (*p, "Threshold", -24.0f);
    setReal (*p, "Ratio", 4.0f);
    setReal (*p, "MakeUp", 2.0f);
    setReal (*p, "CompressorParamEnum::DryWet", 80.0f);

    // A second of programme-like material: a tone whose level swings by 30 dB.
    const int length = static_cast<int> (rate);
    juce::AudioBuffer<float> source (4, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const auto env = static_cast<float> (
            std::pow (10.0, (-30.0 + 30.0 * (0.5 + 0.5 * std::sin (2.0 * 3.14159 * 3.0 * t))) / 20.0));
        const auto s = env * static_cast<float> (std::sin (2.0 * 3.14159 * 220.0 * t));
        for (int c = 0; c < 4; ++c)
            source.setSample (c, i, c < 2 ? s : 0.0f);
    }

    // The sidechain stays silent and the processor never writes it: only the main bus, which is
    // processed in place, is refilled for each block.
    juce::AudioBuffer<float> buffer (4, block);
    buffer.clear();
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        if (position + block > length)
            position = 0;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, position, block);
        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position += block;
    }
    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (state.iterations()) * block,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * block / rate, benchmark::Counter::kIsRate);
}

// The peak meter at small blocks: its cost follows the samples it is given, not its window.
void peakMeterPerCall (benchmark::State& state)
{
    PeakMeter meter (true);
    const auto n = static_cast<std::size_t> (state.range (0));
    std::vector<float> x (n, 0.25f);
    for (auto _ : state)
    {
        meter.process (x.data(), n, 0, {});
        benchmark::DoNotOptimize (meter.levels[0]);
    }
}

// The detector's two filters in series over both channels, per stereo frame: the longest
// recursion of the audio path. Arguments: call length, and 1 to sweep both frequencies (new
// coefficients on every call, as while they are automated).
void detectorFiltersPerFrame (benchmark::State& state)
{
    const auto n = static_cast<std::size_t> (state.range (0));
    const bool swept = state.range (1) != 0;
    BiquadFilter highPass (BiquadFilter::highPass), lowPass (BiquadFilter::lowPass);
    highPass.prepare (2, 48000.0);
    lowPass.prepare (2, 48000.0);
    std::vector<float> left (n), right (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        left[i] = static_cast<float> (std::sin (0.01 * static_cast<double> (i)));
        right[i] = static_cast<float> (std::cos (0.013 * static_cast<double> (i)));
    }
    float* both[2] = { left.data(), right.data() };
    float sweep = 0.0f;
    for (auto _ : state)
    {
        if (swept)
            sweep = sweep > 1000.0f ? 0.0f : sweep + 1.0f;
        const BiquadFilterParameters hp { ParamValue::constant (80.0f + sweep), ParamValue::constant (-3.0f),
                                          ParamValue::constant (0.0f) };
        const BiquadFilterParameters lp { ParamValue::constant (9000.0f - sweep), ParamValue::constant (-3.0f),
                                          ParamValue::constant (0.0f) };
        BiquadFilter::processChannelsInSeries (highPass, hp, lowPass, lp, both, 2, n);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["per_frame"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * static_cast<double> (n),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The envelope's 200 Hz smoother alone, per sample.
void smootherPerSample (benchmark::State& state)
{
    const auto n = static_cast<std::size_t> (state.range (0));
    BiquadFilter smoother (BiquadFilter::lowPass);
    smoother.prepare (1, 48000.0);
    std::vector<float> x (n, 0.5f);
    const BiquadFilterParameters p { ParamValue::constant (200.0f), ParamValue::constant (-3.0f),
                                     ParamValue::constant (0.0f) };
    for (auto _ : state)
    {
        smoother.process (x.data(), n, 0, p);
        benchmark::DoNotOptimize (x.data());
    }
    state.counters["per_frame"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * static_cast<double> (n),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// Blocks 32 to 256 span the lengths at which a call moves from stepping to groups.
BENCHMARK (detectorFiltersPerFrame)
    ->ArgNames ({ "block", "swept" })
    ->ArgsProduct ({ { 32, 64, 128, 256, 2048 }, { 0, 1 } });
BENCHMARK (smootherPerSample)->Arg (32)->Arg (2048);
BENCHMARK (processorPerFrame)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 44100, 48000 }, { 32, 128, 512, 2048 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (peakMeterPerCall)->Arg (32)->Arg (128)->Arg (1024)->Arg (4096);

namespace
{
// The goals of the whole processor in-process, with both detector filters on and 5 ms look-ahead.
constexpr double goalFixedPerBlockNs = 150.0; // block-32 cost less 32 frames at the 2048 rate
constexpr double goalPerFrameAt2048Ns = 6.0;

// Keeps the per-frame figure of every processor run beside the usual console output.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto name = run.benchmark_name();
            const auto counter = run.counters.find ("per_frame");
            if (name.rfind ("processorPerFrame/", 0) == 0 && counter != run.counters.end()
                && run.run_type == Run::RT_Iteration)
            {
                // per_frame is a rate counter inverted: seconds per frame.
                const double ns = counter->second.value * 1.0e9;
                auto& best = perFrameNs[name];
                best = best > 0.0 ? std::min (best, ns) : ns;
            }
        }
    }

    std::map<std::string, double> perFrameNs;
};

void printGoals (const GoalReporter& reporter)
{
    const auto find = [&reporter] (int rate, int block)
    {
        const auto key = "processorPerFrame/rate:" + std::to_string (rate) + "/block:" + std::to_string (block);
        for (const auto& [name, ns] : reporter.perFrameNs)
            if (name.rfind (key, 0) == 0 && (name.size() == key.size() || name[key.size()] == '/'))
                return ns;
        return -1.0;
    };

    std::printf ("\nIn-process figures (whole processor, both detector filters on, 5 ms look-ahead):\n");
    for (const int rate : { 44100, 48000 })
    {
        const double at32 = find (rate, 32), at2048 = find (rate, 2048);
        if (at32 < 0.0 || at2048 < 0.0)
            continue;
        const double fixedPerBlock = 32.0 * at32 - 32.0 * at2048;
        std::printf (
            "%d Hz: fixed cost per block %.0f ns (goal <= %.0f: %s); per frame at 2048 %.2f ns (goal <= %.1f: %s)\n",
            rate, fixedPerBlock, goalFixedPerBlockNs, fixedPerBlock <= goalFixedPerBlockNs ? "met" : "missed", at2048,
            goalPerFrameAt2048Ns, at2048 <= goalPerFrameAt2048Ns ? "met" : "missed");
    }
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    printGoals (reporter);
    benchmark::Shutdown();
    return 0;
}
