// Cost per stereo frame of the whole Ostrel Compressor plug-in (the built VST3, hosted as a DAW
// hosts it) beside the compressors Debian ships as LV2 plug-ins, all set alike and fed the same
// signal, measured in the same loop. A tool to run by hand (bench/run-peers.sh), not a test.
// Beside them, and no peer, a do-nothing JUCE plug-in with our buses: the floor that the
// framework's VST3 wrapper alone puts under our cost.
//
// The cases are the sessions users run: music, the project's own programme, Threshold and Attack
// automated every 4th block and every block, and silence. Within every run the plug-ins of one
// rate and block size are measured one after the other in a rotating order, so that a busy moment
// of the machine falls on all of them alike; each figure is the median of the runs with their
// spread, and ours / fastest peer is taken run by run. The output is Markdown.
//
// ostrel_peer_bench [--seconds S] [--repeats R] [--rate HZ]... [--block N]... [--case NAME]...
//                   [--wall-clock] [--only NAME] [--bundle PATH] [--floor-bundle PATH]

#include "../MusicLikeSignal.h"
#include "Lv2Subject.h"
#include "Vst3Subject.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
const std::string oursName = "Ostrel";
const std::string floorName = "JUCE floor";
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

enum class Signal
{
    music,
    programme,
    silence
};

// One kind of session: its signal, how often the host automates, and the highest ours / fastest
// peer allowed at a block size (NaN where the case has no goal).
struct Case
{
    std::string key, title;
    Signal signal;
    int changeEvery; // blocks between automated changes, 0 for none
    std::function<double (int block)> goal;
};

std::vector<Case> allCases()
{
    const auto none = [] (int) { return notANumber; };
    return {
        { "music", "Music-like signal", Signal::music, 0,
          [] (int block) {
              return block <= 32 ? 0.95 : block <= 64 ? 0.6 : block <= 128 ? 0.45 : 0.33;
          } },
        { "programme", "The project's own programme", Signal::programme, 0, none },
        { "automation4", "Threshold and Attack automated every 4th block (music-like signal)", Signal::music, 4,
          [] (int block) { return block <= 64    ? 1.0
                                  : block <= 128 ? 0.65
                                                 : 0.5; } },
        { "automation1", "Threshold and Attack automated every block (music-like signal)", Signal::music, 1, none },
        { "silence", "Silence", Signal::silence, 0, [] (int block) { return block <= 64 ? 1.5 : 1.0; } },
    };
}

// The values automation walks through: a Threshold between -26 and -14 dB and an Attack between
// 2.5 and 10 ms, each point unlike the one before, in steps of 0.1 so that every plug-in is given
// exactly the same figures.
std::vector<AutomationPoint> automationPoints()
{
    std::vector<AutomationPoint> points;
    for (int k = 0; k < 16; ++k)
    {
        const double threshold = -20.0 + 6.0 * std::sin (musiclike::twoPi * 3.0 * k / 16.0);
        const double attack = 5.0 * std::pow (2.0, std::sin (musiclike::twoPi * 5.0 * k / 16.0));
        points.push_back ({ static_cast<float> (std::round (threshold * 10.0) / 10.0),
                            static_cast<float> (std::round (attack * 10.0) / 10.0) });
    }
    return points;
}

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

juce::AudioBuffer<float> signalFor (Signal which, double rate)
{
    switch (which)
    {
        case Signal::music: return musiclike::signal (rate);
        case Signal::programme: return programme (rate);
        case Signal::silence: break;
    }
    juce::AudioBuffer<float> quiet (2, static_cast<int> (rate));
    quiet.clear();
    return quiet;
}

// One plug-in at one rate and block size in one case, with where it is in the signal and in the
// automation, and the figure of every run.
struct Cell
{
    std::unique_ptr<BenchSubject> subject;
    int position = 0;
    long long blockIndex = 0;
    std::vector<double> runs; // ns per stereo frame
    double levelChange = notANumber;
};

