#pragma once

// A VST3 host written against the SDK's interfaces alone, for what the framework's own hosting
// never does: it deactivates and reactivates the plug-in inside restartComponent(kLatencyChanged),
// as the SDK tells a host to, before it returns. The component, its edit controller and the audio
// thread are driven as a host drives them; the plug-in's own message thread (the framework's
// wrapper runs one when a host hands it no run loop) does the reporting.

// The SDK's interfaces have no virtual destructors: objects are released through their own
// reference counting.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The SDK's headers are the framework's, not ours (a constructor of theirs names its parameter
// after the member it sets): our own code below is still checked for shadowing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#pragma GCC diagnostic pop

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rawhost
{
using namespace Steinberg;

// Objects of the host that live as long as the host: reference counting is a formality.
#define OSTREL_RAW_HOST_UNKNOWN(Interface)                                                                             \
    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override                                          \
    {                                                                                                                  \
        if (FUnknownPrivate::iidEqual (asked, Interface::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))     \
        {                                                                                                              \
            *obj = static_cast<Interface*> (this);                                                                     \
            return kResultOk;                                                                                          \
        }                                                                                                              \
        *obj = nullptr;                                                                                                \
        return kNoInterface;                                                                                           \
    }                                                                                                                  \
    uint32 PLUGIN_API addRef() override                                                                                \
    {                                                                                                                  \
        return 1;                                                                                                      \
    }                                                                                                                  \
    uint32 PLUGIN_API release() override                                                                               \
    {                                                                                                                  \
        return 1;                                                                                                      \
    }

class HostApplication final : public Vst::IHostApplication
{
public:
    OSTREL_RAW_HOST_UNKNOWN (Vst::IHostApplication)
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char16_t text[] = u"Reactivating host";
        std::memcpy (name, text, sizeof (text));
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

// One parameter's change for one block: a single point at the block's start.
class OnePointQueue final : public Vst::IParamValueQueue
{
public:
    OSTREL_RAW_HOST_UNKNOWN (Vst::IParamValueQueue)
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& v) override
    {
        if (index != 0)
            return kResultFalse;
        sampleOffset = 0;
        v = value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    Vst::ParamID id = 0;
    Vst::ParamValue value = 0.0;
};

class OneParameterChanges final : public Vst::IParameterChanges
{
public:
    OSTREL_RAW_HOST_UNKNOWN (Vst::IParameterChanges)
    int32 PLUGIN_API getParameterCount() override { return 1; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override { return index == 0 ? &queue : nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

    OnePointQueue queue;
};

// The loaded plug-in: component, audio processor and edit controller, connected, set up for
// stereo main and sidechain inputs and a stereo output, active and processing.
class RawVst3Host final : public Vst::IComponentHandler
{
public:
    enum class Reactivation
    {
        onTheReportingThread,
        onAThreadOfItsOwn, // started inside restartComponent and waited for
        elsewhere          // restartComponent returns, and the host reactivates on its own thread
    };

    // How long restartComponent takes before it reactivates (if it does) and returns: a host that
    // answers slowly keeps the plug-in's reporting thread waiting.
    std::chrono::milliseconds answerTime { 0 };

    // The latency the plug-in should report for a LookAhead (normalised) at a rate; when set, every
    // latency read right after an activation is checked against it once the audio thread has
    // processed a block.
    std::function<int32 (double lookAhead, double rate)> expectedLatency;

    // Called inside restartComponent(kLatencyChanged) on the reporting thread, just before the
    // host reactivates and just after (a host's audio thread may run a block on either side).
    std::function<void()> beforeReactivationInRestart, afterReactivationInRestart;
    // The latency the host believes the plug-in has: the one it read when last told of a change
    // (in restartComponent) or right after it last activated the plug-in.
    std::atomic<int32> believedLatency { -1 };

    OSTREL_RAW_HOST_UNKNOWN (Vst::IComponentHandler)

    static constexpr double rate = 44100.0;
    static constexpr int32 blockSize = 512;

    // Empty when loaded, else what failed.
    std::string load (const std::string& modulePath, Reactivation how)
    {
        reactivation = how;
        module = ::dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return std::string ("dlopen: ") + ::dlerror();
        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory* (*) ();
        auto entry = reinterpret_cast<EntryFunction> (::dlsym (module, "ModuleEntry"));
        auto getFactory = reinterpret_cast<FactoryFunction> (::dlsym (module, "GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || ! entry (module))
            return "no ModuleEntry or GetPluginFactory";
        entered = true;
        factory = getFactory();
        if (factory == nullptr)
            return "no factory";

        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (&application) != kResultOk)
            return "no component";
        if (component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
            return "no audio processor";

        TUID controllerId {};
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller))
                   != kResultOk
            || controller->initialize (&application) != kResultOk)
            return "no edit controller";

        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return "no connection points";
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        controller->setComponentHandler (this);

        Vst::SpeakerArrangement inputs[] = { Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo };
        Vst::SpeakerArrangement outputs[] = { Vst::SpeakerArr::kStereo };
        if (processor->setBusArrangements (inputs, 2, outputs, 1) != kResultTrue)
            return "stereo buses refused";
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, rate };
        if (processor->setupProcessing (setup) != kResultOk)
            return "setupProcessing refused";
        for (int32 bus = 0; bus < component->getBusCount (Vst::kAudio, Vst::kInput); ++bus)
            component->activateBus (Vst::kAudio, Vst::kInput, bus, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component->setActive (true);
        processor->setProcessing (true);
        processing = true;
        return {};
    }

    // The parameter the controller lists under that title, or -1.
    int64_t parameterId (const std::u16string& title) const
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && std::u16string (info.title) == title)
                return info.id;
        }
        return -1;
    }

    // One block of the audio thread, with the parameter's change; nothing while the host has
    // stopped processing (in a reactivation).
    void processBlock (Vst::ParamID id, double normalised)
    {
        const std::lock_guard<std::mutex> engine (engineLock);
        if (! processing)
            return;
        changes.queue.id = id;
        changes.queue.value = normalised;
        for (auto* channel : { &mainIn, &sideIn, &out })
            channel->resize (2 * static_cast<std::size_t> (blockSize));
        for (std::size_t i = 0; i < mainIn.size(); ++i)
            mainIn[i] = 0.25f * static_cast<float> ((i * 7919) % 101) / 101.0f;
        float* mainChannels[] = { mainIn.data(), mainIn.data() + blockSize };
        float* sideChannels[] = { sideIn.data(), sideIn.data() + blockSize };
        float* outChannels[] = { out.data(), out.data() + blockSize };
        Vst::AudioBusBuffers inputs[2] {};
        inputs[0].numChannels = 2;
        inputs[0].channelBuffers32 = mainChannels;
        inputs[1].numChannels = 2;
        inputs[1].channelBuffers32 = sideChannels;
        Vst::AudioBusBuffers outputs[1] {};
        outputs[0].numChannels = 2;
        outputs[0].channelBuffers32 = outChannels;
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 2;
        data.numOutputs = 1;
        data.inputs = inputs;
        data.outputs = outputs;
        data.inputParameterChanges = &changes;
        processor->process (data);
        lastLookAhead = normalised;
        ++blocks;
    }

    // Deactivates, sets the plug-in up for a new rate and activates it again, with the audio
    // thread stopped, as a host does when its rate changes; reads the latency right after.
    void reactivateAt (double newRate)
    {
        const std::lock_guard<std::mutex> engine (engineLock);
        processor->setProcessing (false);
        processing = false;
        component->setActive (false);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, newRate };
        processor->setupProcessing (setup);
        currentRate = newRate;
        activateAndReadTheLatency();
    }

    // Stops processing, deactivates, disconnects and releases everything, and leaves the module.
    void unload()
    {
        if (processor != nullptr && processing)
        {
            const std::lock_guard<std::mutex> engine (engineLock);
            processor->setProcessing (false);
            processing = false;
        }
        if (component != nullptr)
            component->setActive (false);
        if (controller != nullptr)
            controller->setComponentHandler (nullptr);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (FUnknown* object : std::initializer_list<FUnknown*> { componentPoint, controllerPoint, processor })
            if (object != nullptr)
                object->release();
        componentPoint = controllerPoint = nullptr;
        processor = nullptr;
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
            controller = nullptr;
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
            component = nullptr;
        }
        if (factory != nullptr)
            factory->release();
        factory = nullptr;
        if (entered)
            if (auto exitModule = reinterpret_cast<bool (*)()> (::dlsym (module, "ModuleExit")))
                exitModule();
        entered = false;
        // The module stays mapped: other cases of the program load it through the framework's
        // hosting, and a module's threads may still be on their way out.
    }

    int32 latency() const { return processor != nullptr ? static_cast<int32> (processor->getLatencySamples()) : -1; }

    std::atomic<int> latencyChanges { 0 }; // restartComponent(kLatencyChanged) calls begun
    std::atomic<int> latencyChangesReturned { 0 };
    std::atomic<int> reactivations { 0 };
    std::atomic<int32> latencyAfterReactivation { -1 };
    std::atomic<int> blocks { 0 };
    // Latencies read right after an activation and checked against expectedLatency, and those
    // that were not the expected one, with the first of them described.
    std::atomic<int> activationsChecked { 0 };
    std::atomic<int> staleActivations { 0 };
    std::string firstStaleActivation; // under the engine lock

    // The LookAhead and rate the plug-in now runs with (the engine stopped).
    double lastLookAheadProcessed()
    {
        const std::lock_guard<std::mutex> engine (engineLock);
        return lastLookAhead;
    }
    double rateNow()
    {
        const std::lock_guard<std::mutex> engine (engineLock);
        return currentRate;
    }

private:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    // "The host has to deactivate and reactivate the plug-in": before this returns. The audio
    // thread is stopped first and waited for, as a host stops its engine.
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if ((flags & Vst::kLatencyChanged) == 0)
            return kResultOk;
        ++latencyChanges;
        believedLatency = static_cast<int32> (processor->getLatencySamples());
        if (answerTime.count() > 0)
            std::this_thread::sleep_for (answerTime);
        if (reactivation != Reactivation::elsewhere && ! inRestart.exchange (true))
        {
            auto reactivate = [this]
            {
                const std::lock_guard<std::mutex> engine (engineLock);
                processor->setProcessing (false);
                processing = false;
                component->setActive (false);
                activateAndReadTheLatency();
                ++reactivations;
            };
            if (beforeReactivationInRestart)
                beforeReactivationInRestart();
            if (reactivation == Reactivation::onTheReportingThread)
                reactivate();
            else
                std::thread (reactivate).join();
            if (afterReactivationInRestart)
                afterReactivationInRestart();
            inRestart = false;
        }
        ++latencyChangesReturned;
        return kResultOk;
    }

    // Under the engine lock, the plug-in inactive: activates it, reads and checks its latency, and
    // starts processing again.
    void activateAndReadTheLatency()
    {
        component->setActive (true);
        const auto latency = static_cast<int32> (processor->getLatencySamples());
        latencyAfterReactivation = latency;
        believedLatency = latency;
        if (expectedLatency && lastLookAhead >= 0.0)
        {
            ++activationsChecked;
            const auto expected = expectedLatency (lastLookAhead, currentRate);
            if (latency != expected && staleActivations++ == 0)
                firstStaleActivation = "LookAhead " + std::to_string (lastLookAhead) + " at "
                                       + std::to_string (currentRate) + " Hz read " + std::to_string (latency)
                                       + ", expected " + std::to_string (expected);
        }
        processor->setProcessing (true);
        processing = true;
    }

    Reactivation reactivation = Reactivation::onTheReportingThread;
    void* module = nullptr;
    bool entered = false;
    HostApplication application;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    std::mutex engineLock;
    bool processing = false;     // under the engine lock
    double currentRate = rate;   // under the engine lock
    double lastLookAhead = -1.0; // under the engine lock; none processed yet
    std::atomic<bool> inRestart { false };
    OneParameterChanges changes;
    std::vector<float> mainIn, sideIn, out;
};

#undef OSTREL_RAW_HOST_UNKNOWN
} // namespace rawhost

#pragma GCC diagnostic pop
