#include "core/kernel/DSPKernel.h"

#include "core/platform/Shortcuts.h"

#include "core/params/ParameterMappings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

// A kernel block is ramped and mapped in one call each.
static_assert (DSPKernel::maxBlockSize <= ParameterRamp::blockCapacity, "a ramp must hold a kernel block");
static_assert (DSPKernel::maxBlockSize <= exponentTableSize, "the cubic mappings must cover a kernel block");

namespace
{
// One process-wide generator for the randomiser, reseeded by every prepare with the time in
// seconds. Draws are uniform on 0..32767.
struct RandomSource
{
    std::mutex lock;
    std::mt19937 engine { 1 };

    void reseed()
    {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds> (std::chrono::system_clock::now().time_since_epoch());
        std::lock_guard<std::mutex> g (lock);
        engine.seed (static_cast<std::mt19937::result_type> (seconds.count()));
    }

    int draw()
    {
        std::lock_guard<std::mutex> g (lock);
        return std::uniform_int_distribution<int> (0, 32767) (engine);
    }
};

RandomSource& randomSource()
{
    static RandomSource source;
    return source;
}
} // namespace

DSPKernel::DSPKernel (std::unique_ptr<ParameterList> list) : parameterList (std::move (list))
{
    createDisplayTable();
    for (auto* p : parameterList->params)
        if (p->holder->ramp != nullptr)
            ramps.push_back (p->holder->ramp.get());
    for (auto* slot : parameterList->byIndex)
        parametersByIndex.push_back (dynamic_cast<Parameter*> (slot));
}

void DSPKernel::createDisplayTable()
{
    const auto& slots = parameterList->byIndex;
    displayTable.assign (slots.size(), nullptr);
    displayStorage.resize (slots.size());
    displayFlags.assign (slots.size(), nullptr);
    displayFlagStorage = std::make_unique<bool[]> (slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        displayFlags[i] = &displayFlagStorage[i];
        if (slots[i] != nullptr && slots[i]->uiValueCount > 0)
        {
            const auto count = static_cast<std::size_t> (slots[i]->uiValueCount);
            displayStorage[i] = std::make_unique<DisplayValue[]> (count);
            displayTable[i] = displayStorage[i].get();
            for (std::size_t k = 0; k < count; ++k)
                displayTable[i][k].store (0.0f, std::memory_order_relaxed);
        }
    }
}

float DSPKernel::constrainRandomValue (std::map<int, float>, int, float value)
{
    return value;
}

int DSPKernel::drawRandom()
{
    return randomSource().draw();
}

bool DSPKernel::pickUpRamps() noexcept
{
    // Read before the visit: a target posted while it runs moves the count again, so the next
    // block visits once more.
    const auto posted = rampsPosted.load (std::memory_order_acquire);
    if (posted == rampsPostedSeen && shortcuts::allowed())
        return false;
    rampsPostedSeen = posted;
    const auto L = parameterList->rampSamples;
    for (auto* ramp : ramps)
        ramp->pickUp (L);
    return true;
}

void DSPKernel::process (std::size_t, int, int)
{
    pickUpRamps();
}

void DSPKernel::setParameterValue (int index, float v, std::uint64_t)
{
    if (index < 0 || static_cast<std::size_t> (index) >= parametersByIndex.size())
        return;
    Parameter* p = parametersByIndex[static_cast<std::size_t> (index)];
    if (p == nullptr || ! std::isfinite (v))
        return;

    // The value in the kernel's units, held inside the range (a negative scale turns it over).
    const auto scaledInRange = [p, v]
    {
        const float s = p->dspScale;
        return std::clamp (v * s, std::min (s * p->min, s * p->max), std::max (s * p->min, s * p->max));
    };

    if (p->isImmediate())
    {
        p->holder->value.store (scaledInRange());
        discreteParameterChanged (index, v);
        return;
    }

    float target;
    if (! p->discreteValues.empty())
    {
        const int last = std::min (static_cast<int> (p->max), static_cast<int> (p->discreteValues.size()) - 1);
        const int i = std::clamp (static_cast<int> (std::round (v)), 0, std::max (last, 0));
        target = p->discreteValues[static_cast<std::size_t> (i)];
        p->discretePosition.store (std::clamp (v, 0.0f, p->max));
    }
    else if (p->unit == Unit::frequency && (p->flags & ParameterFlags::linearHertzRamp) == 0)
    {
        target = std::clamp (frequencyToNote (v), frequencyToNote (p->min), frequencyToNote (p->max));
    }
    else
    {
        target = scaledInRange();
    }

    if (p->holder->roundToInteger)
        target = std::round (target);

    p->holder->ramp->post (target);
    rampsPosted.fetch_add (1, std::memory_order_release);
}

