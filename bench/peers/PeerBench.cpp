// Cost per stereo frame of the whole Ostrel Compressor plug-in (the built VST3, hosted as a DAW
// hosts it) beside the compressors Debian ships as LV2 plug-ins, all set alike and fed the same
// programme-like signal, measured in the same loop. A tool to run by hand (bench/run-peers.sh),
// not a test. Beside them, and no peer, a do-nothing JUCE plug-in with our buses: the floor that
// the framework's VST3 wrapper alone puts under our cost.
//
// ostrel_peer_bench [--seconds S] [--repeats R] [--rate HZ]... [--block N]... [--only NAME]
//                   [--bundle PATH] [--floor-bundle PATH]

#include "Lv2Subject.h"
#include "Vst3Subject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifndef OSTREL_VST3_BUNDLE
#define OSTREL_VST3_BUNDLE ""
#endif
#ifndef OSTREL_FLOOR_BUNDLE
#define OSTREL_FLOOR_BUNDLE ""
#endif

namespace
{
// The highest ours / fastest peer allowed at a block size: level with the fastest peer at the
// smallest blocks, where the framework's wrapper weighs most, half of it from 512 samples on.
double goalVersusFastestPeer (int block)
{
    if (block <= 64)
        return 1.0;
    if (block <= 128)
        return 0.65;
    return 0.5;
}
const std::string floorName = "JUCE floor";

// Four seconds of a stereo band at 120 beats a minute: a kick on every beat, a bass line and a
// swelling chord of rich tones, noise bursts on the off-beats, scaled to an RMS of -12 dBFS so
// that every compressor set to a -20 dB threshold keeps working and releasing.
juce::AudioBuffer<float> programme (double rate)
{
    const int length = static_cast<int> (4.0 * rate);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    std::mt19937 random (20240517u);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const double twoPi = 2.0 * 3.141592653589793;
    const double beat = 0.5;
    const double bassNotes[] = { 55.0, 55.0, 65.41, 49.0 };
    const double chord[] = { 220.0, 277.18, 329.63 };

    double kickPhase = 0.0, bassPhase = 0.0;
    float lastNoise = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double inBeat = std::fmod (t, beat);
        const double inEighth = std::fmod (t, beat / 2.0);
        const int bar = static_cast<int> (t / (4.0 * beat)) % 4;

        kickPhase += twoPi * (50.0 + 70.0 * std::exp (-inBeat / 0.03)) / rate;
        const double kick = 0.9 * std::exp (-inBeat / 0.15) * std::sin (kickPhase);

        bassPhase += twoPi * bassNotes[bar] / rate;
        const double bassEnv = 0.35 * std::exp (-inEighth / 0.2);
        const double bass =
            bassEnv * (std::sin (bassPhase) + 0.5 * std::sin (2.0 * bassPhase) + 0.25 * std::sin (3.0 * bassPhase));

        const double swell = 0.5 + 0.5 * std::sin (twoPi * 0.25 * t);
        double pad = 0.0;
        for (const double f : chord)
            for (int h = 1; h <= 4; ++h)
                pad += std::sin (twoPi * f * h * t + h) / (h * h);
        pad *= 0.06 * (0.2 + swell);

        // First difference of white noise: a bright hat on every off-beat eighth.
        const float white = noise (random);
        const float bright = white - lastNoise;
        lastNoise = white;
        const bool offBeat = inBeat >= beat / 2.0;
        const double hat = offBeat ? 0.25 * std::exp (-inEighth / 0.03) * bright : 0.0;
        const double floorNoise = 0.01 * noise (random);

        out.setSample (0, i, static_cast<float> (kick + bass + 1.1 * pad + 0.7 * hat + floorNoise));
        out.setSample (1, i, static_cast<float> (kick + bass + 0.9 * pad + 1.3 * hat + floorNoise));
    }

    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            sum += static_cast<double> (out.getSample (c, i)) * out.getSample (c, i);
    const double rms = std::sqrt (sum / (2.0 * length));
    out.applyGain (static_cast<float> (std::pow (10.0, -12.0 / 20.0) / rms));
    return out;
}

// Runs `frames` frames (a whole number of blocks) through the subject, wrapping round the signal.
void run (BenchSubject& subject, const juce::AudioBuffer<float>& signal, int block, long long frames,
          double* inputEnergy = nullptr, double* outputEnergy = nullptr)
{
    const int length = signal.getNumSamples();
    int position = 0;
    for (long long done = 0; done < frames; done += block)
    {
        if (position + block > length)
            position = 0;
        const float* left = signal.getReadPointer (0, position);
        const float* right = signal.getReadPointer (1, position);
        subject.process (left, right, block);
        if (inputEnergy != nullptr)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const double in = (c == 0 ? left : right)[i];
                    const double out = subject.output (c)[i];
                    *inputEnergy += in * in;
                    *outputEnergy += out * out;
                }
        position += block;
    }
}

