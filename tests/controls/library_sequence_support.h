#pragma once

// A small processor for the sequencer and curve controls: sixteen step levels, sixteen step
// shapes, a bend with a published output value, a bipolar switch, a wavetable position and a
// second wavetable value (both published), and a display-only slot. Built on the in-house
// processor bases, so the controls find its kernel's display table as they find the compressor's.

#include "controls/UIContainer.h"
#include "core/kernel/DSPKernel.h"
#include "core/processor/PluginProcessor.h"
#include "support/ControlTestRig.h"
#include "support/TestEnvironment.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel::test::sequence
{
enum Index : int
{
    firstLevel = 0,  // StepLevel0 .. StepLevel15: 0..1, default 0.5
    firstShape = 16, // StepShape0 .. StepShape15: integers 0..4, default 0
    bend = 32,       // Bend: -1..1, default 0; publishes one value
    bipolar = 33,    // Bipolar: off/on
    position = 34,   // Position: 0..100; publishes one value (0..1)
    warp = 35,       // Warp: 0..100; publishes one value
    scope = 36,      // Scope: display only
    count = 37
};

class SequenceParameterList : public ParameterList
{
public:
    SequenceParameterList()
    {
        byIndex.assign (count, nullptr);
        for (int k = 0; k < 16; ++k)
        {
            ParameterRange level;
            level.min = 0.0f;
            level.max = 1.0f;
            addParameter (firstLevel + k, "StepLevel" + std::to_string (k), level, 0.5f);

            ParameterRange shape;
            shape.min = 0.0f;
            shape.max = 4.0f;
            shape.unit = Unit::integer;
            shape.flags = ParameterFlags::immediate;
            addParameter (firstShape + k, "StepShape" + std::to_string (k), shape, 0.0f);
        }

        ParameterRange bendRange;
        bendRange.min = -1.0f;
        bendRange.max = 1.0f;
        addParameter (bend, "Bend", bendRange, 0.0f);

        ParameterRange onOff;
        onOff.max = 1.0f;
        onOff.unit = Unit::onOff;
        onOff.flags = ParameterFlags::immediate;
        addParameter (bipolar, "Bipolar", onOff, 0.0f);

        ParameterRange percent;
        percent.max = 100.0f;
        percent.unit = Unit::percent;
        addParameter (position, "Position", percent, 0.0f);
        addParameter (warp, "Warp", percent, 0.0f);

        addDisplaySlot (scope, "Scope", 1);

        // The kernel makes a display entry for every slot that publishes values.
        for (int i : { static_cast<int> (bend), static_cast<int> (position), static_cast<int> (warp) })
            byIndex[static_cast<std::size_t> (i)]->uiValueCount = 1;
    }
};

class SequenceKernel : public DSPKernel
{
public:
    SequenceKernel() : DSPKernel (std::make_unique<SequenceParameterList>()) {}
    void discreteParameterChanged (int, float) override {}
    void resetBlocks() override {}
};

class SequenceProcessor : public PluginProcessor
{
public:
    SequenceProcessor()
        : PluginProcessor (std::make_unique<SequenceKernel>(), std::make_unique<PresetParser>(), identity(),
                           BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    static Identity identity()
    {
        Identity id;
        id.presetExtension = "seqtest";
        id.updateIdentifier = "sequence-test";
        return id;
    }
};

// The processor with its own temporary HOME, plus the slots and host parameters by index.
class SequenceRig
{
public:
    SequenceRig() : proc (std::make_unique<SequenceProcessor>()) { proc->prepareToPlay (44100.0, 512); }
    ~SequenceRig() { proc.reset(); }

    juce::AudioProcessorValueTreeState& state() { return proc->parameterState; }
    ParameterBase* slot (int i) { return proc->kernel->parameterList->byIndex[static_cast<std::size_t> (i)]; }
    Parameter* parameter (int i) { return proc->kernel->parameterList->parameterAt (i); }
    ParameterUI* displaySlot (int i) { return dynamic_cast<ParameterUI*> (slot (i)); }
    juce::RangedAudioParameter& host (int i) { return *state().getParameter (juce::String (slot (i)->name)); }
    float value (int i) { return host (i).convertFrom0to1 (host (i).getValue()); }
    void set (int i, float v) { host (i).setValueNotifyingHost (host (i).convertTo0to1 (v)); }
    // The published values of a slot (written as the audio thread would).
    DisplayValue* published (int i) { return proc->kernel->displayTable[static_cast<std::size_t> (i)]; }
    void flush() { ostrel::test::flush (state()); }
    juce::UndoManager& undo() { return proc->undoManager; }

    // The sixteen level slots followed by the sixteen shape slots, as Parameters.
    std::vector<Parameter*> sequencerSlots (int n = 32)
    {
        std::vector<Parameter*> list;
        for (int i = 0; i < n; ++i)
            list.push_back (parameter (i));
        return list;
    }

private:
    ScopedTempHome home;
    std::unique_ptr<SequenceProcessor> proc;
};

inline juce::ModifierKeys leftButtonHeld()
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
}
} // namespace ostrel::test::sequence
