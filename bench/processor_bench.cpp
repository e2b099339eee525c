#include "MusicLikeSignal.h"
#include "core/dsp/BiquadFilter.h"
#include "core/dsp/PeakMeter.h"
#include "core/processor/CompressorProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Cost per stereo frame of the whole plug-in processor, as a host drives it: filters on, look-ahead
// 5 ms, in place on a stereo main bus with a stereo sidechain bus present. Arguments: sample rate,
// block size, signal: 0 music (the music-like signal the peer bench plays too, on which the goals
// are measured), 1 a 220 Hz tone whose level swings slowly by 30 dB (a signal that lets the
// compressor hold one level for long stretches, kept to compare with), 2 silence.
namespace
{
enum BenchSignal
{
    music = 0,
    tone = 1,
    silence = 2
};

// The main pair of each signal (the sidechain stays silent), made once per rate and kept: the
// benchmark body runs many times.
const juce::AudioBuffer<float>& benchSignal (int which, double rate)
{
    static std::map<std::pair<int, double>, juce::AudioBuffer<float>> made;
    auto& signal = made[{ which, rate }];
    if (signal.getNumSamples() > 0)
        return signal;
    if (which == music)
    {
        signal = musiclike::signal (rate);
        return signal;
    }
    const int length = static_cast<int> (rate);
    signal.setSize (2, length);
    signal.clear();
    if (which == tone)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            const auto env = static_cast<float> (
                std::pow (10.0, (-30.0 + 30.0 * (0.5 + 0.5 * std::sin (2.0 * 3.14159 * 3.0 * t))) / 20.0));
            const auto x = env * static_cast<float> (std::sin (2.0 * 3.14159 * 220.0 * t));
            signal.setSample (0, i, x);
            signal.setSample (1, i, x);
        }
    return signal;
}

