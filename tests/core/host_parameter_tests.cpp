#include "core/dsp/CompressorDSPKernel.h"
#include "core/platform/Shortcuts.h"
#include "core/processor/CompressorProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::uint32_t floatBits (float v)
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

// Normalised values a host may hand over: every step of the 0.001 grid (as a float product and as
// a host rounds a double), the floats either side of each step and of each midpoint between steps,
// the ends and beyond, and values that are no numbers.
std::vector<float> handedValues()
{
    std::vector<float> values;
    const auto withNeighbours = [&values] (float v)
    {
        values.push_back (v);
        values.push_back (std::nextafter (v, -1.0f));
        values.push_back (std::nextafter (v, 2.0f));
    };
    for (int k = 0; k <= 1000; ++k)
    {
        withNeighbours (static_cast<float> (k) * 0.001f);
        values.push_back (static_cast<float> (k / 1000.0));
        withNeighbours ((static_cast<float> (k) + 0.5f) * 0.001f);
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v : { -0.0f, -0.0004f, -0.0005f, -0.0006f, -1.0f, 1.0004f, 1.0005f, 1.0006f, 2.0f, 1e30f, -1e30f,
                           inf, -inf, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min() })
        values.push_back (v);
    return values;
}

// The mapping a range was built to give: a value that is not a number stands for the default, a
// mapped range holds the value to the grid and maps it with the parameter's own mapping, a linear
// range maps it straight.
float modelMapping (const Parameter& p, float n)
{
    n = juce::jlimit (0.0f, 1.0f, n);
    if (! std::isfinite (n))
        return p.defaultValue;
    if (p.fromNormalised != nullptr)
        return p.fromNormalisedValue (std::round (n / 0.001f) * 0.001f);
    return p.min + (p.max - p.min) * n;
}
} // namespace

// A host's change reaches the parameter, the parameter state and the kernel exactly as the
// framework's round trip through the range gives it (the parameter and the processor remember what
// that round trip gives at each step of the grid instead of working it out at every change). The
// changes are handed over on a thread other than the message thread, as a host's automation is,
// and every other one also straight to the parameter, which tells no listener: a read must then
// still give the value it holds. The same holds with the shortcuts off, when every read works the
// mapping out.
TEST (HostParameters, AChangeReachesEveryReaderAsTheRangesRoundTripGivesIt)
{
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    CompressorDSPKernel model;
    const auto values = handedValues();

    for (const bool plain : { false, true })
    {
        SCOPED_TRACE (plain ? "shortcuts off" : "shortcuts on");
        shortcuts::off = plain;
        std::thread audio (
            [&]
            {
                for (auto* p : processor.kernel->parameterList->params)
                {
                    auto* host =
                        dynamic_cast<juce::AudioParameterFloat*> (processor.parameterState.getParameter (p->name));
                    if (host == nullptr)
                        continue;
                    SCOPED_TRACE (p->name);
                    const auto& range = host->getNormalisableRange();
                    auto* state = processor.parameterState.getRawParameterValue (p->name);
                    const auto* ramp = p->holder->ramp.get();
                    const auto* modelRamp = model.parameterList->parameterAt (p->index)->holder->ramp.get();
                    ASSERT_NE (ramp, nullptr);
                    int failures = 0;
                    bool quiet = false;
                    for (const float n : values)
                    {
                        if (failures > 10)
                            break;
                        const auto fail = [&failures, n] (const char* what)
                        {
                            ++failures;
                            ADD_FAILURE() << what << " at " << n;
                        };
                        if (floatBits (range.convertFrom0to1 (n)) != floatBits (modelMapping (*p, n)))
                            fail ("the range's mapping");

                        auto& asHostSees = static_cast<juce::AudioProcessorParameter&> (*host);
                        if (quiet)
                            asHostSees.setValue (n);
                        else
                            host->setValueNotifyingHost (n);
                        const float normalised = host->convertTo0to1 (host->get());
                        if (floatBits (asHostSees.getValue()) != floatBits (normalised))
                            fail ("the normalised value read");
                        if (! quiet)
                        {
                            const float real = host->convertFrom0to1 (normalised);
                            if (floatBits (state->load()) != floatBits (real))
                                fail ("the parameter state's value");
                            model.setParameterValue (p->index, real, 0);
                            if (floatBits (ramp->target.load()) != floatBits (modelRamp->target.load()))
                                fail ("the kernel's target");
                        }
                        quiet = ! quiet;
                    }
                }
            });
        audio.join();
    }
    shortcuts::off = false;
}

