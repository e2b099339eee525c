#include "host/HeadlessHost.h"

#include "core/platform/SafeXml.h"

// The SDK's interfaces have no virtual destructors (objects are released through their own
// reference counting), and its headers shadow a member in an inline helper.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#pragma GCC diagnostic pop

HeadlessHost::HeadlessHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
}

HeadlessHost::~HeadlessHost()
{
    release();
}

juce::String HeadlessHost::load (const juce::File& bundle, double sampleRate, int blockSize)
{
    release();
    instance.reset();

    if (! bundle.exists())
        return "no such bundle: " + bundle.getFullPathName();

    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        return "no VST3 plug-in found in " + bundle.getFullPathName();

    juce::String error;
    instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        return error.isEmpty() ? juce::String ("the plug-in could not be created") : error;

    rate = sampleRate;
    maxBlock = blockSize;
    return {};
}

void HeadlessHost::prepare (double sampleRate, int blockSize)
{
    if (instance == nullptr)
        return;
    release();
    rate = sampleRate;
    maxBlock = blockSize;
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

void HeadlessHost::release()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();
    prepared = false;
}

std::vector<HeadlessHost::BusInfo> HeadlessHost::buses() const
{
    std::vector<BusInfo> result;
    if (instance == nullptr)
        return result;
    for (const bool isInput : { true, false })
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
        {
            auto* bus = instance->getBus (isInput, i);
            result.push_back ({ isInput, i, bus->getName(), bus->getLastEnabledLayout().size(), bus->isEnabled() });
        }
    return result;
}

std::vector<juce::AudioProcessorParameter*> HeadlessHost::parameters() const
{
    std::vector<juce::AudioProcessorParameter*> result;
    if (instance == nullptr)
        return result;
    auto* bypass = instance->getBypassParameter();
    for (auto* p : instance->getParameters())
        if (p != bypass)
            result.push_back (p);
    return result;
}

juce::AudioProcessorParameter* HeadlessHost::findParameter (const juce::String& name) const
{
    for (auto* p : parameters())
        if (p->getName (1024) == name)
            return p;
    return nullptr;
}

juce::AudioProcessorParameter* HeadlessHost::bypassParameter() const
{
    return instance != nullptr ? instance->getBypassParameter() : nullptr;
}

bool HeadlessHost::setParameterText (const juce::String& name, const juce::String& text)
{
    auto* p = findParameter (name);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost (p->getValueForText (text));
    return true;
}

bool HeadlessHost::setParameterNormalised (const juce::String& name, float value)
{
    auto* p = findParameter (name);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost (value);
    return true;
}

int HeadlessHost::latency() const
{
    // JUCE's VST3 hosting learns of a latency change through a restart request that the plug-in
    // posts to the message thread, as a DAW would: take what has arrived.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        mm->runDispatchLoopUntil (0);
    return instance != nullptr ? instance->getLatencySamples() : 0;
}

HeadlessHost::Latency HeadlessHost::settleLatency (int boundMilliseconds)
{
    if (instance == nullptr)
        return {};

    // A plug-in may take a new latency some time after the change that made it (this one on its
    // timer when the change came from another thread than its own message thread), but an
    // activation works it out before it returns, and a DAW reads it then. JUCE's hosting reads it
    // just before the activation, though, and learns of a new value only from the report.
    prepare (rate, maxBlock);
    const int stated = statedLatency();

    // Each turn runs what has been posted to this thread (or sleeps a millisecond when nothing
    // has), so the wait ends with the turn that handles the report, however late that comes.
    auto* mm = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + boundMilliseconds;
    while (instance->getLatencySamples() != stated && juce::Time::getMillisecondCounterHiRes() < deadline)
        mm->runDispatchLoopUntil (0);
    return { stated, instance->getLatencySamples() };
}

int HeadlessHost::statedLatency() const
{
    struct Reader final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            Steinberg::Vst::IAudioProcessor* processor = nullptr;
            if (component == nullptr
                || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid,
                                              reinterpret_cast<void**> (&processor))
                       != Steinberg::kResultOk
                || processor == nullptr)
                return;
            latency = static_cast<int> (processor->getLatencySamples());
            processor->release();
        }
        int latency = -1;
    } reader;

    instance->getExtensions (reader);
    return reader.latency >= 0 ? reader.latency : instance->getLatencySamples();
}

