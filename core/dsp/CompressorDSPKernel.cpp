#include "core/dsp/CompressorDSPKernel.h"

#include "core/dsp/Compressor.h"
#include "core/dsp/DetectorFilters.h"
#include "core/dsp/DetectorInput.h"
#include "core/dsp/DryWet.h"
#include "core/dsp/Gain.h"
#include "core/dsp/PeakMeter.h"
#include "core/dsp/SimpleDelay.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

static_assert (CompressorDSPKernel::maxBlockSize <= ProcessBlock::maxBlockSize,
               "every stage must take a whole kernel block in one call");

namespace
{
constexpr std::size_t blockLength = DSPKernel::maxBlockSize;
}

CompressorDSPKernel::CompressorDSPKernel()
    : FilterDSPKernel (std::make_unique<CompressorParameterList>()),
      bufferList (std::make_unique<ParameterBufferList>()),
      detectorInput (std::make_unique<DetectorInput>()),
      detectorFilters (std::make_unique<DetectorFilters>()),
      compressor (std::make_unique<Compressor>()),
      outputGain (std::make_unique<Gain>()),
      dryWet (std::make_unique<DryWet>()),
      sourceMeter (std::make_unique<PeakMeter> (true)),
      outputMeter (std::make_unique<PeakMeter> (true)),
      outputDelay (std::make_unique<SimpleDelay> (5000))
{
    for (int c = 0; c < 2; ++c)
    {
        for (auto& block : workBlocks)
            block[c] = AlignedBuffer (blockLength);
        mainBuffers[c] = workBlocks[0][c];
        detectorBuffers[c] = workBlocks[1][c];
        dryBuffers[c] = workBlocks[2][c];
    }

    // Every ramped parameter has its block-buffer entry from the start, so the audio thread
    // never grows the list. Entries live apart from the list, so their addresses stay put.
    const auto oncePerBlock = parameterList->readOncePerBlock();
    for (auto* p : parameterList->params)
    {
        if (auto* ramp = p->holder->ramp.get())
        {
            bufferList->ensureIndex (p->index);
            const bool firstSampleOnly =
                std::find (oncePerBlock.begin(), oncePerBlock.end(), p->index) != oncePerBlock.end();
            rampSlots.push_back ({ p->index, ramp, &(*bufferList)[p->index], firstSampleOnly });
        }
    }

    // A kernel never runs on values outside the parameters' ranges (a zero ratio or knee): every
    // parameter starts at its default, as the processor would set it.
    for (auto* p : parameterList->params)
        setParameterValue (p->index, p->defaultValue, rampSamples);
}

// The stages are declared ahead in the header; their unique_ptrs are destroyed where they are complete.
CompressorDSPKernel::~CompressorDSPKernel() = default;

float CompressorDSPKernel::constrainRandomValue (std::map<int, float>, int index, float value)
{
    const auto draw = [] { return static_cast<float> (drawRandom()) / 32767.0f; };
    switch (index)
    {
        case CompressorParam::DryWet: return 50.0f + 50.0f * draw();
        case CompressorParam::HighPassFilterFrequency: return 20.0f + 480.0f * draw();
        case CompressorParam::HighPassFilterResonance:
        case CompressorParam::LowPassFilterResonance: return -10.0f + 13.0f * draw();
        case CompressorParam::LowPassFilterFrequency: return 1500.0f + 18500.0f * draw();
        default: return value;
    }
}

int CompressorDSPKernel::lookAheadSamplesFor (int index) const noexcept
{
    const auto i = static_cast<std::size_t> (std::clamp (index, 0, static_cast<int> (lookAheadTimes.size()) - 1));
    return static_cast<int> (static_cast<double> (lookAheadTimes[i]) * sampleRate);
}

void CompressorDSPKernel::updateLookAhead()
{
    lookAheadIndex = std::clamp (lookAheadIndex, 0, static_cast<int> (lookAheadTimes.size()) - 1);
    lookAheadSamples = lookAheadSamplesFor (lookAheadIndex);
    maxLookAheadSamples = lookAheadSamplesFor (static_cast<int> (lookAheadTimes.size()) - 1);
    resetBlocks();
}