namespace
{
// A host hands a normalised value over as JUCE's VST3 wrapper does: only when the parameter does
// not report that value already.
void handOver (juce::AudioProcessorParameter& parameter, float n)
{
    if (parameter.getValue() != n)
        parameter.setValueNotifyingHost (n);
}

// The value a parameter's saved state holds.
float savedValue (CompressorProcessor& processor, const std::string& name)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    const auto* child = xml != nullptr ? xml->getChildByAttribute ("id", juce::String (name)) : nullptr;
    return child != nullptr ? static_cast<float> (child->getDoubleAttribute ("value", std::nan (""))) : std::nanf ("");
}
} // namespace

// Whatever normalised value on its grid a host hands a continuous parameter over, the kernel runs
// on, the parameter holds (and reports as its normalised value) and the state saves one value: the
// range's value of what was handed. The first hand-over of a fresh plug-in is each parameter's own
// default (where a host's automation starts from), then every step of the grid up and down again,
// as a float product and as a host rounds a double. With the shortcuts on and off.
TEST (HostParameters, EveryStepOfTheGridIsOneValueForKernelParameterAndState)
{
    for (const bool plain : { false, true })
    {
        SCOPED_TRACE (plain ? "shortcuts off" : "shortcuts on");
        shortcuts::off = plain;
        ostrel::test::ScopedTempHome home;
        CompressorProcessor processor;
        CompressorDSPKernel model;

        std::vector<int> steps;
        for (int k = 0; k <= 1000; ++k)
            steps.push_back (k);
        for (int k = 1000; k >= 0; --k)
            steps.push_back (k);

        for (auto* p : processor.kernel->parameterList->params)
        {
            if (p->holder->ramp == nullptr)
                continue;
            SCOPED_TRACE (p->name);
            auto* host = dynamic_cast<juce::AudioParameterFloat*> (processor.parameterState.getParameter (p->name));
            ASSERT_NE (host, nullptr);
            auto& asHostSees = static_cast<juce::AudioProcessorParameter&> (*host);
            const auto* ramp = p->holder->ramp.get();
            const auto* modelRamp = model.parameterList->parameterAt (p->index)->holder->ramp.get();
            int failures = 0;

            const auto expectOneValue = [&] (float n)
            {
                const float real = host->convertFrom0to1 (n);
                model.setParameterValue (p->index, real, 0);
                const float values[] = { host->get(), host->convertFrom0to1 (asHostSees.getValue()),
                                         processor.parameterState.getRawParameterValue (p->name)->load(),
                                         savedValue (processor, p->name) };
                const char* what[] = { "the parameter's value", "its normalised value's", "the parameter state's",
                                       "the saved state's" };
                for (int i = 0; i < 4; ++i)
                    if (floatBits (values[i]) != floatBits (real) && ++failures <= 10)
                        ADD_FAILURE() << what[i] << " is " << values[i] << ", not " << real << ", at " << n;
                if (floatBits (ramp->target.load()) != floatBits (modelRamp->target.load()) && ++failures <= 10)
                    ADD_FAILURE() << "the kernel runs on " << ramp->target.load() << ", not "
                                  << modelRamp->target.load() << ", at " << n;
            };

            const float first = host->convertTo0to1 (p->defaultValue);
            handOver (asHostSees, first);
            expectOneValue (first);
            for (const int k : steps)
                for (const float n : { static_cast<float> (k) * 0.001f, static_cast<float> (k / 1000.0) })
                {
                    handOver (asHostSees, n);
                    expectOneValue (n);
                }
        }
    }
    shortcuts::off = false;
}