// Runs `frames` frames (a whole number of blocks) through the cell's subject, going on where the
// last run stopped and wrapping round the signal; every changeEvery-th block carries the next
// automation point.
void run (Cell& cell, const juce::AudioBuffer<float>& signal, int block, long long frames, int changeEvery, int points,
          double* inputEnergy = nullptr, double* outputEnergy = nullptr)
{
    const int length = signal.getNumSamples();
    auto& subject = *cell.subject;
    for (long long done = 0; done < frames; done += block)
    {
        if (cell.position + block > length)
            cell.position = 0;
        const float* left = signal.getReadPointer (0, cell.position);
        const float* right = signal.getReadPointer (1, cell.position);
        int change = -1;
        if (changeEvery > 0 && cell.blockIndex % changeEvery == 0)
            change = static_cast<int> ((cell.blockIndex / changeEvery) % points);
        subject.process (left, right, block, change);
        if (inputEnergy != nullptr)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const double in = (c == 0 ? left : right)[i];
                    const double out = subject.output (c)[i];
                    *inputEnergy += in * in;
                    *outputEnergy += out * out;
                }
        cell.position += block;
        ++cell.blockIndex;
    }
}

// Nanoseconds on the wall clock, or of this thread's processor time: on a shared machine the time
// the scheduler gives to other processes in the middle of a run is then not counted.
double now (bool wallClock)
{
    timespec t {};
    clock_gettime (wallClock ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &t);
    return 1.0e9 * static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec);
}

struct Options
{
    double seconds = 4.0;
    int repeats = 31;
    std::vector<double> rates;
    std::vector<int> blocks;
    std::vector<std::string> cases;
    bool wallClock = false;
    std::string only;
    std::string bundle = OSTREL_VST3_BUNDLE;
    std::string floorBundle = OSTREL_FLOOR_BUNDLE;
};

bool parse (int argc, char** argv, Options& options)
{
    const auto keys = allCases();
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i)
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
        else if (a == "--case" && hasValue)
        {
            options.cases.emplace_back (argv[++i]);
            ok = std::any_of (keys.begin(), keys.end(), [&] (const Case& c) { return c.key == options.cases.back(); });
        }
        else if (a == "--wall-clock")
            options.wallClock = true;
        else if (a == "--only" && hasValue)
            options.only = argv[++i];
        else if (a == "--bundle" && hasValue)
            options.bundle = argv[++i];
        else if (a == "--floor-bundle" && hasValue)
            options.floorBundle = argv[++i];
        else
            ok = false;
    }
    if (options.rates.empty())
        options.rates = { 44100.0, 48000.0 };
    if (options.blocks.empty())
        options.blocks = { 32, 64, 128, 512, 2048 };
    if (options.cases.empty())
        for (const auto& c : keys)
            options.cases.push_back (c.key);
    ok = ok && options.seconds > 0.0 && options.repeats > 0
         && std::all_of (options.blocks.begin(), options.blocks.end(), [] (int b) { return b > 0 && b <= 4096; })
         && std::all_of (options.rates.begin(), options.rates.end(), [] (double r) { return r >= 8000.0; });
    if (! ok)
    {
        std::fprintf (stderr,
                      "usage: %s [--seconds S] [--repeats R] [--rate HZ]... [--block N]... [--case NAME]... "
                      "[--wall-clock] [--only NAME] [--bundle PATH] [--floor-bundle PATH]\n"
                      "cases: music programme automation4 automation1 silence\n",
                      argv[0]);
    }
    return ok;
}

double median (std::vector<double> values)
{
    values.erase (std::remove_if (values.begin(), values.end(), [] (double v) { return std::isnan (v); }),
                  values.end());
    if (values.empty())
        return notANumber;
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// "12.3 (12.1–12.9)": the median and the spread of the runs.
std::string spread (const std::vector<double>& values, int precision)
{
    const double mid = median (values);
    if (std::isnan (mid))
        return "n/a";
    const auto [low, high] = std::minmax_element (values.begin(), values.end());
    char text[96];
    std::snprintf (text, sizeof (text), "%.*f (%.*f–%.*f)", precision, mid, precision, *low, precision, *high);
    return text;
}

std::string rateName (double rate)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g kHz", rate / 1000.0);
    return text;
}

std::string firstLineOf (const char* path, const std::string& prefix)
{
    std::ifstream in (path);
    std::string line;
    while (std::getline (in, line))
        if (line.rfind (prefix, 0) == 0)
            return line;
    return {};
}

std::string loadAverage()
{
    const auto line = firstLineOf ("/proc/loadavg", "");
    return line.substr (0, line.find (' '));
}

std::string processorModel()
{
    const auto line = firstLineOf ("/proc/cpuinfo", "model name");
    const auto colon = line.find (':');
    return colon == std::string::npos ? std::string ("unknown processor") : line.substr (colon + 2);
}