int CompressorDSPKernel::latencySamples() const
{
    if (constantLatency)
        return lookAheadSamplesFor (static_cast<int> (lookAheadTimes.size()) - 1);
    return lookAheadSamplesFor (requestedLookAhead.load (std::memory_order_acquire));
}

void CompressorDSPKernel::prepareBlocks()
{
    if (! prepared)
        return; // no rate to prepare the blocks for
    const int channels = numChannels;
    // The look-ahead is a time: at rates of megahertz its samples outgrow the lines' usual size.
    const int longestLookAhead = lookAheadSamplesFor (static_cast<int> (lookAheadTimes.size()) - 1);
    detectorInput->sourceGain.prepare (channels, sampleRate);
    outputGain->prepare (channels, sampleRate);
    compressor->prepare (channels, sampleRate, longestLookAhead);
    sourceMeter->prepare (channels, sampleRate);
    outputMeter->prepare (channels, sampleRate);
    detectorFilters->prepare (channels, sampleRate);
    dryWet->prepare (channels, sampleRate);
    // The output delay pads a shorter look-ahead up to the longest one.
    outputDelay->holdDelaysUpTo (static_cast<std::uint64_t> (std::max (longestLookAhead, 0)));
    outputDelay->prepare (channels, sampleRate);
    dryWet->crossfade = false;
    // Preparation may set ramps at their targets at once: every block buffer is refilled.
    rampsAtRestFor = 0;
    movingSlotsFor = 0;
    // The filters start over.
    detectorResting = false;

    // Audio is not running while the host prepares: the chosen look-ahead is taken over here.
    lookAheadChanged.store (false, std::memory_order_relaxed);
    lookAheadIndex = requestedLookAhead.load (std::memory_order_acquire);
    updateLookAhead();
}

void CompressorDSPKernel::resetBlocks()
{
    detectorInput->sourceGain.reset();
    outputGain->reset();
    compressor->reset();
    sourceMeter->reset();
    outputMeter->reset();
    detectorFilters->reset();
    dryWet->reset();
    outputDelay->reset();
}

void CompressorDSPKernel::discreteParameterChanged (int index, float v)
{
    if (! std::isfinite (v))
        return;

    switch (index)
    {
        case CompressorParam::Sidechain:
            if (v == 0.0f)
            {
                sidechainSource.store (0);
                sidechainActive.store (false);
            }
            else if (v == 1.0f)
            {
                sidechainSource.store (1);
                sidechainActive.store (true);
            }
            else
            {
                sidechainActive.store (false);
            }
            break;
        case CompressorParam::SourceListen: listen.store (v == 1.0f); break;
        case CompressorParam::HighPassFilter: highPassOn.store (v == 1.0f); break;
        case CompressorParam::LowPassFilter: lowPassOn.store (v == 1.0f); break;
        case CompressorParam::LookAhead:
        {
            // Any thread: only the choice is stored; the audio thread resets the blocks.
            const float last = static_cast<float> (lookAheadTimes.size() - 1);
            requestedLookAhead.store (static_cast<std::int32_t> (std::round (std::clamp (v, 0.0f, last))),
                                      std::memory_order_release);
            lookAheadChanged.store (true, std::memory_order_release);
            break;
        }
        case CompressorParam::MakeUp:
            if (v == 0.0f || v == 1.0f || v == 2.0f)
                makeUpMode.store (static_cast<std::int32_t> (v));
            break;
        default: break;
    }
}

void CompressorDSPKernel::takeOverLookAhead()
{
    // A plain load first: the exchange (a locked instruction) only when there is a change.
    if (lookAheadChanged.load (std::memory_order_acquire)
        && lookAheadChanged.exchange (false, std::memory_order_acq_rel))
    {
        lookAheadIndex = requestedLookAhead.load (std::memory_order_acquire);
        updateLookAhead();
    }
}