void setReal (CompressorProcessor& p, const char* name, float value)
{
    if (auto* param = p.parameterState.getParameter (name))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Runs the processor over source in blocks of `block`, set as processorPerFrame describes: the
// same host work for every call (the main pair copied in, one processBlock).
void runProcessor (benchmark::State& state, double rate, int block, const juce::AudioBuffer<float>& source)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int length = source.getNumSamples();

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

void processorPerFrame (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    runProcessor (state, rate, static_cast<int> (state.range (1)),
                  benchSignal (static_cast<int> (state.range (2)), rate));
}

// The same processor at rates whose 5 ms look-ahead is longer or shorter than the look-ahead line's
// usual 5000 samples (999 999 Hz: 4999 samples, 1.001 MHz: 5005), against 48 kHz. Every rate plays
// the same samples (the music-like signal made at 48 kHz), so that only the rate differs between
// the subjects. Arguments: sample rate, block size.
void processorAtRatePerFrame (benchmark::State& state)
{
    runProcessor (state, static_cast<double> (state.range (0)), static_cast<int> (state.range (1)),
                  benchSignal (music, 48000.0));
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
    ->ArgNames ({ "rate", "block", "signal" })
    ->ArgsProduct ({ { 44100, 48000 }, { 32, 64, 128, 512, 2048 }, { music, tone, silence } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (processorAtRatePerFrame)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 48000, 999999, 1001000 }, { 512 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (peakMeterPerCall)->Arg (32)->Arg (128)->Arg (1024)->Arg (4096);

namespace
{
// The goals of the whole processor in-process, with both detector filters on and 5 ms look-ahead.
constexpr double goalFixedPerBlockNs = 150.0; // block-32 cost less 32 frames at the 2048 rate
constexpr double goalPerFrameAt2048Ns = 6.0;

// Keeps the per-frame figure of every processor run (every repetition) beside the usual console
// output.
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
            const bool processorRun =
                name.rfind ("processorPerFrame/", 0) == 0 || name.rfind ("processorAtRatePerFrame/", 0) == 0;
            if (processorRun && counter != run.counters.end() && run.run_type == Run::RT_Iteration)
            {
                // per_frame is a rate counter inverted: seconds per frame.
                auto& runsOfName = perFrameNs[name];
                const auto index = static_cast<std::size_t> (std::max<int64_t> (0, run.repetition_index));
                if (runsOfName.size() <= index)
                    runsOfName.resize (index + 1, -1.0);
                runsOfName[index] = counter->second.value * 1.0e9;
            }
        }
    }

    // The runs of one processor benchmark, by repetition (-1 where one is missing).
    std::vector<double> find (int rate, int block, int signal) const
    {
        return find ("processorPerFrame/rate:" + std::to_string (rate) + "/block:" + std::to_string (block)
                     + "/signal:" + std::to_string (signal));
    }

    // The runs of the benchmark named key (with any suffix the library adds after a '/').
    std::vector<double> find (const std::string& key) const
    {
        for (const auto& [name, ns] : perFrameNs)
            if (name.rfind (key, 0) == 0 && (name.size() == key.size() || name[key.size()] == '/'))
                return ns;
        return {};
    }

private:
    std::map<std::string, std::vector<double>> perFrameNs;
};

// "12.3 (12.1–12.9)": the median of the runs and their spread.
std::string spread (std::vector<double> values, int precision)
{
    values.erase (std::remove_if (values.begin(), values.end(), [] (double v) { return v < 0.0; }), values.end());
    if (values.empty())
        return "n/a";
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    char text[96];
    std::snprintf (text, sizeof (text), "%.*f (%.*f–%.*f)", precision, median, precision, values.front(), precision,
                   values.back());
    return text;
}

double medianOf (std::vector<double> values)
{
    values.erase (std::remove_if (values.begin(), values.end(), [] (double v) { return v < 0.0; }), values.end());
    if (values.empty())
        return -1.0;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The in-process table, Markdown: per frame at 32 and 2048 and the fixed cost per block (the
// block-32 time less 32 frames at the 2048 rate, repetition by repetition: run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true so that the pairs are taken
// alike), with the goals on the music-like signal.
void printGoals (const GoalReporter& reporter)
{
    const char* signalNames[] = { "music-like", "slow tone", "silence" };
    std::string rows;
    for (const int signal : { music, tone, silence })
        for (const int rate : { 44100, 48000 })
        {
            const auto at32 = reporter.find (rate, 32, signal), at2048 = reporter.find (rate, 2048, signal);
            if (at32.empty() || at2048.empty())
                continue;
            std::vector<double> fixed;
            for (std::size_t i = 0; i < std::min (at32.size(), at2048.size()); ++i)
                if (at32[i] >= 0.0 && at2048[i] >= 0.0)
                    fixed.push_back (std::max (0.0, 32.0 * (at32[i] - at2048[i])));
            char text[512];
            const double fixedMedian = medianOf (fixed), perFrameMedian = medianOf (at2048);
            const bool goals = signal == music;
            std::snprintf (text, sizeof (text), "| %s | %g kHz | %s | %s%s | %s%s |\n", signalNames[signal],
                           rate / 1000.0, spread (at32, 1).c_str(), spread (at2048, 2).c_str(),
                           ! goals                                  ? ""
                           : perFrameMedian <= goalPerFrameAt2048Ns ? " met"
                                                                    : " **missed**",
                           spread (fixed, 0).c_str(),
                           ! goals                              ? ""
                           : fixedMedian <= goalFixedPerBlockNs ? " met"
                                                                : " **missed**");
            rows += text;
        }
    if (rows.empty())
        return;
    std::printf ("\n### In-process\n\nThe whole processor (both detector filters on, 5 ms look-ahead), median "
                 "(min–max) of the repetitions; goals on the music-like signal: at most %.0f ns per frame at "
                 "2048, a fixed cost of at most %.0f ns per block.\n\n"
                 "| signal | rate | ns per frame at 32 | ns per frame at 2048 | fixed ns per block |\n"
                 "|---|---|---|---|---|\n%s",
                 goalPerFrameAt2048Ns, goalFixedPerBlockNs, rows.c_str());
}
// The processor at the rates around the look-ahead line's usual size, Markdown: ns per frame, median
// (min–max) of the repetitions (run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true, pinned to one core, so that the rates take turns).
void printRates (const GoalReporter& reporter)
{
    std::string rows;
    for (const int rate : { 48000, 999999, 1001000 })
    {
        const auto runs = reporter.find ("processorAtRatePerFrame/rate:" + std::to_string (rate) + "/block:512");
        if (runs.empty())
            continue;
        const auto latency = static_cast<int> (static_cast<double> (0.005f) * rate);
        char text[256];
        std::snprintf (text, sizeof (text), "| %d Hz | %d | %s |\n", rate, latency, spread (runs, 2).c_str());
        rows += text;
    }
    if (rows.empty())
        return;
    std::printf ("\n### Across rates\n\nThe whole processor (both detector filters on, 5 ms look-ahead) in blocks of "
                 "512 on the same samples at each rate, median (min–max) of the repetitions.\n\n"
                 "| rate | look-ahead (samples) | ns per frame |\n|---|---|---|\n%s",
                 rows.c_str());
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
    printRates (reporter);
    benchmark::Shutdown();
    return 0;
}
