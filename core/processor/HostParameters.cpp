#include "core/processor/PluginProcessor.h"

#include "core/platform/NumberText.h"
#include "core/platform/SafeXml.h"
#include "core/platform/Shortcuts.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Normalised values at the host boundary are held to multiples of 0.001.
constexpr float gridStep = 0.001f;
constexpr int gridSteps = 1000;

float quantiseNormalised (float n)
{
    return static_cast<float> (std::round (n / gridStep)) * gridStep;
}

// The step of the grid a normalised value is held to, or -1 when it is none of 0..gridSteps (the
// value is out of range or not a number).
int gridStepOf (float n)
{
    const float step = std::round (n / gridStep);
    return step >= 0.0f && step <= static_cast<float> (gridSteps) ? static_cast<int> (step) : -1;
}

// A mapped range's real value at every step of the grid, worked out once with the range's own
// mapping: every change a host hands over is converted by the parameter, by the parameter state
// and by the processor, and a mapping (a cube, an exponential) worked out afresh each time is most
// of what a change costs. As a step's value is the mapping's own result, the table gives exactly
// what the mapping would.
struct GridValues
{
    explicit GridValues (const Parameter& p)
    {
        for (int k = 0; k <= gridSteps; ++k)
            real[static_cast<std::size_t> (k)] = p.fromNormalisedValue (static_cast<float> (k) * gridStep);
    }

    std::array<float, gridSteps + 1> real {};
};

// A linear range's real value of a normalised one, with the framework's own arithmetic.
float linearFromNormalised (float start, float end, float n)
{
    return start + (end - start) * n;
}

// A linear range's normalised value of a real one. The parameter state and the processor read the
// value a parameter holds back through its normalised value, and the division alone may give one
// whose real value is a float away from the value held: the plug-in would then run and save one
// value while it holds another, and a host handing over the normalised value it reads would be
// told that nothing changed. So the quotient is moved, a float at a time, to a normalised value
// that gives the value back, whenever one does (every value a host's change gives has one); the
// mapping rises with its normalised value, so the search stops once it passes the value.
float linearToNormalised (float start, float end, float value)
{
    const float quotient = juce::jlimit (0.0f, 1.0f, (value - start) / (end - start));
    const float first = linearFromNormalised (start, end, quotient);
    if (first == value || ! std::isfinite (first))
        return quotient;
    const float towards = first < value ? 2.0f : -1.0f;
    float n = quotient;
    for (int i = 0; i < 8; ++i)
    {
        n = std::nextafter (n, towards);
        if (n < 0.0f || n > 1.0f)
            break;
        const float real = linearFromNormalised (start, end, n);
        if (real == value)
            return n;
        if ((real < value) != (first < value))
            break;
    }
    return quotient;
}

// A host may hand over a normalised NaN, which the framework's range passes through its clamp and
// the parameter would then hold, show ("nandB") and save: a value that is not finite stands for the
// default. Linear ranges are spelled out for that. A mapped range reads its values on the grid from
// its table (the grid of the values it hands back).
juce::NormalisableRange<float> makeRange (const Parameter& p, std::shared_ptr<const GridValues> grid)
{
    const Parameter* param = &p;
    if (p.fromNormalised != nullptr && p.toNormalised != nullptr)
    {
        return juce::NormalisableRange<float> (
            p.min, p.max,
            [param, grid] (float, float, float n)
            {
                if (! std::isfinite (n))
                    return param->defaultValue;
                const int step = gridStepOf (n);
                if (grid != nullptr && step >= 0 && shortcuts::allowed())
                    return grid->real[static_cast<std::size_t> (step)];
                return param->fromNormalisedValue (quantiseNormalised (n));
            },
            [param] (float, float, float value)
            {
                if (! std::isfinite (value))
                    value = param->defaultValue;
                return quantiseNormalised (param->toNormalisedValue (value));
            });
    }
    return juce::NormalisableRange<float> (
        p.min, p.max,
        [param] (float start, float end, float n)
        {
            if (! std::isfinite (n))
                return param->defaultValue;
            return linearFromNormalised (start, end, n);
        },
        [param] (float start, float end, float value)
        {
            if (! std::isfinite (value))
                value = param->defaultValue;
            return linearToNormalised (start, end, value);
        });
}

// Text a host hands over (typed by its user, or read from its project) is read by the parameter
// itself rather than by the framework's default, which turns "nan" into a NaN value: text without
// a finite number keeps the current value, any other number is held inside the range.
template <typename FrameworkParameter>
class HostParameter : public FrameworkParameter
{
public:
    template <typename... Arguments>
    HostParameter (const Parameter& p, Arguments&&... arguments)
        : FrameworkParameter (std::forward<Arguments> (arguments)...),
          model (p)
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        float typed = 0.0f;
        if (! model.valueFromText (text.toStdString(), typed))
            return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
        return this->convertTo0to1 (typed);
    }

