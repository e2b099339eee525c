#include "core/processor/PluginProcessor.h"

#include "core/platform/MessageThread.h"

#include <OstrelBinaryData.h>

#include <limits>

PluginProcessor::PluginProcessor (std::unique_ptr<DSPKernel> k, std::unique_ptr<PresetParser> parser,
                                  const Identity& identity, const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      kernel (std::move (k)),
      presetParser (std::move (parser)),
      presetExtension (identity.presetExtension),
      parameterState (*this, &undoManager, "Parameters", createParameterLayout (*kernel->parameterList)),
      presets (parameterState, *kernel->parameterList, *presetParser, juce::String (identity.presetExtension)),
      updateIdentifier (identity.updateIdentifier),
      initialPresetName (identity.initialPresetName),
      factoryArchive (identity.factoryArchive),
      factoryArchiveSize (identity.factoryArchiveSize)
{
    presets.onPresetLoaded = [this] (PresetEntry* entry) { presetLoaded (entry); };

    const auto& hostParameters = getParameters();
    hostSlots.resize (static_cast<std::size_t> (hostParameters.size()));
    handedValues = std::make_unique<std::atomic<float>[]> (hostSlots.size());
    for (std::size_t i = 0; i < hostSlots.size(); ++i)
        handedValues[i].store (std::numeric_limits<float>::quiet_NaN());
    for (auto* p : kernel->parameterList->params)
    {
        // The kernel starts on the value its host parameter holds at its default (which may lie on
        // the host's grid next to the default itself).
        float initial = p->defaultValue;
        if (auto* host = parameterState.getParameter (p->name))
        {
            const auto i = static_cast<std::size_t> (host->getParameterIndex());
            if (i < hostSlots.size())
            {
                hostSlots[i] = { host, dynamic_cast<const HostValue*> (host), p->index };
                host->addListener (this);
            }
            initial = host->convertFrom0to1 (host->getValue());
        }
        kernel->setParameterValue (p->index, initial, kernel->rampSamples);
    }

    presets.defaultState = parameterState.copyState(); // under the state's own lock

    presets.readFactoryPresets (factoryArchive, factoryArchiveSize);
    presets.scanUserPresets();

    auto* userPack = presets.userPack;
    userPack->displayName = "User Presets";
    userPack->description = "Your own amazing presets!";
    userPack->image = juce::ImageFileFormat::loadFrom (
        OstrelBinaryData::UserPresets_png, static_cast<std::size_t> (OstrelBinaryData::UserPresets_pngSize));

    presets.createSettingsFile();
    presets.preparePresetList();

    // The initial preset is applied here rather than at the first preparation: JUCE's VST3
    // wrapper prepares only after a host has restored a project's state, which must win.
    if (! initialPresetName.empty())
        presets.selectPresetByName (juce::String (initialPresetName), true);
    initialPresetApplied = true;
    presets.presetModified = false;
}

PluginProcessor::~PluginProcessor()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && ! manager->currentThreadHasLockedMessageManager())
        destructionLock.emplace();
    for (const auto& slot : hostSlots)
        if (slot.parameter != nullptr)
            slot.parameter->removeListener (this);
}

void PluginProcessor::prepareToPlay (double sampleRate, int)
{
    const int n = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    // The host reads the latency as soon as this returns: the preparation takes it.
    latencyReport.prepare (
        [&]
        {
            // A rate the kernel cannot run at leaves it unprepared: the blocks keep what they had.
            kernel->prepare (n, sampleRate);
            if (kernel->prepared)
                kernel->prepareBlocks();
        });
    latencyReport.start();
}

void PluginProcessor::updateLatency()
{
    latencyReport.update();
}

void PluginProcessor::readPlayHead()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    const auto position = head->getPosition();
    if (! position.hasValue())
        return;

    kernel->bpm = position->getBpm().orFallback (120.0);
    if (const auto sig = position->getTimeSignature())
    {
        kernel->timeSigNumerator = sig->numerator;
        kernel->timeSigDenominator = sig->denominator;
    }
    kernel->ppqPosition = position->getPpqPosition().orFallback (0.0);
    kernel->isPlaying = position->getIsPlaying();
    kernel->timeInSamples = static_cast<double> (position->getTimeInSamples().orFallback (0));
    if (const auto loop = position->getLoopPoints())
    {
        kernel->ppqLoopStart = loop->ppqStart;
        kernel->ppqLoopEnd = loop->ppqEnd;
    }
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
{
    handleMidi (midi);
    readPlayHead();
}

void PluginProcessor::handleMidi (juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
        kernel->handleMidiEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void PluginProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto i = static_cast<std::size_t> (parameterIndex);
    if (i >= hostSlots.size() || hostSlots[i].parameter == nullptr)
        return;

    // The value the parameter now holds (the normalised value handed in may lie between its
    // steps), in real units as the parameter state has it.
    const auto& slot = hostSlots[i];
    const float value = slot.value != nullptr ? slot.value->heldValue (newValue)
                                              : slot.parameter->convertFrom0to1 (slot.parameter->getValue());
    // (Two writers handing over the same value may both pass: the kernel then takes it twice.)
    if (handedValues[i].load (std::memory_order_relaxed) == value)
        return;
    handedValues[i].store (value, std::memory_order_relaxed);

    kernel->setParameterValue (hostSlots[i].kernelIndex, value, kernel->rampSamples);
    // Written only when they change: a host's automation keeps the preset modified, and a write
    // that changes nothing still costs the audio thread a locked instruction.
    if (! presets.presetModified.load (std::memory_order_relaxed)
        || ! presets.presetNameDirty.load (std::memory_order_relaxed))
    {
        presets.presetModified = true;
        presets.presetNameDirty = true;
    }

    // A change made on the message thread (the editor, an undo, a preset, a restored state)
    // reports a new latency as soon as the message thread is out of the change; the timer reports
    // those the audio thread made. Not from here: the framework holds the parameter's listener
    // lock around this call (and a preset load or an undo the parameter state's lock too), which
    // the audio thread's automation takes, and the host may wait for the audio thread in the
    // report.
    if (isMessageThread())
        latencyReport.updateSoon();
}
