#pragma once

#include "core/kernel/DSPKernel.h"
#include "core/kernel/KernelDisplay.h"
#include "core/presets/PresetParser.h"
#include "core/presets/PresetRecords.h"
#include "core/presets/PresetStore.h"
#include "core/processor/LatencyReport.h"
#include "core/processor/ParameterHistory.h"
#include "core/processor/SavedState.h"
#include "core/product/ProductInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The in-house, product-independent processor: owns the kernel, the parameter state, the preset
// store and the settings, and connects host parameters to the kernel.
//
// Host parameter changes reach the kernel through a listener on each host parameter, keyed by the
// parameter's index: a host's automation calls it on the audio thread for every change, so it
// neither compares identifiers nor takes the parameter state's listener lists. The latency is
// reported to the host by a preparation, by a change on the message thread, and for the audio
// thread's changes by a timer on the message thread (LatencyReport).
//
// A host constructs, prepares, saves the state of and destroys the processor on threads of its
// own while the message thread runs its timers and the audio thread a host's automation.
class PluginProcessor : public juce::AudioProcessor,
                        public KernelDisplay,
                        private juce::AudioProcessorParameter::Listener
{
public:
    using juce::AudioProcessor::BusesProperties;

    struct Identity
    {
        std::string presetExtension;
        std::string updateIdentifier;
        const void* factoryArchive = nullptr;
        std::size_t factoryArchiveSize = 0;
        std::string initialPresetName;
    };

    PluginProcessor (std::unique_ptr<DSPKernel> kernel, std::unique_ptr<PresetParser> parser, const Identity& identity,
                     const BusesProperties& buses);
    ~PluginProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return ProductInfo::name; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program carries the name of the preset a new instance starts with (as the preset
    // list holds it), else the product's, so that a host's program list shows no empty entry. It
    // is not stored, and selecting or renaming it does nothing.
    const juce::String getProgramName (int index) override
    {
        if (index != 0)
            return {};
        return initialPresetName.empty() ? getName() : juce::String (initialPresetName).toUpperCase();
    }
    void changeProgramName (int, const juce::String&) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    // KernelDisplay: the controls read the kernel's display values through this.
    const DSPKernel* displayKernel() const noexcept override { return kernel.get(); }

    virtual void handleMidi (juce::MidiBuffer& midi);
    virtual void stateSaving (juce::ValueTree&) {}
    virtual void stateRestored (const juce::XmlElement&) {}
    // Called by the preset store after it loaded a preset's state.
    virtual void presetLoaded (PresetEntry*) {}
    virtual bool hasBottomArea() const { return false; }

    // A host parameter that gives the value it holds in real units, as the parameter state reads it
    // (the real value of its normalised value), more cheaply than that round trip.
    class HostValue
    {
    public:
        // `handed` is the normalised value the parameter was last handed.
        virtual float heldValue (float handed) const noexcept = 0;

    protected:
        ~HostValue() = default;
    };

    // Builds the host parameters from the kernel's parameter list (one per automatable slot, in
    // host order, identified and named by the slot's name).
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const ParameterList& list);

    // Taken by a destruction off the message thread (a host's thread) and held until the last
    // member is gone (it is declared first): the parameter state and the latency report are timers
    // that the message thread runs, and a timer only stops for sure there or under this lock.
    std::optional<juce::MessageManagerLock> destructionLock;

    // Declared first, so that they outlive the state and the preset store, which refer to them.
    std::unique_ptr<DSPKernel> kernel;
    std::unique_ptr<PresetParser> presetParser;
    std::string presetExtension;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameterState;
    // Puts each parameter change into the undo history as it happens (declared after the state,
    // which it listens to).
    ParameterHistory parameterHistory { parameterState };
    // What getStateInformation saves, made on any thread without touching the state's tree.
    SavedState savedState { parameterState };

    // Every preset, the selection, the browser's filters and the favourites.
    PresetStore presets;

    bool initialPresetApplied = false;
    std::atomic<bool> stateWasRestored { false };
    bool restoredPresetFound = false;
    juce::String restoredPresetName;
    std::string updateIdentifier;
    std::string initialPresetName;
    const void* factoryArchive;
    std::size_t factoryArchiveSize;
    int currentPage = 0;
    bool editorSizeStored = false;
    float editorWidth = -1.0f;
    float editorHeight = -1.0f;

    // Any thread but the audio thread: reports the kernel's latency to the host when it changed
    // (what the latency report's timer does for the audio thread's changes). Never inside a lock
    // that a call into the processor takes: the host may prepare it again before this returns.
    void updateLatency();

protected:
    // Copies the host's play-head position into the kernel's transport fields.
    void readPlayHead();

private:
    // juce::AudioProcessorParameter::Listener: any thread, the audio thread for host automation.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    // What a host parameter, by its index among the processor's parameters, hands to the kernel.
    struct HostSlot
    {
        juce::RangedAudioParameter* parameter = nullptr;
        const HostValue* value = nullptr; // the same parameter, when it is one
        int kernelIndex = -1;
    };
    std::vector<HostSlot> hostSlots;
    // The value each host parameter last handed to the kernel (not a number before the first):
    // a write that leaves a value as it was is no change, and marks no preset as modified.
    std::unique_ptr<std::atomic<float>[]> handedValues;

public:
    // Works out the latency from the kernel; its timer starts with the first preparation. (Declared
    // last, so that it goes first. Tests tick its timer themselves.)
    LatencyReport latencyReport { *this, [this] { return kernel->latencySamples(); } };
};