// Where the scheduler may run us: one core when pinned (taskset -c N).
std::string affinity()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) != 0)
        return "affinity unknown";
    const int count = CPU_COUNT (&set);
    if (count != 1)
        return "not pinned (" + std::to_string (count) + " cores allowed: the figures move more)";
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET (c, &set))
            return "pinned to core " + std::to_string (c);
    return "pinned";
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
    const auto startLoad = loadAverage();

    // Comparable settings: threshold -20 dB, ratio 4, attack 5 ms, release 100 ms, look-ahead 5 ms
    // where the plug-in has one, detector filters on where it has them (high-pass 80 Hz,
    // low-pass 9 kHz, 12 dB/octave), feed-forward, no make-up, fully wet. Every configuration
    // gets instances of its own, made by these. Automation moves Threshold and Attack, through
    // each plug-in's own ports in its own units.
    using Maker = std::function<std::unique_ptr<BenchSubject>()>;
    std::vector<std::pair<std::string, Maker>> makers {
        { oursName,
          [&]
          {
              return std::make_unique<Vst3Subject> (
                  oursName, juce::File (options.bundle),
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
              // Its threshold ("al", attack threshold) is a linear gain.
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
                                                                                                { "slpf", 9000.0f } },
                                                   Lv2AutomationPorts { "al", true, "at", 1.0f });
          } },
        { "x42 darc",
          [&]
          {
              // Its ratio control runs 0..1 as 1 - 1/ratio (1 limits); its attack is in seconds.
              return std::make_unique<Lv2Subject> (
                  lv2, "x42 darc", "http://gareus.org/oss/lv2/darc#stereo",
                  std::vector<std::pair<std::string, float>> {
                      { "threshold", -20.0f }, { "Ratio", 0.75f }, { "attack", 0.005f }, { "release", 0.1f } },
                  Lv2AutomationPorts { "threshold", false, "attack", 0.001f });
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
                                                                                                { "mak", 0.0f } },
                                                   Lv2AutomationPorts { "thr", false, "att", 1.0f });
          } },
        { "ACE comp",
          [&]
          {
              // Ardour's own compressor (ardour-lv2-plugins): what an Ardour user has at hand.
              // Its sidechain input is fed silence and left off.
              return std::make_unique<Lv2Subject> (lv2, "ACE comp", "urn:ardour:a-comp#stereo",
                                                   std::vector<std::pair<std::string, float>> { { "thr", -20.0f },
                                                                                                { "rat", 4.0f },
                                                                                                { "att", 5.0f },
                                                                                                { "rel", 100.0f },
                                                                                                { "kn", 0.0f },
                                                                                                { "mak", 0.0f },
                                                                                                { "sidech", 0.0f },
                                                                                                { "enable", 1.0f } },
                                                   Lv2AutomationPorts { "thr", false, "att", 1.0f });
          } },
        // Last, so that its column follows the peers'. It has no parameters to automate.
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
    const size_t rateCount = options.rates.size();
    const size_t blockCount = options.blocks.size();
    // Ours first, the floor last, the peers between: only they count for the fastest peer and the goals.
    const bool oursMeasured = makers.front().first == oursName;
    const bool floorMeasured = makers.back().first == floorName;
    const size_t firstPeer = oursMeasured ? 1 : 0;
    const size_t peerEnd = floorMeasured ? count - 1 : count;
    const bool compared = oursMeasured && peerEnd > firstPeer;
    const auto points = automationPoints();

    std::vector<Case> cases;
    for (const auto& key : options.cases)
        for (const auto& c : allCases())
            if (c.key == key)
                cases.push_back (c);

    std::vector<std::string> notes;
    bool anyFailed = false;
    int goalsMet = 0, goalsMissed = 0;
    std::vector<std::string> missed;
    std::string summaries, details;

    const auto started = std::chrono::steady_clock::now();
    for (const auto& currentCase : cases)
    {
        std::vector<juce::AudioBuffer<float>> signals;
        for (const double rate : options.rates)
            signals.push_back (signalFor (currentCase.signal, rate));

        // One instance per rate, block size and plug-in, each settled for a second and then checked
        // for a second: the output level against the input level shows that it is compressing.
        std::vector<Cell> cells (rateCount * blockCount * count);
        const auto cellAt = [&] (size_t r, size_t b, size_t s) -> Cell&
        { return cells[(r * blockCount + b) * count + s]; };
        for (size_t r = 0; r < rateCount; ++r)
            for (size_t b = 0; b < blockCount; ++b)
                for (size_t s = 0; s < count; ++s)
                {
                    if (currentCase.changeEvery > 0 && makers[s].first == floorName)
                        continue;
                    const double rate = options.rates[r];
                    const int block = options.blocks[b];
                    auto& cell = cellAt (r, b, s);
                    cell.subject = makers[s].second();
                    auto error = cell.subject->prepare (rate, block);
                    if (error.empty() && currentCase.changeEvery > 0)
                        error = cell.subject->prepareAutomation (points);
                    if (! error.empty())
                    {
                        notes.push_back (currentCase.key + ", " + cell.subject->name() + " at "
                                         + std::to_string (static_cast<int> (rate)) + " Hz: " + error);
                        anyFailed = true;
                        cell.subject.reset();
                        continue;
                    }
                    const long long second = static_cast<long long> (std::ceil (rate / block)) * block;
                    run (cell, signals[r], block, second, currentCase.changeEvery, static_cast<int> (points.size()));
                    double in = 0.0, out = 0.0;
                    run (cell, signals[r], block, second, currentCase.changeEvery, static_cast<int> (points.size()),
                         &in, &out);
                    cell.levelChange = in > 0.0 ? 10.0 * std::log10 (out / in) : notANumber;
                    if (&currentCase == &cases.front() && r == 0 && b == 0)
                    {
                        // A VST3 plug-in tells its host of a new latency through the message thread.
                        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                        const auto settings = cell.subject->settings();
                        notes.push_back (cell.subject->name() + ": latency " + std::to_string (cell.subject->latency())
                                         + " samples" + (settings.empty() ? "" : "; " + settings));
                    }
                }

        // The runs: every configuration in turn, its plug-ins in a rotating order.
        for (int round = 0; round < options.repeats; ++round)
            for (size_t r = 0; r < rateCount; ++r)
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
                        const double start = now (options.wallClock);
                        run (cell, signals[r], block, frames, currentCase.changeEvery,
                             static_cast<int> (points.size()));
                        cell.runs.push_back ((now (options.wallClock) - start) / static_cast<double> (frames));
                    }
                    // What a plug-in left for its message thread (timers, posted messages) is done
                    // there in a DAW, beside the audio thread: here between runs, out of the timing.
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
                }

        // The summary: ours / fastest peer (the peer with the lowest median), run by run.
        summaries += "\n#### " + currentCase.title + "\n\n";
        if (compared)
        {
            summaries += "Ours / fastest peer, median (min–max) of the runs, and the fastest peer.\n\n| rate |";
            for (const int block : options.blocks)
                summaries += " " + std::to_string (block) + " |";
            summaries += "\n|---|";
            for (size_t b = 0; b < blockCount; ++b)
                summaries += "---|";
            summaries += "\n";
            for (size_t r = 0; r < rateCount; ++r)
            {
                summaries += "| " + rateName (options.rates[r]) + " |";
                for (size_t b = 0; b < blockCount; ++b)
                {
                    size_t fastest = count;
                    double fastestMedian = notANumber;
                    for (size_t s = firstPeer; s < peerEnd; ++s)
                    {
                        const double m = median (cellAt (r, b, s).runs);
                        if (! std::isnan (m) && (std::isnan (fastestMedian) || m < fastestMedian))
                        {
                            fastest = s;
                            fastestMedian = m;
                        }
                    }
                    const auto& ours = cellAt (r, b, 0).runs;
                    if (fastest == count || ours.empty())
                    {
                        summaries += " n/a |";
                        continue;
                    }
                    const auto& theirs = cellAt (r, b, fastest).runs;
                    std::vector<double> ratios;
                    for (size_t i = 0; i < std::min (ours.size(), theirs.size()); ++i)
                        ratios.push_back (ours[i] / theirs[i]);
                    const double ratio = median (ratios);
                    const double goal = currentCase.goal (options.blocks[b]);
                    auto text = spread (ratios, 2);
                    if (! std::isnan (goal))
                    {
                        const bool met = ratio <= goal;
                        (met ? goalsMet : goalsMissed)++;
                        if (! met)
                        {
                            char place[160];
                            std::snprintf (place, sizeof (place), "%s at %s, block %d: %.3f > %.2f",
                                           currentCase.key.c_str(), rateName (options.rates[r]).c_str(),
                                           options.blocks[b], ratio, goal);
                            missed.emplace_back (place);
                            const auto space = text.find (' ');
                            text = "**" + text.substr (0, space) + "**" + text.substr (space);
                        }
                        text += met ? " met" : " missed";
                    }
                    summaries += " " + text + ", " + makers[fastest].first + " |";
                }
                summaries += "\n";
            }
            summaries += "| goal |";
            for (const int block : options.blocks)
            {
                const double goal = currentCase.goal (block);
                char text[32];
                std::snprintf (text, sizeof (text), std::isnan (goal) ? " none |" : " ≤ %.2g |", goal);
                summaries += text;
            }
            summaries += "\n";
        }

        // The details: every plug-in's cost, and its level change as evidence that it works.
        details += "\n**" + currentCase.title + "**\n\n| rate | block |";
        for (size_t s = 0; s < count; ++s)
            if (! (currentCase.changeEvery > 0 && makers[s].first == floorName))
                details += " " + makers[s].first + " |";
        details += "\n|---|---|";
        for (size_t s = 0; s < count; ++s)
            if (! (currentCase.changeEvery > 0 && makers[s].first == floorName))
                details += "---|";
        details += "\n";
        const size_t shownBlock = static_cast<size_t> (std::find (options.blocks.begin(), options.blocks.end(), 512)
                                                       - options.blocks.begin());
        for (size_t r = 0; r < rateCount; ++r)
        {
            for (size_t b = 0; b < blockCount; ++b)
            {
                details += "| " + rateName (options.rates[r]) + " | " + std::to_string (options.blocks[b]) + " |";
                for (size_t s = 0; s < count; ++s)
                    if (! (currentCase.changeEvery > 0 && makers[s].first == floorName))
                        details += " " + spread (cellAt (r, b, s).runs, 1) + " |";
                details += "\n";
            }
            const size_t b = shownBlock < blockCount ? shownBlock : 0;
            details += "| " + rateName (options.rates[r]) + " | dB at " + std::to_string (options.blocks[b]) + " |";
            for (size_t s = 0; s < count; ++s)
                if (! (currentCase.changeEvery > 0 && makers[s].first == floorName))
                {
                    char text[32];
                    const double level = cellAt (r, b, s).levelChange;
                    std::snprintf (text, sizeof (text), std::isnan (level) ? " n/a |" : " %+.1f |", level);
                    details += text;
                }
            details += "\n";
        }
    }
    const double minutes = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() / 60.0;

    std::printf ("### Against the LV2 peers\n\n");
    std::printf ("`ostrel_peer_bench --seconds %g --repeats %d%s`: every figure is the median of %d runs of %g s of "
                 "audio (min–max over the runs in brackets), timed by %s; within a run the plug-ins take turns in a "
                 "rotating order. %s, %s; load average %s at the start, %s at the end; %.1f minutes.\n",
                 options.seconds, options.repeats, options.wallClock ? " --wall-clock" : "", options.repeats,
                 options.seconds, options.wallClock ? "the wall clock" : "the processor time of the bench's thread",
                 processorModel().c_str(), affinity().c_str(), startLoad.c_str(), loadAverage().c_str(), minutes);
    const auto [lowThreshold, highThreshold] = std::minmax_element (
        points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.thresholdDb < b.thresholdDb; });
    const auto [lowAttack, highAttack] = std::minmax_element (
        points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.attackMs < b.attackMs; });
    std::printf ("Automation walks through %zu points, Threshold %.1f to %.1f dB and Attack %.1f to %.1f ms, one "
                 "point at the start of an automated block.\n",
                 points.size(), static_cast<double> (lowThreshold->thresholdDb),
                 static_cast<double> (highThreshold->thresholdDb), static_cast<double> (lowAttack->attackMs),
                 static_cast<double> (highAttack->attackMs));
    std::printf ("%s", summaries.c_str());
    if (compared)
    {
        std::printf ("\nGoals met: %d of %d.", goalsMet, goalsMet + goalsMissed);
        if (! missed.empty())
        {
            std::printf (" Missed:");
            for (size_t i = 0; i < missed.size(); ++i)
                std::printf ("%s %s", i > 0 ? ";" : "", missed[i].c_str());
            std::printf (".");
        }
        std::printf ("\n");
    }
    std::printf ("\n#### Nanoseconds per stereo frame\n\nMedian (min–max) of the runs; the last row of each rate is "
                 "the output level against the input (dB), evidence that each plug-in compresses.\n%s",
                 details.c_str());
    std::printf ("\n#### Settings\n\n");
    for (const auto& note : notes)
        std::printf ("- %s\n", note.c_str());
    // A plug-in that could not be measured fails the run; missed goals do not.
    return anyFailed ? 1 : 0;
}
