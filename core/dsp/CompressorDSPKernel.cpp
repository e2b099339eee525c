#include "core/dsp/CompressorDSPKernel.h"

#include "core/dsp/BiquadFilter.h"
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/Compressor.h"
#include "core/dsp/DryWet.h"
#include "core/dsp/Gain.h"
#include "core/dsp/PeakMeter.h"
#include "core/dsp/SimpleDelay.h"
#include "core/params/CompressorParameterList.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr std::size_t blockLength = DSPKernel::maxBlockSize;
}

CompressorDSPKernel::CompressorDSPKernel()
    : FilterDSPKernel (new CompressorParameterList()),
      bufferList (new ParameterBufferList()),
      highPass (new BiquadFilter (BiquadFilter::highPass)),
      lowPass (new BiquadFilter (BiquadFilter::lowPass)),
      sourceGain (new Gain()),
      outputGain (new Gain()),
      compressor (new Compressor()),
      dryWet (new OstrelDSP::DryWet()),
      sourceMeter (new PeakMeter (true)),
      outputMeter (new PeakMeter (true)),
      outputDelay (new SimpleDelay (5000)),
      highPassHz (vec::allocate (blockLength)),
      lowPassHz (vec::allocate (blockLength))
{
    for (int c = 0; c < 2; ++c)
    {
        mainBuffers[c] = vec::allocate (blockLength);
        detectorBuffers[c] = vec::allocate (blockLength);
        dryBuffers[c] = vec::allocate (blockLength);
    }
    highPass->blockSize = blockLength;
    lowPass->blockSize = blockLength;

    // Every ramped parameter has its block-buffer entry from the start, so the audio thread
    // never grows the list. Entries live apart from the list, so their addresses stay put.
    for (auto* p : parameterList->params)
    {
        if (auto* ramp = p->holder->ramp)
        {
            bufferList->ensureIndex (p->index);
            rampSlots.push_back ({ p->index, ramp, &(*bufferList)[p->index] });
        }
    }

    // A kernel never runs on values outside the parameters' ranges (a zero ratio or knee): every
    // parameter starts at its default, as the processor would set it.
    for (auto* p : parameterList->params)
        setParameterValue (p->index, p->defaultValue, rampSamples);
}

CompressorDSPKernel::~CompressorDSPKernel()
{
    delete bufferList;
    delete highPass;
    delete lowPass;
    delete sourceGain;
    delete outputGain;
    delete compressor;
    delete dryWet;
    delete sourceMeter;
    delete outputMeter;
    delete outputDelay;
    for (int c = 0; c < 2; ++c)
    {
        vec::release (mainBuffers[c]);
        vec::release (detectorBuffers[c]);
        vec::release (dryBuffers[c]);
    }
    vec::release (highPassHz);
    vec::release (lowPassHz);
}

