#pragma once

// A deterministic stand-in for a mixed song, shared by the in-process bench and the peer bench.
// A slowly modulated tone lets a compressor keep one held level for long stretches; music does
// not: notes change, drums strike, sections come and go. So this one has a bass line, a chord pad
// and a lead line of several partials each, with notes changing on a sixteenth-note grid, a kick,
// a snare and hats of noise bursts, and a level that moves from section to section (a quiet
// break among them). Everything is drawn from a seeded generator of our own, so the signal is the
// same bits on every machine and library, and is laid out in seconds, so both rates hear the same
// music.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace musiclike
{
// splitmix64: small, fast and the same everywhere (the standard distributions are not).
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double range (double low, double high) { return low + (high - low) * uniform(); }
    int below (int n) { return static_cast<int> (uniform() * n); }
    bool chance (double p) { return uniform() < p; }

private:
    uint64_t state;
};

constexpr double twoPi = 6.283185307179586;

inline double hertz (double midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0);
}

inline double gainOfDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

// One pitched note of `partials` harmonics (amplitude 1 / h^tilt, slightly stretched, random
// phases) under an attack-decay-sustain-release envelope, added to both channels with a pan.
struct Note
{
    double start = 0.0, length = 0.1, frequency = 220.0, gain = 0.1, pan = 0.0;
    int partials = 4;
    double tilt = 1.0, attack = 0.005, decay = 0.1, sustain = 0.5, release = 0.05, vibrato = 0.0;
};

inline void addNote (juce::AudioBuffer<float>& out, double rate, const Note& note, Random random)
{
    const int total = out.getNumSamples();
    const int first = static_cast<int> (note.start * rate);
    const int last = std::min (total, static_cast<int> ((note.start + note.length + 6.0 * note.release) * rate));
    if (first >= last)
        return;

    double phase[8] {}, step[8] {}, amplitude[8] {};
    const int partials = std::min (note.partials, 8);
    int used = 0;
    for (int h = 1; h <= partials; ++h)
    {
        const double f = note.frequency * h * (1.0 + 0.0007 * (h - 1) * (h - 1));
        const double start = random.range (0.0, twoPi);
        if (f > 0.45 * rate)
            continue;
        phase[used] = start;
        step[used] = twoPi * f / rate;
        amplitude[used] = 1.0 / std::pow (h, note.tilt);
        ++used;
    }
    const double left = note.gain * std::sqrt (0.5 * (1.0 - note.pan));
    const double right = note.gain * std::sqrt (0.5 * (1.0 + note.pan));
    const double heldEnd = note.sustain + (1.0 - note.sustain) * std::exp (-(note.length - note.attack) / note.decay);
    float* l = out.getWritePointer (0);
    float* r = out.getWritePointer (1);
    for (int i = first; i < last; ++i)
    {
        const double t = i / rate - note.start;
        double envelope;
        if (t < note.attack)
            envelope = t / note.attack;
        else if (t < note.length)
            envelope = note.sustain + (1.0 - note.sustain) * std::exp (-(t - note.attack) / note.decay);
        else
            envelope = heldEnd * std::exp (-(t - note.length) / note.release);
        const double wobble = 1.0 + note.vibrato * std::sin (twoPi * 5.5 * t);
        double sum = 0.0;
        for (int p = 0; p < used; ++p)
        {
            sum += amplitude[p] * std::sin (phase[p]);
            phase[p] += step[p] * wobble;
        }
        const double s = envelope * sum;
        l[i] += static_cast<float> (left * s);
        r[i] += static_cast<float> (right * s);
    }
}

// A kick: a sine falling from about 150 Hz to 45 Hz with a click of noise at its start.
inline void addKick (juce::AudioBuffer<float>& out, double rate, double start, double gain, Random random)
{
    const int first = static_cast<int> (start * rate);
    const int last = std::min (out.getNumSamples(), first + static_cast<int> (0.6 * rate));
    double phase = 0.0;
    for (int i = first; i < last; ++i)
    {
        const double t = i / rate - start;
        phase += twoPi * (45.0 + 105.0 * std::exp (-t / 0.025)) / rate;
        const double click = t < 0.002 ? random.range (-0.5, 0.5) : 0.0;
        const auto s = static_cast<float> (gain * (std::exp (-t / 0.18) * std::sin (phase) + click));
        out.addSample (0, i, s);
        out.addSample (1, i, s);
    }
}

// A noise burst: white noise (a snare, with a 185 Hz body) or its first difference (a bright hat),
// decaying with `decay` seconds, panned.
inline void addBurst (juce::AudioBuffer<float>& out, double rate, double start, double gain, double decay, bool snare,
                      double pan, Random random)
{
    const int first = static_cast<int> (start * rate);
    const int last = std::min (out.getNumSamples(), first + static_cast<int> (7.0 * decay * rate));
    const double left = gain * std::sqrt (0.5 * (1.0 - pan)), right = gain * std::sqrt (0.5 * (1.0 + pan));
    double previous = 0.0;
    for (int i = first; i < last; ++i)
    {
        const double t = i / rate - start;
        const double white = random.range (-1.0, 1.0);
        double s = snare ? white + 0.8 * std::exp (-t / 0.05) * std::sin (twoPi * 185.0 * t) : white - previous;
        previous = white;
        s *= std::exp (-t / decay);
        out.addSample (0, i, static_cast<float> (left * s));
        out.addSample (1, i, static_cast<float> (right * s));
    }
}

