// A parameter moved while the kernel is at rest reaches the very next call. The audio path skips
// work while nothing moves (ramps at rest, a detector resting on silence, held curves and
// envelopes), and a skip that missed a move would go on giving the last call's results. Each
// parameter of the list is moved, one at a time, on one of two kernels brought to rest alike; the
// next call of the two must differ wherever the move can change what the kernel gives at all.
#include "ShortcutSequence.h"

#include "core/params/ParameterMappings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double restRate = 48000.0;
constexpr std::size_t callLength = 2048;

// What a kernel rests on: a held level (a steady tone on the main input, another on the sidechain,
// the detector following the main input through both filters and compressing it inside the knee)
// or a detector resting on silence (a silent sidechain keys it while the main input plays on, so
// that the output still carries what the settings do to it).
enum class Rest
{
    heldLevel,
    silentKey
};

const char* restName (Rest rest)
{
    return rest == Rest::heldLevel ? "at rest on a held level" : "at rest on a silent key";
}

// A kernel driven call by call on the signals of its rest.
struct RestingKernel
{
    RestingKernel (Rest r, bool constantLatency) : rest (r)
    {
        kernel.constantLatency = constantLatency;
        const auto set = [this] (int index, float value) { kernel.setParameterValue (index, value, 0); };
        for (auto* p : kernel.parameterList->params)
            set (p->index, p->defaultValue);
        set (CompressorParam::DryWet, 50.0f);
        set (CompressorParam::HighPassFilter, 1.0f);
        set (CompressorParam::LowPassFilter, 1.0f);
        set (CompressorParam::Threshold, -8.0f);
        set (CompressorParam::Ratio, 4.0f);
        set (CompressorParam::Sidechain, rest == Rest::silentKey ? 1.0f : 0.0f);
        kernel.prepare (2, restRate);
        kernel.prepareBlocks();
    }

    // One call; its output and the display values it publishes.
    std::vector<float> call()
    {
        std::vector<float> main[2], side[2], out[2];
        float* inTable[2] {};
        float* sideTable[2] {};
        float* outTable[2] {};
        for (int c = 0; c < 2; ++c)
        {
            main[c].resize (callLength);
            side[c].assign (callLength, 0.0f);
            out[c].assign (callLength, 0.0f);
            for (std::size_t i = 0; i < callLength; ++i)
            {
                const double t = static_cast<double> (sample + i) / restRate;
                main[c][i] = 0.5f * static_cast<float> (std::sin (6.283185307179586 * 220.0 * t));
                if (rest == Rest::heldLevel)
                    side[c][i] = 0.25f * static_cast<float> (std::sin (6.283185307179586 * 1000.0 * t));
            }
            inTable[c] = main[c].data();
            sideTable[c] = side[c].data();
            outTable[c] = out[c].data();
        }
        sample += callLength;
        kernel.inputChannels = { inTable, sideTable };
        kernel.outputChannels = { outTable };
        kernel.displayRead.store (true);
        kernel.process (callLength, 0, 0);

        std::vector<float> results (out[0]);
        results.insert (results.end(), out[1].begin(), out[1].end());
        for (std::size_t index = 0; index < kernel.displayTable.size(); ++index)
            for (std::size_t i = 0; kernel.displayTable[index] != nullptr && i < displayCount (index); ++i)
                results.push_back (kernel.displayTable[index][i].load());
        return results;
    }

    std::size_t displayCount (std::size_t index) const
    {
        const auto* slot = kernel.parameterList->byIndex[index];
        return slot != nullptr ? static_cast<std::size_t> (slot->uiValueCount) : 0;
    }

    // Half a second of calls: every ramp arrives, the envelope and the make-up settle, and a
    // silent detector rests.
    void settle()
    {
        for (std::size_t i = 0; i < static_cast<std::size_t> (restRate / 2.0) / callLength; ++i)
            call();
    }

    Rest rest;
    std::size_t sample = 0;
    CompressorDSPKernel kernel;
};

// The same bits, a NaN matching any NaN.
bool same (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (! (std::isnan (a[i]) ? std::isnan (b[i]) : std::memcmp (&a[i], &b[i], sizeof (float)) == 0))
            return false;
    return true;
}

// The value a move takes a parameter to: the end of its range farther from where it stands.
float movedValue (const Parameter& p, float current)
{
    return p.max - current >= current - p.min ? p.max : p.min;
}