float CompressorDSPKernel::constrainRandomValue (std::map<int, float>, int index, float value)
{
    const auto draw = [] { return static_cast<float> (drawRandom()) / 32767.0f; };
    switch (index)
    {
        case DryWet: return 50.0f + 50.0f * draw();
        case HighPassFilterFrequency: return 20.0f + 480.0f * draw();
        case HighPassFilterResonance:
        case LowPassFilterResonance: return -10.0f + 13.0f * draw();
        case LowPassFilterFrequency: return 1500.0f + 18500.0f * draw();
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
    const int channels = numChannels;
    sourceGain->prepare (channels, sampleRate);
    outputGain->prepare (channels, sampleRate);
    compressor->prepare (channels, sampleRate);
    sourceMeter->prepare (channels, sampleRate);
    outputMeter->prepare (channels, sampleRate);
    highPass->prepare (channels, sampleRate);
    lowPass->prepare (channels, sampleRate);
    dryWet->prepare (channels, sampleRate);
    outputDelay->prepare (channels, sampleRate);
    dryWet->crossfade = false;

    // Audio is not running while the host prepares: the chosen look-ahead is taken over here.
    lookAheadChanged.store (false, std::memory_order_relaxed);
    lookAheadIndex = requestedLookAhead.load (std::memory_order_acquire);
    updateLookAhead();
}

void CompressorDSPKernel::resetBlocks()
{
    sourceGain->reset();
    outputGain->reset();
    compressor->reset();
    sourceMeter->reset();
    outputMeter->reset();
    highPass->reset();
    lowPass->reset();
    dryWet->reset();
    outputDelay->reset();
}

void CompressorDSPKernel::discreteParameterChanged (int index, float v)
{
    if (! std::isfinite (v))
        return;

    switch (index)
    {
        case Sidechain:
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
        case SourceListen: listen.store (v == 1.0f); break;
        case HighPassFilter: highPassOn.store (v == 1.0f); break;
        case LowPassFilter: lowPassOn.store (v == 1.0f); break;
        case LookAhead:
        {
            // Any thread: only the choice is stored; the audio thread resets the blocks.
            const float last = static_cast<float> (lookAheadTimes.size() - 1);
            requestedLookAhead.store (static_cast<std::int32_t> (std::round (std::clamp (v, 0.0f, last))),
                                      std::memory_order_release);
            lookAheadChanged.store (true, std::memory_order_release);
            break;
        }
        case MakeUp:
            if (v == 0.0f || v == 1.0f || v == 2.0f)
                makeUpMode.store (static_cast<std::int32_t> (v));
            break;
        default: break;
    }
}

void CompressorDSPKernel::takeOverLookAhead()
{
    if (lookAheadChanged.exchange (false, std::memory_order_acq_rel))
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

    const SimpleDelayParameters delay { constantLatency ? maxLookAheadSamples : lookAheadSamples };
    for (int c = 0; c < std::min (numChannels, 2); ++c)
    {
        const auto ch = static_cast<std::size_t> (c);
        for (std::size_t p = 0; p < numSamples; p += blockLength)
        {
            const std::size_t n = std::min (blockLength, numSamples - p);
            const float* x = in != nullptr && in[c] != nullptr ? in[c] + p : nullptr;
            if (x == nullptr)
            {
                vec::zero (mainBuffers[c], n);
                x = mainBuffers[c];
            }
            compressor->lookAheadDelay->process (x, out[c] != nullptr ? out[c] + p : mainBuffers[c], n, ch, delay);
        }
    }
}

void CompressorDSPKernel::process (std::size_t numSamples, int, int)
{
    pickUpRamps();
    takeOverLookAhead();

    compressor->makeUpMode = makeUpMode.load (std::memory_order_relaxed);
    compressor->sidechainActive = sidechainActive.load (std::memory_order_relaxed);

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
    auto& list = *bufferList;

    // Block buffers of the ramped parameters. A parameter whose ramp was at rest holds one value
    // for the whole block; the stages that can, take it as a constant.
    bool steady[NumCompressorParams] {};
    for (const auto& slot : rampSlots)
    {
        steady[slot.index] = slot.ramp->remaining == 0;
        bool changed = false;
        slot.entry->buffer = slot.ramp->fillBlock (n, changed);
        slot.entry->changed = changed;
    }
    const auto buffer = [&list] (int index) -> const float* { return list[index].buffer; };
    const auto valueOf = [&list, &steady] (int index)
    {
        return steady[index] ? ParamValue::constant (list[index].buffer[0]) : ParamValue::perSample (list[index].buffer);
    };

    // Filter frequencies: the ramps run in note numbers.
    const float nyquistLimit = static_cast<float> (sampleRate / 2.1);
    const auto frequencyOf = [&, n, nyquistLimit] (int index, float* hz, SteadyFrequency& last)
    {
        // A steady note met last block (at the same limit) is the frequency already in hz[0].
        if (steady[index] && buffer (index)[0] == last.note && nyquistLimit == last.limit)
            return ParamValue::constant (hz[0]);

        const std::size_t count = steady[index] ? 1 : n;
        vec::mulC (buffer (index), 0.0577622652f, hz, count);
        vec::exp (hz, hz, count);
        vec::mulC (hz, 8.175799f, hz, count);
        vec::clamp (hz, 20.0f, nyquistLimit, hz, count);
        last.note = steady[index] ? buffer (index)[0] : std::numeric_limits<float>::quiet_NaN();
        last.limit = nyquistLimit;
        return steady[index] ? ParamValue::constant (hz[0]) : ParamValue::perSample (hz);
    };
    const bool hp = highPassOn.load (std::memory_order_relaxed);
    const bool lp = lowPassOn.load (std::memory_order_relaxed);
    const ParamValue hpFrequency = hp ? frequencyOf (HighPassFilterFrequency, highPassHz, highPassSteady) : ParamValue {};
    const ParamValue lpFrequency = lp ? frequencyOf (LowPassFilterFrequency, lowPassHz, lowPassSteady) : ParamValue {};

    // Detector copy (with its source gain in the same pass). The main input is read by the
    // look-ahead line, which keeps its own copy. Every input is read before any output is
    // written: the host may process in place.
    const int source = sidechainSource.load (std::memory_order_relaxed);
    const float* mainInput[2] {};
    for (int c = 0; c < channels; ++c)
    {
        if (in[c] != nullptr)
            mainInput[c] = in[c];
        else
        {
            vec::zero (mainBuffers[c], n);
            mainInput[c] = mainBuffers[c];
        }

        const float* detectorSource = source == 1 ? side[c] : in[c];
        if (detectorSource != nullptr)
            sourceGain->process (detectorSource, detectorBuffers[c], n, { valueOf (SourceGain) });
        else
            vec::zero (detectorBuffers[c], n);
    }
    // Both channels of each filter run side by side.
    const auto count = static_cast<std::size_t> (channels);
    const BiquadFilterParameters hpSettings { hpFrequency, valueOf (HighPassFilterResonance), ParamValue::constant (0.0f) };
    const BiquadFilterParameters lpSettings { lpFrequency, valueOf (LowPassFilterResonance), ParamValue::constant (0.0f) };
    if (hp && lp)
        BiquadFilter::processChannelsInSeries (*highPass, hpSettings, *lowPass, lpSettings, detectorBuffers, count, n);
    else if (hp)
        highPass->processChannels (detectorBuffers, count, n, hpSettings);
    else if (lp)
        lowPass->processChannels (detectorBuffers, count, n, lpSettings);

    CompressorParameters params;
    params.threshold = valueOf (Threshold);
    params.attack = valueOf (Attack);
    params.release = valueOf (Release);
    params.lookAheadSamples = lookAheadSamples;
    params.ratio = valueOf (Ratio);
    params.knee = valueOf (Knee);
    compressor->processDynamics (detectorBuffers, mainInput, mainBuffers, dryBuffers, n, params);
    // The compressor's detector meter has just measured the same filtered detector signal.
    sourceMeter->takeLevelsOf (*compressor->detectorMeter, channels);

    // Output gain, meter, then listen or the linear dry/wet mix.
    const bool listening = listen.load (std::memory_order_relaxed);
    if (! listening)
    {
        if (steady[DryWet])
            dryWet->computeGains (buffer (DryWet)[0], n);
        else
            dryWet->computeGains (buffer (DryWet), n);
    }
    for (int c = 0; c < channels; ++c)
    {
        const auto ch = static_cast<std::size_t> (c);
        outputGain->process (mainBuffers[c], n, { valueOf (OutputGain) });
        outputMeter->process (mainBuffers[c], n, ch, {});
        if (out[c] == nullptr)
            continue;

        if (listening)
            vec::copy (detectorBuffers[c], out[c], n);
        else
            dryWet->apply (dryBuffers[c], mainBuffers[c], out[c], n);

        if (constantLatency)
            outputDelay->process (out[c], n, ch, { maxLookAheadSamples - lookAheadSamples });
    }

    // Display values for the editor.
    publish (SourceMeter, 0, sourceMeter->levels[0]);
    publish (SourceMeter, 1, sourceMeter->levels[1]);
    publish (OutputMeter, 0, outputMeter->levels[0]);
    publish (OutputMeter, 1, outputMeter->levels[1]);
    publish (CompressionMeter, 0, compressor->reductionMeter->levels[0]);
    float highest = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < channels; ++c)
        highest = std::max (highest, sourceMeter->levels[c]);
    publish (CompressorView, 0, buffer (Threshold)[0]);
    publish (CompressorView, 1, 1.0f / buffer (Ratio)[0]);
    publish (CompressorView, 2, buffer (Knee)[0]);
    publish (CompressorView, 3, highest);
    publish (CompressorView, 4, compressor->makeUpDb);
}