double nanosecondsPerFrame (BenchSubject& subject, const juce::AudioBuffer<float>& signal, int block, long long frames)
{
    const auto start = std::chrono::steady_clock::now();
    run (subject, signal, block, frames);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano> (end - start).count() / static_cast<double> (frames);
}

struct Options
{
    double seconds = 5.0;
    int repeats = 15;
    std::vector<double> rates;
    std::vector<int> blocks;
    std::string only;
    std::string bundle = OSTREL_VST3_BUNDLE;
    std::string floorBundle = OSTREL_FLOOR_BUNDLE;
};

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue)
            options.seconds = std::atof (argv[++i]);
        else if (a == "--repeats" && hasValue)
            options.repeats = std::atoi (argv[++i]);
        else if (a == "--rate" && hasValue)
            options.rates.push_back (std::atof (argv[++i]));
        else if (a == "--block" && hasValue)
            options.blocks.push_back (std::atoi (argv[++i]));
        else if (a == "--only" && hasValue)
            options.only = argv[++i];
        else if (a == "--bundle" && hasValue)
            options.bundle = argv[++i];
        else if (a == "--floor-bundle" && hasValue)
            options.floorBundle = argv[++i];
        else
        {
            std::fprintf (stderr,
                          "usage: %s [--seconds S] [--repeats R] [--rate HZ]... [--block N]... "
                          "[--only NAME] [--bundle PATH] [--floor-bundle PATH]\n",
                          argv[0]);
            return false;
        }
    }
    if (options.rates.empty())
        options.rates = { 44100.0, 48000.0 };
    if (options.blocks.empty())
        options.blocks = { 32, 64, 128, 512, 2048 };
    return options.seconds > 0.0 && options.repeats > 0
           && std::all_of (options.blocks.begin(), options.blocks.end(), [] (int b) { return b > 0 && b <= 4096; });
}