// The value a kernel's parameter stands at, in the units it was given.
float standing (const CompressorDSPKernel& kernel, const Parameter& p)
{
    if (p.holder->ramp == nullptr)
        return p.holder->value.load() / p.dspScale;
    // (A note-scale frequency ramps in note numbers.)
    const float end = p.holder->ramp->end;
    return p.unit == Unit::frequency && (p.flags & ParameterFlags::linearHertzRamp) == 0 ? noteToFrequency (end)
                                                                                         : end / p.dspScale;
}
} // namespace

// Where a move can change what the kernel gives, the plain form of every stage shows it within
// half a second; the product's kernel (its shortcuts on) must show it at the same call, and that
// call must be the next one, or the one after for a stage that takes a value once a block (a ramp's
// first value is the value it starts from). Call for call the product gives what the plain form
// gives. On a held level every parameter can change the output, except the times of the envelope
// (the parameters read once a block): the gain rests at its target and a time moves nothing until
// the level moves. On a detector resting on silence the detector's own settings (its gain, its
// filters and their switches) shape nothing but silence, the envelope's times again move nothing,
// and no make-up applies while a sidechain keys the compressor. Both latency configurations.
TEST (ParametersAtRest, AMoveReachesTheNextCall)
{
    const dsptest::ParameterKinds kinds (*CompressorDSPKernel().parameterList);
    std::vector<int> indices (kinds.continuous);
    indices.insert (indices.end(), kinds.switches.begin(), kinds.switches.end());
    ASSERT_FALSE (indices.empty());
    const auto readOncePerBlock = [&kinds] (int index)
    { return std::find (kinds.oncePerBlock.begin(), kinds.oncePerBlock.end(), index) != kinds.oncePerBlock.end(); };
    constexpr int none = -1;
    constexpr int calls = static_cast<int> (restRate / 2.0) / static_cast<int> (callLength);

    for (const bool constantLatency : dsptest::latencyConfigurations)
        for (const Rest rest : { Rest::heldLevel, Rest::silentKey })
            for (const int index : indices)
            {
                // The repeated and the moved kernel, each with the shortcuts on and off.
                std::unique_ptr<RestingKernel> kernels[2][2];
                for (int plain = 0; plain < 2; ++plain)
                {
                    shortcuts::off = plain == 1;
                    for (int moved = 0; moved < 2; ++moved)
                    {
                        auto& k = kernels[plain][moved];
                        k = std::make_unique<RestingKernel> (rest, constantLatency);
                        k->settle();
                    }
                }
                const auto& p = *kernels[0][1]->kernel.parameterList->parameterAt (index);
                const float to = movedValue (p, standing (kernels[0][1]->kernel, p));
                for (int plain = 0; plain < 2; ++plain)
                    kernels[plain][1]->kernel.setParameterValue (index, to, kernels[plain][1]->kernel.rampSamples);

                // The first call after the move that differs from its repeat, with the shortcuts
                // on and off.
                int first[2] = { none, none };
                bool asPlain = true;
                for (int call = 0; call < calls && (first[0] == none || first[1] == none) && asPlain; ++call)
                {
                    std::vector<float> results[2][2];
                    for (int plain = 0; plain < 2; ++plain)
                    {
                        shortcuts::off = plain == 1;
                        for (int moved = 0; moved < 2; ++moved)
                            results[plain][moved] = kernels[plain][moved]->call();
                        if (first[plain] == none && ! same (results[plain][0], results[plain][1]))
                            first[plain] = call;
                    }
                    asPlain = same (results[0][0], results[1][0]) && same (results[0][1], results[1][1]);
                }
                shortcuts::off = false;

                const auto where = p.name + ", " + restName (rest) + ", " + dsptest::latencyName (constantLatency);
                if (! asPlain)
                    ADD_FAILURE() << where << ": a call differs from its plain form";
                else if (first[0] != first[1])
                    ADD_FAILURE() << where << ": the move shows at call " << first[0] << ", in the plain form at "
                                  << first[1];
                else if (first[1] == none && rest == Rest::heldLevel && ! readOncePerBlock (index))
                    ADD_FAILURE() << where << ": the move changes nothing";
                else if (first[1] > 1)
                    ADD_FAILURE() << where << ": the move shows only at call " << first[1];
            }
}