juce::AudioBuffer<float> HeadlessHost::render (const juce::AudioBuffer<float>& main,
                                               const juce::AudioBuffer<float>* sidechain, int blockSize)
{
    const int total = main.getNumSamples();
    juce::AudioBuffer<float> output (2, total);
    output.clear();
    if (instance == nullptr)
        return output;

    if (! prepared || blockSize > maxBlock)
        prepare (rate, juce::jmax (blockSize, maxBlock));

    const int inChannels = instance->getTotalNumInputChannels();
    const int outChannels = instance->getTotalNumOutputChannels();
    juce::AudioBuffer<float> block (juce::jmax (inChannels, outChannels), blockSize);
    juce::MidiBuffer midi;

    const int mainIn = instance->getBusCount (true) > 0 ? instance->getChannelCountOfBus (true, 0) : 0;
    const int sideIn = instance->getBusCount (true) > 1 ? instance->getChannelCountOfBus (true, 1) : 0;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();

        for (int c = 0; c < juce::jmin (mainIn, main.getNumChannels()); ++c)
            block.copyFrom (c, 0, main, c, start, n);
        if (sidechain != nullptr)
            for (int c = 0; c < juce::jmin (sideIn, sidechain->getNumChannels()); ++c)
                block.copyFrom (mainIn + c, 0, *sidechain, c, start, n);

        {
            const juce::ScopedLock lock (instance->getCallbackLock());
            instance->processBlock (block, midi);
        }

        for (int c = 0; c < juce::jmin (2, outChannels); ++c)
            output.copyFrom (c, start, block, c, 0, n);
    }
    return output;
}

void HeadlessHost::processEmptyBlock()
{
    if (instance == nullptr)
        return;
    if (! prepared)
        prepare (rate, maxBlock);
    juce::AudioBuffer<float> block (
        juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 0);
    juce::MidiBuffer midi;
    const juce::ScopedLock lock (instance->getCallbackLock());
    instance->processBlock (block, midi);
}

juce::MemoryBlock HeadlessHost::saveState() const
{
    juce::MemoryBlock state;
    if (instance != nullptr)
        instance->getStateInformation (state);
    return state;
}

juce::String HeadlessHost::restoreState (const juce::MemoryBlock& state)
{
    if (instance == nullptr)
        return "no plug-in is loaded";

    // The framework's hosting layer reads the state (the framework's binary XML: "VC2!", a
    // little-endian length, the text) with the framework's own XML parser, which never returns on
    // some short documents. A state file is whatever the user hands over, so it is read here by
    // the product's parser; the hosting layer gets the document written out again by the
    // framework's writer, whose text its parser reads.
    const auto size = state.getSize();
    if (size <= 8 || juce::ByteOrder::littleEndianInt (state.getData()) != 0x21324356)
        return "not a saved state (it does not start with the binary XML header)";
    const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (state.begin() + 4));
    if (length <= 0)
        return "not a saved state (its stored length is " + juce::String (length) + ")";
    const auto document = SafeXml::parse (state.begin() + 8, juce::jmin (size - 8, static_cast<std::size_t> (length)));
    if (document == nullptr)
        return "its XML is not well-formed, or is larger or deeper than a state can be";
    // What the framework's hosting layer writes and reads; it ignores any other document.
    if (! document->hasTagName ("VST3PluginState"))
        return "it holds <" + document->getTagName().substring (0, 40) + ">, not a host's <VST3PluginState>";

    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*document, rewritten);
    instance->setStateInformation (rewritten.getData(), static_cast<int> (rewritten.getSize()));
    return {};
}

juce::String HeadlessHost::describe (int latencySamples) const
{
    juce::String text;
    if (instance == nullptr)
        return text;

    text << "plugin " << instance->getName() << "\n";
    for (const auto& b : buses())
        text << "bus " << (b.isInput ? "input " : "output ") << b.index << " \"" << b.name << "\" channels "
             << b.channels << (b.enabled ? " enabled" : " disabled") << "\n";

    int i = 0;
    for (auto* p : parameters())
        text << "parameter " << i++ << " \"" << p->getName (1024) << "\" value " << juce::String (p->getValue(), 6)
             << " text \"" << p->getCurrentValueAsText() << "\"" << (p->isAutomatable() ? "" : " not-automatable")
             << "\n";
    if (auto* bypass = bypassParameter())
        text << "bypass \"" << bypass->getName (1024) << "\"\n";
    text << "latency " << latencySamples << "\n";
    return text;
}