void CompressorDSPKernel::processBypassed (std::size_t numSamples)
{
    takeOverLookAhead();
    float** in = inputChannels.empty() ? nullptr : inputChannels[0];
    float** out = outputChannels.empty() ? nullptr : outputChannels[0];
    if (out == nullptr)
        return;

    const int delay = constantLatency ? maxLookAheadSamples : lookAheadSamples;
    for (int c = 0; c < std::min (numChannels, 2); ++c)
    {
        for (std::size_t p = 0; p < numSamples; p += blockLength)
        {
            const std::size_t n = std::min (blockLength, numSamples - p);
            const float* x = in != nullptr && in[c] != nullptr ? in[c] + p : nullptr;
            if (x == nullptr)
            {
                juce::FloatVectorOperations::clear (mainBuffers[c], n);
                x = mainBuffers[c];
            }
            compressor->lookAhead.delayOnly (x, out[c] != nullptr ? out[c] + p : mainBuffers[c], c, n, delay);
        }
    }
}

void CompressorDSPKernel::process (std::size_t numSamples, int, int)
{
    // A pick-up starts ramps (or sets values at once) that no block buffer holds yet: the next
    // stretch fills every buffer, whenever it comes (a call without samples fills none).
    if (pickUpRamps())
    {
        rampsAtRestFor = 0;
        movingSlotsFor = 0;
    }
    takeOverLookAhead();

    compressor->makeUp.mode = makeUpMode.load (std::memory_order_relaxed);
    compressor->makeUp.keyedBySidechain = sidechainActive.load (std::memory_order_relaxed);

    float** in = inputChannels.size() > 0 ? inputChannels[0] : nullptr;
    float** side = inputChannels.size() > 1 ? inputChannels[1] : nullptr;
    float** out = outputChannels.size() > 0 ? outputChannels[0] : nullptr;
    if (out == nullptr || numChannels <= 0)
        return;

    for (std::size_t p = 0; p < numSamples; p += blockLength)
    {
        const std::size_t n = std::min (blockLength, numSamples - p);
        float* inAt[2] {};
        float* sideAt[2] {};
        float* outAt[2] {};
        for (int c = 0; c < 2; ++c)
        {
            inAt[c] = in != nullptr && in[c] != nullptr ? in[c] + p : nullptr;
            sideAt[c] = side != nullptr && side[c] != nullptr ? side[c] + p : nullptr;
            outAt[c] = out[c] != nullptr ? out[c] + p : nullptr;
        }
        processStretch (n, inAt, sideAt, outAt);
    }
}

void CompressorDSPKernel::processStretch (std::size_t n, float* const* in, float* const* side, float* const* out)
{
    const int channels = std::min (numChannels, 2);
    const bool shown = displaysShown (n);
    fillRampBlocks (n);

    // Detector input and filters. Every input is read before any output is written: the host may
    // process in place.
    const float* mainInput[2] {};
    takeMainInput (in, mainInput, channels, n);
    const auto restingBefore = restingDetectorCalls;
    buildDetector (in, side, channels, n);
    // A detector left as it was is silent throughout: the dynamics need not look at it again.
    const bool detectorSilent = restingDetectorCalls != restingBefore;

    // Level, static curve, envelope and smoothing, make-up, look-ahead.
    // Every member given (no zeroing of the record first: a microcoded fill on every block).
    const CompressorParameters dynamics { valueOf (CompressorParam::Threshold), valueOf (CompressorParam::Attack),
                                          valueOf (CompressorParam::Release),   lookAheadSamples,
                                          valueOf (CompressorParam::Ratio),     valueOf (CompressorParam::Knee) };
    compressor->meterReduction = shown;
    const bool mixed = mixInLookAhead (n);
    // A silent detector built from the main input tells that the main input is silent too.
    const bool inputSilent = detectorSilent && (detectorRestSettings.switches & DetectorSettings::sidechainSwitch) == 0;
    const bool outputSilent = compressor->processDynamics (
        detectorBuffers, mainInput, mainBuffers, dryBuffers, n, dynamics,
        mixed ? LookAheadMix { out, dryWet->dryGain[0], dryWet->wetGain[0], shown } : LookAheadMix {}, detectorSilent,
        inputSilent);
    // The detector's level is measured linked; the display shows each channel.
    if (shown)
        for (int c = 0; c < channels; ++c)
            sourceMeter->process (detectorBuffers[c], n, static_cast<std::size_t> (c), {});

    applyOutputGain (channels, n, shown);
    mixOrListen (out, channels, n, mixed, outputSilent);
    if (shown)
        publishDisplays (channels);
}

