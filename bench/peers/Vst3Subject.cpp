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

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace Steinberg;

// A DAW's parameter-change lists, set up before the run and never grown during it: on a block
// without automation nothing comes in; on an automated block one point at the block's start for
// each automated parameter. Nothing the plug-in reports is kept. (COM-style interfaces have no
// virtual destructor by design.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class OnePointQueue final : public Vst::IParamValueQueue
{
public:
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kResultFalse;
        sampleOffset = 0;
        pointValue = value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32& index) override
    {
        index = 0;
        return kResultFalse;
    }

    Vst::ParamID id = 0;
    Vst::ParamValue value = 0.0;
};

class BlockParameterChanges final : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }

    OnePointQueue queues[2];
    int32 count = 0;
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
    BlockParameterChanges inChanges, outChanges;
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
    thresholdValues.clear();
    attackValues.clear();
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

std::string Vst3Subject::prepareAutomation (const std::vector<AutomationPoint>& points)
{
    if (direct == nullptr)
        return displayName + " is not prepared";
    auto& queues = direct->inChanges.queues;
    const char* names[] = { "Threshold", "Attack" };
    for (int q = 0; q < 2; ++q)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (host.findParameter (names[q]));
        if (parameter == nullptr)
            return displayName + " has no parameter \"" + names[q] + "\"";
        queues[q].id = static_cast<Vst::ParamID> (parameter->getParameterID().getLargeIntValue());
        auto& values = q == 0 ? thresholdValues : attackValues;
        values.clear();
        for (const auto& point : points)
        {
            // The plug-in's own parsing of the real value, as a host's automation lane stores it,
            // checked against the plug-in's own text for the value it gave (which rounds, and the
            // value sits on the host's grid: a wrong parameter or unit is what this catches).
            const float real = q == 0 ? point.thresholdDb : point.attackMs;
            const auto value = parameter->getValueForText (juce::String (real));
            const auto shown = parameter->getText (value, 64);
            if (! (value >= 0.0f && value <= 1.0f)
                || std::abs (shown.getFloatValue() - real) > std::max (0.5f, 0.1f * std::abs (real)))
                return displayName + " does not take " + names[q] + " " + std::to_string (real) + " (it shows "
                       + shown.toStdString() + ")";
            values.push_back (value);
        }
    }
    return {};
}

void Vst3Subject::process (const float* left, const float* right, int n, int change)
{
    // The host's side of a block: the main input into the host's own buffers, the sidechain
    // silent (cleared once), any automated values into the parameter changes, then one call of
    // the plug-in's process with separate output buffers.
    std::memcpy (direct->mainIn[0], left, static_cast<std::size_t> (n) * sizeof (float));
    std::memcpy (direct->mainIn[1], right, static_cast<std::size_t> (n) * sizeof (float));

    auto& d = *direct;
    if (change >= 0)
    {
        d.inChanges.queues[0].value = thresholdValues[static_cast<std::size_t> (change)];
        d.inChanges.queues[1].value = attackValues[static_cast<std::size_t> (change)];
        d.inChanges.count = 2;
    }
    else
    {
        d.inChanges.count = 0;
    }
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
