#include "Vst3Subject.h"

#include <cstring>

Vst3Subject::Vst3Subject (std::string name, juce::File bundleFile,
                          std::vector<std::pair<juce::String, juce::String>> textSettings,
                          std::vector<std::pair<juce::String, float>> normalisedSettings)
    : displayName (std::move (name)), bundle (std::move (bundleFile)),
      texts (std::move (textSettings)), normalised (std::move (normalisedSettings))
{
}

std::string Vst3Subject::prepare (double sampleRate, int blockSize)
{
    // A fresh instance for every configuration, as for the LV2 peers.
    if (const auto error = host.load (bundle, sampleRate, blockSize); error.isNotEmpty())
        return error.toStdString();
    host.prepare (sampleRate, blockSize);

    for (const auto& [parameter, text] : texts)
        if (! host.setParameterText (parameter, text))
            return displayName + " has no parameter \"" + parameter.toStdString() + "\"";
    for (const auto& [parameter, value] : normalised)
        if (! host.setParameterNormalised (parameter, value))
            return displayName + " has no parameter \"" + parameter.toStdString() + "\"";

    auto* plugin = host.plugin();
    mainChannels = plugin->getBusCount (true) > 0 ? plugin->getChannelCountOfBus (true, 0) : 0;
    if (mainChannels != 2 || plugin->getTotalNumOutputChannels() < 2)
        return displayName + " does not have a stereo main bus";
    buffer.setSize (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
    buffer.clear();
    return {};
}

void Vst3Subject::process (const float* left, const float* right, int n)
{
    // The host's side of a block, as the headless host's render() does it: main in, the
    // sidechain silent, then the plug-in's processBlock under its callback lock, in place.
    buffer.setSize (buffer.getNumChannels(), n, false, false, true);
    buffer.copyFrom (0, 0, left, n);
    buffer.copyFrom (1, 0, right, n);
    for (int c = mainChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);

    auto* plugin = host.plugin();
    const juce::ScopedLock lock (plugin->getCallbackLock());
    plugin->processBlock (buffer, midi);
}

std::string Vst3Subject::settings() const
{
    juce::String text;
    for (const auto& [parameter, ignored] : texts)
        if (auto* p = host.findParameter (parameter))
            text << (text.isEmpty() ? "" : ", ") << parameter << "=" << p->getCurrentValueAsText();
    for (const auto& [parameter, ignored] : normalised)
        if (auto* p = host.findParameter (parameter))
            text << (text.isEmpty() ? "" : ", ") << parameter << "=" << p->getCurrentValueAsText();
    return text.toStdString();
}