namespace
{
// Four samples' bits, the widest the plainest processor takes at once.
typedef std::uint32_t SampleBits __attribute__ ((vector_size (16)));

// Every sample of every channel is a positive zero (a missing channel reads as such). A signal is
// mostly told by its first sample; the rest is looked at in pieces of sixteen, their bits ORed a
// vector at a time, so that a signal stops the look early.
bool allPositiveZero (const float* const* channels, int count, std::size_t n) noexcept
{
    constexpr std::size_t piece = 16, lanes = 4;
    const auto pieceBits = [] (const float* x) noexcept
    {
        SampleBits any {};
        for (std::size_t i = 0; i < piece; i += lanes)
        {
            SampleBits b;
            std::memcpy (&b, x + i, sizeof (b));
            any |= b;
        }
        std::uint64_t halves[2];
        std::memcpy (halves, &any, sizeof (halves));
        return halves[0] | halves[1];
    };
    const auto bitsOf = [] (const float* x, std::size_t k) noexcept
    {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < k; ++i)
        {
            std::uint32_t b;
            std::memcpy (&b, x + i, sizeof (b));
            bits |= b;
        }
        return bits;
    };
    for (int c = 0; c < count; ++c)
    {
        const float* x = channels != nullptr ? channels[c] : nullptr;
        if (x == nullptr)
            continue;
        if (n > 0 && bitsOf (x, 1) != 0)
            return false;
        std::size_t p = 0;
        for (; p + piece <= n; p += piece)
            if (pieceBits (x + p) != 0)
                return false;
        if (bitsOf (x + p, n - p) != 0)
            return false;
    }
    return true;
}
} // namespace

bool CompressorDSPKernel::DetectorSettings::operator== (const DetectorSettings& o) const noexcept
{
    return sourceGain == o.sourceGain && highPassNote == o.highPassNote && highPassResonance == o.highPassResonance
           && lowPassNote == o.lowPassNote && lowPassResonance == o.lowPassResonance && switches == o.switches
           && channels == o.channels;
}

namespace
{
// The detector buffers from the source: its gain, then its filters.
void fillDetector (DetectorInput& input, DetectorFilters& filters, float* const* source, float* const* detector,
                   int channels, std::size_t n, const ParamValue& gain, const DetectorFilters::Settings& highPass,
                   const DetectorFilters::Settings& lowPass) noexcept
{
    // With a filter to run and the source passed through as it is, the filters read the source
    // themselves (they take a non-finite sample as silence too): the copy into the detector
    // buffers, and the look over it for non-finite samples, would only store samples for the
    // filters to load back at once.
    if ((highPass.on || lowPass.on) && shortcuts::allowed() && input.passesThrough (source, channels, gain))
    {
        filters.process (source, detector, channels, n, highPass, lowPass);
        return;
    }
    input.process (source, detector, channels, n, gain);
    filters.process (detector, detector, channels, n, highPass, lowPass);
}
} // namespace

void CompressorDSPKernel::buildDetector (float* const* in, float* const* side, int channels, std::size_t n) noexcept
{
    const bool sidechain = sidechainSource.load (std::memory_order_relaxed) == 1;
    float* const* source = sidechain ? side : in;
    const DetectorFilters::Settings highPass { highPassOn.load (std::memory_order_relaxed),
                                               valueOf (CompressorParam::HighPassFilterFrequency),
                                               valueOf (CompressorParam::HighPassFilterResonance) };
    const DetectorFilters::Settings lowPass { lowPassOn.load (std::memory_order_relaxed),
                                              valueOf (CompressorParam::LowPassFilterFrequency),
                                              valueOf (CompressorParam::LowPassFilterResonance) };
    const ParamValue gain = valueOf (CompressorParam::SourceGain);

    // Silence on detector stages at rest: the detector buffers still hold what this call would
    // write into them.
    const bool constant = ! gain.useBuffer && ! highPass.note.useBuffer && ! highPass.resonance.useBuffer
                          && ! lowPass.note.useBuffer && ! lowPass.resonance.useBuffer && shortcuts::allowed();
    const DetectorSettings settings { gain.value,
                                      highPass.note.value,
                                      highPass.resonance.value,
                                      lowPass.note.value,
                                      lowPass.resonance.value,
                                      (highPass.on ? DetectorSettings::highPassSwitch : 0u)
                                          | (lowPass.on ? DetectorSettings::lowPassSwitch : 0u)
                                          | (sidechain ? DetectorSettings::sidechainSwitch : 0u),
                                      channels };
    const bool silent = constant && allPositiveZero (source, channels, n);
    if (silent && detectorResting && n == detectorRestLength && settings == detectorRestSettings)
    {
        ++restingDetectorCalls;
        return;
    }

    if (! silent)
    {
        // Only a silent call can leave the stages at rest: the others take no snapshots.
        fillDetector (*detectorInput, *detectorFilters, source, detectorBuffers, channels, n, gain, highPass, lowPass);
        detectorResting = false;
        return;
    }
    const auto before = detectorFilters->mark();
    fillDetector (*detectorInput, *detectorFilters, source, detectorBuffers, channels, n, gain, highPass, lowPass);
    detectorResting = n > 0 && allPositiveZero (detectorBuffers, channels, n) && detectorFilters->mark() == before;
    detectorRestLength = n;
    detectorRestSettings = settings;
}