void DSPKernel::prepare (int channels, double rate)
{
    randomSource().reseed();

    // A host may hand over any rate. One that is not finite and positive, or that lies orders of
    // magnitude beyond the rates audio runs at (in single precision, as the blocks take it),
    // leaves the kernel unprepared, as before its first preparation: the processor then passes
    // the input through, and no block works lengths in samples or coefficients out from the rate.
    // Every rate inside the range sounds: the blocks hold their filter designs where they stay
    // stable at it, and size their delay lines by it.
    constexpr float lowestRate = 1.0f, highestRate = 1.0e7f;
    const auto single = static_cast<float> (rate);
    if (! (single >= lowestRate && single <= highestRate)) // false for a NaN too
    {
        prepared = false;
        sampleRate = 0.0;
        return;
    }

    numChannels = channels;
    sampleRate = static_cast<double> (single);
    const float newNyquist = static_cast<float> (sampleRate) * 0.5f;
    if (newNyquist != nyquist)
    {
        nyquist = newNyquist;
        inverseNyquist = nyquist > 0.0f ? 1.0f / nyquist : 0.0f;
    }

    rampSamples = static_cast<std::uint64_t> (std::floor (sampleRate * static_cast<double> (0.02f)));
    parameterList->rampSamples = rampSamples;

    if (prepared)
        return;

    // First preparation: every parameter arrives at once at the value last asked for. The values
    // may already come from a restored host state, so they are not reset to the defaults here.
    for (auto* p : parameterList->params)
    {
        if (p->holder->ramp != nullptr)
            p->holder->ramp->arrive();

        if (p->valueLabels != nullptr)
            for (auto& entry : *p->valueLabels)
                entry.parameter = parameterList->findByName (entry.label);
    }

    prepared = true;
}

std::vector<std::pair<Parameter*, float>> DSPKernel::randomizeParameters()
{
    const auto excluded = parameterList->randomExcluded();
    std::map<int, float> chosen;
    std::vector<std::pair<Parameter*, float>> result;

    for (auto* p : parameterList->params)
    {
        if (std::find (excluded.begin(), excluded.end(), p->index) != excluded.end())
            continue;

        float v;
        const int k = randomSource().draw();
        if (p->unit == Unit::onOff)
        {
            v = (k % 1000) > 500 ? 1.0f : 0.0f;
        }
        else
        {
            const float r = static_cast<float> (k) / 32767.0f;
            v = p->fromNormalisedValue (r);
            if (p->unit == Unit::integer)
                v = std::round (v);
        }

        v = constrainRandomValue (chosen, p->index, v);
        chosen[p->index] = v;
        result.emplace_back (p, v);
    }
    return result;
}

void FilterDSPKernel::processBypassed (std::size_t numSamples)
{
    float** in = inputChannels.empty() ? nullptr : inputChannels[0];
    float** out = outputChannels.empty() ? nullptr : outputChannels[0];
    if (out == nullptr)
        return;
    for (int c = 0; c < std::min (numChannels, 2); ++c)
    {
        if (out[c] == nullptr)
            continue;
        if (in == nullptr || in[c] == nullptr)
            std::fill_n (out[c], numSamples, 0.0f);
        else if (in[c] != out[c])
            std::copy_n (in[c], numSamples, out[c]);
    }
}

void ParameterBufferList::ensureIndex (int index)
{
    while (entries.size() <= static_cast<std::size_t> (index))
        entries.push_back (std::make_unique<Entry>());
}