private:
    const Parameter& model;
};

// The framework's switch keeps whatever normalised value it is handed and reports it back as it
// is, NaN included (which the parameter state's listeners then pass back and forth without end, as
// NaN never equals itself). The switch reads a value as on from 0.5 up; that reading is what it
// reports.
class HostSwitch : public HostParameter<juce::AudioParameterBool>
{
public:
    using HostParameter::HostParameter;

    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

// A continuous parameter. The framework works its normalised value out of the real one it holds
// at every read, and a change a host hands over is read three times (by the VST3 wrapper, to see
// whether it changes anything, by the processor and by the parameter state). Here the normalised
// value is remembered with the real value it belongs to; a read finding another real value held
// works it out afresh, so a read gives what the framework's would. On a mapped range the values of
// each step of the grid are worked out once, and the processor, which hears of a change first,
// finds them by the step it was handed.
class HostFloat : public HostParameter<juce::AudioParameterFloat>, public PluginProcessor::HostValue
{
public:
    template <typename... Arguments>
    HostFloat (const Parameter& p, std::shared_ptr<const GridValues> gridValues, Arguments&&... arguments)
        : HostParameter (p, std::forward<Arguments> (arguments)...),
          grid (std::move (gridValues))
    {
        if (grid != nullptr)
            for (const float real : grid->real)
            {
                const float normalised = convertTo0to1 (real);
                steps.push_back ({ normalised, convertFrom0to1 (normalised) });
            }
        remember (get(), convertTo0to1 (get()));
    }

    float getValue() const override
    {
        const float real = get();
        const auto pair = remembered.load (std::memory_order_relaxed);
        if (static_cast<std::uint32_t> (pair) == bitsOf (real) && shortcuts::allowed())
            return floatOf (static_cast<std::uint32_t> (pair >> 32));
        const float normalised = convertTo0to1 (real);
        remember (real, normalised);
        return normalised;
    }

    float heldValue (float handed) const noexcept override
    {
        const float real = get();
        const int step =
            grid != nullptr && std::isfinite (handed) ? gridStepOf (juce::jlimit (0.0f, 1.0f, handed)) : -1;
        if (step >= 0 && bitsOf (grid->real[static_cast<std::size_t> (step)]) == bitsOf (real) && shortcuts::allowed())
        {
            const auto& atStep = steps[static_cast<std::size_t> (step)];
            remember (real, atStep.normalised);
            return atStep.heldValue;
        }
        return convertFrom0to1 (getValue());
    }

private:
    static std::uint32_t bitsOf (float v) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return bits;
    }
    static float floatOf (std::uint32_t bits) noexcept
    {
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

    void remember (float real, float normalised) const noexcept
    {
        remembered.store (static_cast<std::uint64_t> (bitsOf (real))
                              | (static_cast<std::uint64_t> (bitsOf (normalised)) << 32),
                          std::memory_order_relaxed);
    }

    struct Step
    {
        float normalised; // of the step's real value
        float heldValue;  // that normalised value in real units again
    };

    std::shared_ptr<const GridValues> grid;
    std::vector<Step> steps;
    // The bits of a real value (low half) and of its normalised value (high half), in one word, so
    // that a read never pairs one value with another's normalised one.
    mutable std::atomic<std::uint64_t> remembered { 0 };
};
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout (const ParameterList& list)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const Parameter* p : list.params)
    {
        const juce::ParameterID id (juce::String (p->name), 1);
        const juce::String name (p->name);

        if (p->unit == Unit::integer)
        {
            auto attributes = juce::AudioParameterIntAttributes().withStringFromValueFunction (
                [p] (int value, int)
                {
                    if (p->textFunction != nullptr)
                        return juce::String (p->textFunction (value));
                    return juce::String (p->getText (static_cast<float> (value)));
                });
            layout.add (std::make_unique<HostParameter<juce::AudioParameterInt>> (
                *p, id, name, static_cast<int> (p->min), static_cast<int> (p->max), static_cast<int> (p->defaultValue),
                attributes));
        }
        else if (p->unit == Unit::onOff)
        {
            layout.add (std::make_unique<HostSwitch> (*p, id, name, p->defaultValue != 0.0f));
        }
        else
        {
            auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [p] (float value, int) { return juce::String (p->getText (value)); });
            auto grid = p->fromNormalised != nullptr && p->toNormalised != nullptr
                            ? std::make_shared<const GridValues> (*p)
                            : std::shared_ptr<const GridValues>();
            auto range = makeRange (*p, grid);
            // The parameter starts on the value its default's normalised value gives (a default
            // between two steps of the grid, such as a ratio of 2, on the step it reads as): that is
            // the value the parameter state starts from and saves, and the value a host that hands
            // the same normalised value over, which the parameter then takes as no change, expects
            // to hear.
            const float held = range.convertFrom0to1 (range.convertTo0to1 (p->defaultValue));
            layout.add (std::make_unique<HostFloat> (*p, grid, id, name, range, held, attributes));
        }
    }
    return layout;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A host may save from any thread, while the message thread loads presets and changes the
    // parameter state's tree: neither the preset record nor that tree is read here.
    const juce::String name = presets.currentPreset.nameOr ("Default");
    auto copy = savedState.copy();

    stateSaving (copy);
    // A user preset is named after its file, whose name may hold control characters that no XML
    // document can: written as they are, the whole state would not load again.
    copy.setProperty ("PresetName", SafeXml::writableText (name), nullptr);
    copy.setProperty ("HasPresetBeenModified", presets.presetModified.load(), nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
// Whatever is restored is saved again with the host's project, and must load again then: an
// element or attribute whose name the writer would put down in a form the reader refuses (expat
// reads a Latin-1 "X" followed by the byte B5 as a name, but not the same name in UTF-8) is dropped
// here, before it is ever in use.
void dropUnwritableNames (juce::ValueTree tree)
{
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        // (A binary value is written under "base64:" followed by its name.)
        if (! SafeXml::isPortableName (name.toString()))
            tree.removeProperty (name, nullptr);
    }
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! SafeXml::isPortableName (child.getType().toString()))
            tree.removeChild (i, nullptr);
        else
            dropUnwritableNames (child);
    }
}