bool CompressorDSPKernel::displaysShown (std::size_t n) noexcept
{
    // The editor reads on a timer, many times a second: a second without a read means no editor
    // is open. A load first: the mark is written only when set.
    if (displayRead.load (std::memory_order_relaxed))
    {
        displayRead.store (false, std::memory_order_relaxed);
        samplesSinceDisplayRead = 0;
    }
    else if (samplesSinceDisplayRead < std::numeric_limits<std::uint64_t>::max() - n)
    {
        samplesSinceDisplayRead += n;
    }
    const bool shown = static_cast<double> (samplesSinceDisplayRead) < sampleRate || ! shortcuts::allowed();

    // Meters that were left out hold an old window: they start over, so that the first values an
    // editor reads after its first refresh are those of the current signal.
    if (shown && ! displaysRan)
    {
        sourceMeter->restart();
        outputMeter->restart();
        compressor->reductionMeter.restart();
    }
    displaysRan = shown;
    return shown;
}

void CompressorDSPKernel::fillRampBlocks (std::size_t n) noexcept
{
    // Most blocks change no parameter: every buffer then still holds its constant for n samples.
    if (rampsAtRestFor == n && shortcuts::allowed())
        return;

    const auto fill = [this, n] (const RampSlot& slot) noexcept
    {
        ParameterRamp& ramp = *slot.ramp;
        steady[slot.index] = ramp.remaining == 0;
        // A ramp at rest fills its buffer with its end value.
        steadyValue[slot.index] = ramp.end;
        bool changed = false;
        // A time the envelope takes once a block needs no more of its ramp than the first value.
        slot.entry->buffer = slot.firstSampleOnly ? ramp.fillFirst (n, changed) : ramp.fillBlock (n, changed);
        return ramp.remaining == 0 && ramp.holdsConstant;
    };

    std::uint64_t moving = 0;
    const std::size_t slots = rampSlots.size();
    if (movingSlotsFor == n && shortcuts::allowed())
    {
        // The slots left out hold their constants for n samples, and their flags and values
        // are those of the stretch that found them so.
        for (std::uint64_t m = movingSlots; m != 0; m &= m - 1)
        {
            const auto i = static_cast<std::size_t> (__builtin_ctzll (m));
            if (! fill (rampSlots[i]))
                moving |= std::uint64_t { 1 } << i;
        }
    }
    else
    {
        for (std::size_t i = 0; i < slots; ++i)
            if (! fill (rampSlots[i]) && i < 64)
                moving |= std::uint64_t { 1 } << i;
    }
    rampsAtRestFor = moving == 0 && slots <= 64 ? n : 0;
    movingSlots = moving;
    // Slots beyond the mask's width would never be visited again: then every stretch visits all.
    movingSlotsFor = slots <= 64 ? n : 0;
}

ParamValue CompressorDSPKernel::valueOf (int index) const noexcept
{
    return steady[index] && shortcuts::allowed() ? ParamValue::constant (steadyValue[index])
                                                 : ParamValue::perSample (blockOf (index));
}