// `seconds` of stereo music at `rate`, scaled to an RMS of -16 dBFS with peaks below -1 dBFS, so
// that a compressor set to a -20 dB threshold works in the loud sections and lets go in the quiet.
inline juce::AudioBuffer<float> signal (double rate, double seconds = 10.0)
{
    const int length = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    // The score is drawn from one generator; every note and burst renders from a generator of its
    // own seeded by the score, so that the rate (how many samples a note draws) never changes it.
    Random score (0x05CA1AB1Eull);

    const double beat = 60.0 / 112.0, sixteenth = beat / 4.0, bar = 4.0 * beat;
    // Chords as a root (MIDI note) and whether it is minor.
    const int roots[] = { 57, 53, 60, 55, 62, 52 };
    const bool minor[] = { true, false, false, false, true, true };
    const int pentatonic[] = { 0, 3, 5, 7, 10 };

    const int bars = static_cast<int> (std::ceil (seconds / bar));
    double sectionDb = 0.0;
    bool drums = true;
    for (int b = 0; b < bars; ++b)
    {
        const double barStart = b * bar;
        // Every two bars a new section level; one section in five is a quiet break without drums.
        if (b % 2 == 0)
        {
            const bool quiet = score.chance (0.2);
            sectionDb = quiet ? score.range (-24.0, -18.0) : score.range (-10.0, 0.0);
            drums = ! quiet;
        }
        const double section = gainOfDb (sectionDb);
        const int chord = score.below (6);
        const int root = roots[chord];

        // The pad: the chord's three notes held for the bar.
        const int third = minor[chord] ? 3 : 4;
        for (const int interval : { 0, third, 7 })
        {
            Note pad;
            pad.start = barStart;
            pad.length = bar * 0.95;
            pad.frequency = hertz (root + interval) * score.range (0.998, 1.002);
            pad.gain = 0.05 * section;
            pad.pan = score.range (-0.6, 0.6);
            pad.partials = 5;
            pad.tilt = 1.3;
            pad.attack = 0.06;
            pad.decay = 0.4;
            pad.sustain = 0.7;
            pad.release = 0.25;
            pad.vibrato = 0.002;
            addNote (out, rate, pad, Random (score.next()));
        }

        // The bass: the root, or its octave, on most eighths.
        for (int e = 0; e < 8; ++e)
        {
            if (! score.chance (0.8))
                continue;
            Note bass;
            bass.start = barStart + e * 2.0 * sixteenth;
            bass.length = 2.0 * sixteenth * (1 + score.below (2)) * 0.9;
            bass.frequency = hertz (root - 24 + (score.chance (0.25) ? 12 : 0));
            bass.gain = 0.22 * section * gainOfDb (score.range (-6.0, 0.0));
            bass.pan = 0.0;
            bass.partials = 5;
            bass.tilt = 1.0;
            bass.attack = 0.003;
            bass.decay = 0.08;
            bass.sustain = 0.5;
            bass.release = 0.03;
            addNote (out, rate, bass, Random (score.next()));
        }

        // The lead: pentatonic notes of one to four sixteenths, with rests, and velocity.
        for (int s = 0; s < 16;)
        {
            const int span = 1 + score.below (4);
            if (score.chance (0.7))
            {
                Note lead;
                lead.start = barStart + s * sixteenth;
                lead.length = span * sixteenth * 0.85;
                lead.frequency = hertz (69 + 12 * score.below (2) + pentatonic[score.below (5)]);
                lead.gain = 0.08 * section * gainOfDb (score.range (-9.0, 0.0));
                lead.pan = 0.3;
                lead.partials = 7;
                lead.tilt = 1.5;
                lead.attack = 0.008;
                lead.decay = 0.15;
                lead.sustain = 0.6;
                lead.release = 0.06;
                lead.vibrato = 0.004;
                addNote (out, rate, lead, Random (score.next()));
            }
            s += span;
        }

        if (! drums)
            continue;
        for (int s = 0; s < 16; ++s)
        {
            const double at = barStart + s * sixteenth;
            const double velocity = section * gainOfDb (score.range (-6.0, 0.0));
            if (s % 8 == 0 || (s % 8 == 6 && score.chance (0.3)))
                addKick (out, rate, at, 0.7 * velocity, Random (score.next()));
            if (s % 8 == 4)
                addBurst (out, rate, at, 0.35 * velocity, 0.1, true, -0.1, Random (score.next()));
            else if (score.chance (0.1))
                addBurst (out, rate, at, 0.1 * velocity, 0.06, true, -0.1, Random (score.next())); // a ghost note
            if (s % 2 == 0 || score.chance (0.4))
            {
                const bool open = score.chance (0.1);
                const double decay = open ? 0.2 : score.range (0.015, 0.05);
                addBurst (out, rate, at, 0.2 * velocity, decay, false, score.range (-0.5, 0.5), Random (score.next()));
            }
        }
    }

    double sum = 0.0, peak = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double x = out.getSample (c, i);
            sum += x * x;
            peak = std::max (peak, std::abs (x));
        }
    const double rms = std::sqrt (sum / (2.0 * length));
    const double scale = std::min (gainOfDb (-16.0) / rms, gainOfDb (-1.0) / peak);
    out.applyGain (static_cast<float> (scale));
    return out;
}
} // namespace musiclike
