#include "Vst3Subject.h"

// The SDK's interface headers, as the framework's hosting layer compiles them (its warnings are not ours).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace
{
using namespace Steinberg;

// A DAW's parameter-change lists on a block without automation: nothing comes in, nothing the
// plug-in reports is kept. (COM-style interfaces have no virtual destructor by design.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class NoParameterChanges final : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return 0; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32) override { return nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};
#pragma GCC diagnostic pop

// The plug-in's VST3 component, as the framework's hosting layer holds it.
Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}
} // namespace

struct Vst3Subject::Direct
{
    Vst::IAudioProcessor* processor = nullptr;
    NoParameterChanges inChanges, outChanges;
    Vst::ProcessContext context {};
    Vst::AudioBusBuffers busIn[2] {};
    Vst::AudioBusBuffers busOut[1] {};
    float* mainIn[2] {};
    float* sideIn[2] {};
    float* mainOut[2] {};
    Vst::ProcessData data {};

    ~Direct()
    {
        if (processor != nullptr)
            processor->release();
    }
};

Vst3Subject::Vst3Subject (std::string name, juce::File bundleFile,
                          std::vector<std::pair<juce::String, juce::String>> textSettings,
                          std::vector<std::pair<juce::String, float>> normalisedSettings)
    : displayName (std::move (name)),
      bundle (std::move (bundleFile)),
      texts (std::move (textSettings)),
      normalised (std::move (normalisedSettings))
{
}

Vst3Subject::~Vst3Subject() = default;

std::string Vst3Subject::prepare (double sampleRate, int blockSize)
{
    // A fresh instance for every configuration, as for the LV2 peers.
    direct.reset();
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
    if (plugin->getBusCount (true) != 2 || plugin->getChannelCountOfBus (true, 0) != 2
        || plugin->getChannelCountOfBus (true, 1) != 2 || plugin->getBusCount (false) != 1
        || plugin->getChannelCountOfBus (false, 0) != 2)
        return displayName + " does not have a stereo main bus, a stereo sidechain and a stereo output";

    inputs.setSize (4, blockSize);
    inputs.clear();
    outputs.setSize (2, blockSize);
    outputs.clear();

    // One block through the framework's hosting layer hands the settings made above to the
    // plug-in; from then on the plug-in is called directly.
    {
        juce::AudioBuffer<float> scratch (4, blockSize);
        scratch.clear();
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (plugin->getCallbackLock());
        plugin->processBlock (scratch, midi);
    }

    auto* component = componentOf (*plugin);
    if (component == nullptr)
        return displayName + " is not a VST3 plug-in";
    direct = std::make_unique<Direct>();
    void* audio = nullptr;
    if (component->queryInterface (Vst::IAudioProcessor::iid, &audio) != kResultOk || audio == nullptr)
        return displayName + " has no audio processor interface";
    direct->processor = static_cast<Vst::IAudioProcessor*> (audio);

    auto& d = *direct;
    d.context.sampleRate = sampleRate;
    d.context.tempo = 120.0;
    d.context.timeSigNumerator = 4;
    d.context.timeSigDenominator = 4;
    d.context.state =
        Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid;
    for (int c = 0; c < 2; ++c)
    {
        d.mainIn[c] = inputs.getWritePointer (c);
        d.sideIn[c] = inputs.getWritePointer (2 + c);
        d.mainOut[c] = outputs.getWritePointer (c);
    }
    d.busIn[0].numChannels = 2;
    d.busIn[0].channelBuffers32 = d.mainIn;
    d.busIn[1].numChannels = 2;
    d.busIn[1].channelBuffers32 = d.sideIn;
    d.busOut[0].numChannels = 2;
    d.busOut[0].channelBuffers32 = d.mainOut;

    d.data.processMode = Vst::kRealtime;
    d.data.symbolicSampleSize = Vst::kSample32;
    d.data.numInputs = 2;
    d.data.numOutputs = 1;
    d.data.inputs = d.busIn;
    d.data.outputs = d.busOut;
    d.data.inputParameterChanges = &d.inChanges;
    d.data.outputParameterChanges = &d.outChanges;
    d.data.processContext = &d.context;
    return {};
}

void Vst3Subject::process (const float* left, const float* right, int n)
{
    // The host's side of a block: the main input into the host's own buffers, the sidechain
    // silent (cleared once), then one call of the plug-in's process with separate output buffers.
    std::memcpy (direct->mainIn[0], left, static_cast<std::size_t> (n) * sizeof (float));
    std::memcpy (direct->mainIn[1], right, static_cast<std::size_t> (n) * sizeof (float));

    auto& d = *direct;
    d.data.numSamples = n;
    d.processor->process (d.data);
    d.context.projectTimeSamples += n;
    d.context.continousTimeSamples += n;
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