void CompressorDSPKernel::takeMainInput (float* const* in, const float** mainInput, int channels,
                                         std::size_t n) noexcept
{
    // The look-ahead line keeps its own copy of the main input; a missing channel reads silence.
    for (int c = 0; c < channels; ++c)
    {
        if (in[c] != nullptr)
            mainInput[c] = in[c];
        else
        {
            juce::FloatVectorOperations::clear (mainBuffers[c], n);
            mainInput[c] = mainBuffers[c];
        }
    }
}

void CompressorDSPKernel::applyOutputGain (int channels, std::size_t n, bool metered) noexcept
{
    // The output meter sees the compressed signal with its gain, before the mix.
    const bool unity = outputGainIsUnity();
    const ParamValue gainDb = valueOf (CompressorParam::OutputGain);
    for (int c = 0; c < channels; ++c)
    {
        if (! unity)
            outputGain->process (mainBuffers[c], mainBuffers[c], n, gainDb);
        if (metered)
            outputMeter->process (mainBuffers[c], n, static_cast<std::size_t> (c), {});
    }
}

bool CompressorDSPKernel::outputGainIsUnity() const noexcept
{
    // 0 dB held still (the usual setting) leaves the samples as they are.
    return steady[CompressorParam::OutputGain] && steadyValue[CompressorParam::OutputGain] == 0.0f
           && shortcuts::allowed();
}

bool CompressorDSPKernel::mixInLookAhead (std::size_t n) noexcept
{
    // The mix is one pair of gains and nothing comes between the gain and the mix (no output gain
    // to apply, no listening): the look-ahead's pass writes the output itself.
    if (listen.load (std::memory_order_relaxed) || ! outputGainIsUnity() || ! steady[CompressorParam::DryWet]
        || ! shortcuts::allowed())
        return false;
    dryWet->computeGains (steadyValue[CompressorParam::DryWet], n);
    return true;
}

void CompressorDSPKernel::mixOrListen (float* const* out, int channels, std::size_t n, bool mixed, bool silent) noexcept
{
    // Listening, the output is the detector (source gain and filters, no look-ahead, no output
    // gain); otherwise the linear mix of the delayed dry signal and the compressed one.
    const bool listening = listen.load (std::memory_order_relaxed);
    if (! listening && ! mixed)
    {
        if (steady[CompressorParam::DryWet] && shortcuts::allowed())
            dryWet->computeGains (steadyValue[CompressorParam::DryWet], n);
        else
            dryWet->computeGains (blockOf (CompressorParam::DryWet), n);
    }
    for (int c = 0; c < channels; ++c)
    {
        if (out[c] == nullptr)
            continue;
        if (listening)
            vec::copy (detectorBuffers[c], out[c], n);
        else if (! mixed)
            dryWet->apply (dryBuffers[c], mainBuffers[c], out[c], n);

        // At the longest look-ahead there is nothing to add. The line's history is not needed
        // later either: a new look-ahead resets it.
        const int padding = maxLookAheadSamples - lookAheadSamples;
        if (constantLatency && padding > 0)
        {
            if (silent)
                outputDelay->processSilence (out[c], n, static_cast<std::size_t> (c), { padding });
            else
                outputDelay->process (out[c], n, static_cast<std::size_t> (c), { padding });
        }
    }
}

void CompressorDSPKernel::publishDisplays (int channels) noexcept
{
    publish (CompressorParam::SourceMeter, 0, sourceMeter->levels[0]);
    publish (CompressorParam::SourceMeter, 1, sourceMeter->levels[1]);
    publish (CompressorParam::OutputMeter, 0, outputMeter->levels[0]);
    publish (CompressorParam::OutputMeter, 1, outputMeter->levels[1]);
    publish (CompressorParam::CompressionMeter, 0, compressor->reductionMeter.levels[0]);

    // The curve as the block's first sample had it.
    float highest = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < channels; ++c)
        highest = std::max (highest, sourceMeter->levels[c]);
    publish (CompressorParam::CompressorView, 0, blockOf (CompressorParam::Threshold)[0]);
    publish (CompressorParam::CompressorView, 1, 1.0f / blockOf (CompressorParam::Ratio)[0]);
    publish (CompressorParam::CompressorView, 2, blockOf (CompressorParam::Knee)[0]);
    publish (CompressorParam::CompressorView, 3, highest);
    publish (CompressorParam::CompressorView, 4, compressor->makeUp.makeUpDb);
}
