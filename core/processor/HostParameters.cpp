#include "core/processor/PluginProcessor.h"

#include "core/platform/SafeXml.h"

#include <cmath>

namespace
{
// Normalised values at the host boundary are held to multiples of 0.001.
float quantiseNormalised (float n)
{
    return static_cast<float> (std::round (n / 0.001f)) * 0.001f;
}

juce::NormalisableRange<float> makeRange (const Parameter& p)
{
    if (p.fromNormalised != nullptr && p.toNormalised != nullptr)
    {
        const Parameter* param = &p;
        return juce::NormalisableRange<float> (
            p.min, p.max,
            [param] (float, float, float n) { return param->fromNormalisedValue (quantiseNormalised (n)); },
            [param] (float, float, float value) { return quantiseNormalised (param->toNormalisedValue (value)); });
    }
    return juce::NormalisableRange<float> (p.min, p.max, 0.0f, 1.0f, false);
}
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
            layout.add (std::make_unique<juce::AudioParameterInt> (
                id, name, static_cast<int> (p->min), static_cast<int> (p->max),
                static_cast<int> (p->defaultValue), attributes));
        }
        else if (p->unit == Unit::onOff)
        {
            layout.add (std::make_unique<juce::AudioParameterBool> (id, name, p->defaultValue != 0.0f));
        }
        else
        {
            auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [p] (float value, int) { return juce::String (p->getText (value)); });
            layout.add (std::make_unique<juce::AudioParameterFloat> (id, name, makeRange (*p),
                                                                     p->defaultValue, attributes));
        }
    }
    return layout;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::String name = presets.currentPreset != nullptr ? presets.currentPreset->name : juce::String ("Default");

    auto copy = parameterState.copyState(); // flushed and copied under the state's own lock

    stateSaving (copy);
    copy.setProperty ("PresetName", name, nullptr);
    copy.setProperty ("HasPresetBeenModified", presets.presetModified.load(), nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
// A stored value is used only when it is a finite number, held inside the parameter's range; any
// other value keeps the parameter's current one. Children that name no parameter are left to the
// framework, which ignores them.
void sanitiseState (juce::ValueTree& tree, const ParameterList& list, juce::AudioProcessorValueTreeState& current)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        const auto id = child.getProperty ("id").toString();
        const Parameter* p = list.findByName (id.toStdString());
        if (p == nullptr)
            continue;

        const auto text = child.getProperty ("value").toString().trim();
        const auto parsed = text.getDoubleValue();
        const bool numeric = text.isNotEmpty()
                             && text.containsOnly ("0123456789+-.eE")
                             && std::isfinite (parsed);
        double value = parsed;
        if (! numeric)
        {
            auto* raw = current.getRawParameterValue (id);
            value = raw != nullptr ? static_cast<double> (raw->load()) : static_cast<double> (p->defaultValue);
        }
        child.setProperty ("value", juce::jlimit (static_cast<double> (p->min), static_cast<double> (p->max), value), nullptr);
    }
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
    auto xml = SafeXml::parse (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length)));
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