// A stored value is used only when it is a finite number, held inside the parameter's range; any
// other value keeps the parameter's current one, and a parameter the state does not name takes its
// default, as the framework would. Every parameter ends with exactly one child holding one value:
// the framework reads the first child and the first property of a name but writes back what its
// tree holds, so a repeated child or attribute, or a child without a value, would save something
// other than what runs. Children that name no parameter are left to the framework, which ignores
// them.
void sanitiseState (juce::ValueTree& tree, const ParameterList& list, juce::AudioProcessorValueTreeState& current)
{
    dropUnwritableNames (tree);

    std::set<std::string> seen;
    for (int i = 0; i < tree.getNumChildren();)
    {
        auto child = tree.getChild (i);
        const auto id = child.getProperty ("id").toString();
        const Parameter* p = list.findByName (id.toStdString());
        if (p == nullptr)
        {
            ++i;
            continue;
        }
        if (! seen.insert (p->name).second)
        {
            tree.removeChild (i, nullptr);
            continue;
        }

        const auto text = child.getProperty ("value").toString().trim();
        double parsed = 0.0;
        const bool numeric =
            text.isNotEmpty() && text.containsOnly ("0123456789+-.eE") && NumberText::readFinite (text, parsed);
        double value = parsed;
        if (! numeric)
        {
            auto* raw = current.getRawParameterValue (id);
            value = raw != nullptr ? static_cast<double> (raw->load()) : static_cast<double> (p->defaultValue);
        }
        while (child.hasProperty ("value"))
            child.removeProperty ("value", nullptr);
        child.setProperty ("value", juce::jlimit (static_cast<double> (p->min), static_cast<double> (p->max), value),
                           nullptr);
        ++i;
    }

    for (const Parameter* p : list.params)
        if (seen.count (p->name) == 0)
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", juce::String (p->name) },
                                                          { "value", static_cast<double> (p->defaultValue) } }),
                              nullptr);
}
} // namespace

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The framework's binary XML form ("VC2!", a little-endian length, the UTF-8 text), read here
    // rather than by getXmlFromBinary so that the text passes the same guards as preset files: a
    // host hands over whatever its project file holds.
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return;
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return;
    auto xml = SafeXml::parse (static_cast<const char*> (data) + 8,
                               static_cast<std::size_t> (juce::jmin (sizeInBytes - 8, length)));
    if (xml == nullptr || ! xml->hasTagName (parameterState.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;
    sanitiseState (tree, *kernel->parameterList, parameterState);

    parameterState.replaceState (tree);
    stateRestored (*xml);

    restoredPresetName = xml->getStringAttribute ("PresetName");
    presets.presetModified = xml->getBoolAttribute ("HasPresetBeenModified", false);
    restoredPresetFound = presets.selectPresetByName (restoredPresetName, false);
    stateWasRestored = true;
}