std::string cell (double value, int width, int precision = 1)
{
    char text[64];
    if (std::isnan (value))
        std::snprintf (text, sizeof (text), "%*s", width, "n/a");
    else
        std::snprintf (text, sizeof (text), "%*.*f", width, precision, value);
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::ScopedNoDenormals noDenormals;
    Lv2World lv2;

    // Comparable settings: threshold -20 dB, ratio 4, attack 5 ms, release 100 ms, look-ahead 5 ms
    // where the plug-in has one, detector filters on where it has them (high-pass 80 Hz,
    // low-pass 9 kHz, 12 dB/octave), feed-forward, no make-up, fully wet. Every configuration
    // gets instances of its own, made by these.
    using Maker = std::function<std::unique_ptr<BenchSubject>()>;
    std::vector<std::pair<std::string, Maker>> makers {
        { "Ostrel",
          [&]
          {
              return std::make_unique<Vst3Subject> (
                  "Ostrel", juce::File (options.bundle),
                  std::vector<std::pair<juce::String, juce::String>> { { "Threshold", "-20" },
                                                                       { "Ratio", "4" },
                                                                       { "Attack", "5" },
                                                                       { "Release", "100" },
                                                                       { "HighPassFilterFrequency", "80" },
                                                                       { "LowPassFilterFrequency", "9000" } },
                  std::vector<std::pair<juce::String, float>> { { "HighPassFilter", 1.0f },
                                                                { "LowPassFilter", 1.0f },
                                                                { "LookAhead", 1.0f },
                                                                { "MakeUp", 0.0f } });
          } },
        { "LSP SC comp",
          [&]
          {
              return std::make_unique<Lv2Subject> (lv2, "LSP SC comp",
                                                   "http://lsp-plug.in/plugins/lv2/sc_compressor_stereo",
                                                   std::vector<std::pair<std::string, float>> { { "al", 0.1f },
                                                                                                { "cr", 4.0f },
                                                                                                { "at", 5.0f },
                                                                                                { "rt", 100.0f },
                                                                                                { "sla", 5.0f },
                                                                                                { "shpm", 1.0f },
                                                                                                { "shpf", 80.0f },
                                                                                                { "slpm", 1.0f },
                                                                                                { "slpf", 9000.0f } });
          } },
        { "x42 darc",
          [&]
          {
              // Its ratio control runs 0..1 as 1 - 1/ratio (1 limits).
              return std::make_unique<Lv2Subject> (
                  lv2, "x42 darc", "http://gareus.org/oss/lv2/darc#stereo",
                  std::vector<std::pair<std::string, float>> {
                      { "threshold", -20.0f }, { "Ratio", 0.75f }, { "attack", 0.005f }, { "release", 0.1f } });
          } },
        { "ZamCompX2",
          [&]
          {
              return std::make_unique<Lv2Subject> (lv2, "ZamCompX2", "urn:zamaudio:ZamCompX2",
                                                   std::vector<std::pair<std::string, float>> { { "thr", -20.0f },
                                                                                                { "rat", 4.0f },
                                                                                                { "att", 5.0f },
                                                                                                { "rel", 100.0f },
                                                                                                { "kn", 6.0f },
                                                                                                { "mak", 0.0f } });
          } },
        // Last, so that its column follows the peers'.
        { floorName,
          [&]
          {
              return std::make_unique<Vst3Subject> (floorName, juce::File (options.floorBundle),
                                                    std::vector<std::pair<juce::String, juce::String>> {},
                                                    std::vector<std::pair<juce::String, float>> {});
          } },
    };

    if (! options.only.empty())
    {
        makers.erase (std::remove_if (makers.begin(), makers.end(),
                                      [&] (const auto& m) { return m.first.find (options.only) == std::string::npos; }),
                      makers.end());
    }
    if (makers.empty())
    {
        std::fprintf (stderr, "no plug-in is called %s\n", options.only.c_str());
        return 2;
    }

    const size_t count = makers.size();
    const size_t blockCount = options.blocks.size();
    const bool oursMeasured = makers.front().first == "Ostrel";
    // Ours first, the floor last, the peers between: only they count for the fastest peer and the goals.
    const bool floorMeasured = makers.back().first == floorName;
    const size_t firstPeer = oursMeasured ? 1 : 0;
    const size_t peerEnd = floorMeasured ? count - 1 : count;
    const bool compared = oursMeasured && peerEnd > firstPeer;
    std::printf ("Cost per stereo frame in ns (best of %d runs of %.1f s of audio each; lower is better)\n",
                 options.repeats, options.seconds);

    // One instance per rate, block size and plug-in, each settled for a second and then checked
    // for a second: the output level against the input level shows that it is compressing.
    struct Cell
    {
        std::unique_ptr<BenchSubject> subject;
        double best = std::numeric_limits<double>::quiet_NaN();
        double levelChange = std::numeric_limits<double>::quiet_NaN();
    };
    std::vector<juce::AudioBuffer<float>> signals;
    std::vector<Cell> cells (options.rates.size() * blockCount * count);
    const auto cellAt = [&] (size_t r, size_t b, size_t s) -> Cell& { return cells[(r * blockCount + b) * count + s]; };
    std::vector<std::string> notes;
    bool anyFailed = false;

    for (size_t r = 0; r < options.rates.size(); ++r)
    {
        const double rate = options.rates[r];
        signals.push_back (programme (rate));
        for (size_t b = 0; b < blockCount; ++b)
            for (size_t s = 0; s < count; ++s)
            {
                const int block = options.blocks[b];
                auto subject = makers[s].second();
                if (const auto error = subject->prepare (rate, block); ! error.empty())
                {
                    notes.push_back (subject->name() + " at " + std::to_string (static_cast<int> (rate))
                                     + " Hz: " + error);
                    anyFailed = true;
                    continue;
                }
                const long long second = static_cast<long long> (std::ceil (rate / block)) * block;
                run (*subject, signals[r], block, second);
                double in = 0.0, out = 0.0;
                run (*subject, signals[r], block, second, &in, &out);
                auto& cell = cellAt (r, b, s);
                cell.levelChange = 10.0 * std::log10 (out / in);
                if (r == 0 && b == 0)
                {
                    // A VST3 plug-in tells its host of a new latency through the message thread.
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                    const auto settings = subject->settings();
                    notes.push_back (subject->name() + ": latency " + std::to_string (subject->latency()) + " samples"
                                     + (settings.empty() ? "" : "; " + settings));
                }
                cell.subject = std::move (subject);
            }
    }

    // Rounds over every configuration, the plug-ins in a rotating order: a busy moment of the
    // machine falls on all of them alike, and the best run of each is kept.
    for (int round = 0; round < options.repeats; ++round)
        for (size_t r = 0; r < options.rates.size(); ++r)
            for (size_t b = 0; b < blockCount; ++b)
            {
                const int block = options.blocks[b];
                const long long frames =
                    std::max (1LL, static_cast<long long> (std::ceil (options.seconds * options.rates[r] / block)))
                    * block;
                for (size_t k = 0; k < count; ++k)
                {
                    auto& cell = cellAt (r, b, (k + static_cast<size_t> (round)) % count);
                    if (cell.subject == nullptr)
                        continue;
                    const double ns = nanosecondsPerFrame (*cell.subject, signals[r], block, frames);
                    if (std::isnan (cell.best) || ns < cell.best)
                        cell.best = ns;
                }
            }

    bool allGoalsMet = compared;
    for (size_t r = 0; r < options.rates.size(); ++r)
    {
        const double rate = options.rates[r];
        std::vector<std::vector<double>> best (blockCount, std::vector<double> (count));
        std::vector<double> levelChange (count, std::numeric_limits<double>::quiet_NaN());
        std::vector<double> fastest (blockCount, std::numeric_limits<double>::quiet_NaN());
        std::vector<std::string> fastestName (blockCount);
        const auto shownBlock = std::find (options.blocks.begin(), options.blocks.end(), 512) != options.blocks.end()
                                    ? 512
                                    : options.blocks.front();
        for (size_t b = 0; b < blockCount; ++b)
            for (size_t s = 0; s < count; ++s)
            {
                best[b][s] = cellAt (r, b, s).best;
                if (options.blocks[b] == shownBlock)
                    levelChange[s] = cellAt (r, b, s).levelChange;
                const bool peer = s >= firstPeer && s < peerEnd;
                if (peer && ! std::isnan (best[b][s]) && (std::isnan (fastest[b]) || best[b][s] < fastest[b]))
                {
                    fastest[b] = best[b][s];
                    fastestName[b] = makers[s].first;
                }
            }

        std::printf ("\n%.0f Hz\n%6s", rate, "block");
        for (const auto& m : makers)
            std::printf (" %12s", m.first.c_str());
        if (compared)
            std::printf (" %12s %14s", "fastest peer", "ours/fastest");
        std::printf ("\n");

        for (size_t b = 0; b < options.blocks.size(); ++b)
        {
            std::printf ("%6d", options.blocks[b]);
            for (size_t s = 0; s < count; ++s)
                std::printf (" %s", cell (best[b][s], 12).c_str());
            if (compared)
            {
                const double ratio = best[b][0] / fastest[b];
                const double goal = goalVersusFastestPeer (options.blocks[b]);
                const bool met = ratio <= goal;
                allGoalsMet = allGoalsMet && met;
                std::printf (" %12s %s", fastestName[b].c_str(), cell (ratio, 7, 2).c_str());
                if (! std::isnan (ratio))
                    std::printf (" goal <= %.2f %s", goal, met ? "met" : "missed");
            }
            std::printf ("\n");
        }

        std::printf ("%6s", "dB");
        for (size_t s = 0; s < count; ++s)
            std::printf (" %s", cell (levelChange[s], 12).c_str());
        std::printf ("   output level against input at block %d\n", shownBlock);

        const auto blockAt = [&] (int block)
        {
            return static_cast<size_t> (std::find (options.blocks.begin(), options.blocks.end(), block)
                                        - options.blocks.begin());
        };
        const auto at = [&] (int block, size_t s)
        {
            const size_t b = blockAt (block);
            return b == blockCount ? std::numeric_limits<double>::quiet_NaN() : best[b][s];
        };
        // What is left of our budget at small blocks once the framework has taken its share.
        if (const double floorAt32 = floorMeasured ? at (32, count - 1) : std::numeric_limits<double>::quiet_NaN();
            ! std::isnan (floorAt32))
        {
            std::printf ("JUCE VST3 wrapper floor: %.0f ns per block at block 32 (%.1f ns per frame)", 32.0 * floorAt32,
                         floorAt32);
            if (const size_t b = blockAt (32); ! std::isnan (fastest[b]))
                std::printf ("; the fastest peer at 32 costs %.1f ns per frame", fastest[b]);
            std::printf ("\n");
        }
    }

    std::printf ("\n");
    for (const auto& note : notes)
        std::printf ("%s\n", note.c_str());
    if (compared)
        std::printf ("goals (ours / fastest peer <= 1.0 at 32 and 64, <= 0.65 at 128, <= 0.5 at 512 and above): %s\n",
                     allGoalsMet ? "met" : "missed");
    // A plug-in that could not be measured fails the run; missed goals do not.
    return anyFailed ? 1 : 0;
}
