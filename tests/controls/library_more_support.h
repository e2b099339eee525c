#pragma once

// A small processor for the library's dropdown, envelope, step sequencer, multiband, Veskal and
// waveshaper controls: the compressor has none of the parameter kinds they read (sixteen steps,
// an envelope's four times, choices with texts, band levels, two-value displays), so this one
// has them, on the generic processor and kernel bases. Plus the recorders the tests share.

#include "controls/UIContainer.h"
#include "core/kernel/DSPKernel.h"
#include "core/presets/PresetParser.h"
#include "core/processor/PluginProcessor.h"
#include "support/ControlTestRig.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::test
{
enum Index : int
{
    Step0 = 0, // Step0 .. Step15 at 0 .. 15
    Step16 = 16,
    EnvelopeAttack = 17, // (Envelope...: the compressor has an Attack and a Release of its own)
    Decay,
    Sustain,
    EnvelopeRelease,
    Velocity,
    Tone,
    Mode,   // 0..3, texts "Sine", "Triangle", "Saw", "Square"
    Shift,  // -2..2, texts "-2 st" .. "+2 st"
    Choice, // 0..6, no texts of its own
    LowLower,
    LowUpper,
    MidLower,
    MidUpper,
    HighLower,
    HighUpper,
    BandLevels,   // display: two floats per band
    VeskalLevels, // display: two wing values, two frequencies
    Drive,        // -200..200
    Bias,         // -2..2
    ShortDisplay, // display: one float only
    Many,         // 0..44, texts "Item 0" .. "Item 44"
    NumIndices
};

inline std::string modeText (int v)
{
    static const char* const names[] = { "Sine", "Triangle", "Saw", "Square" };
    return v >= 0 && v < 4 ? names[v] : "?";
}

inline std::string shiftText (int v)
{
    return (v > 0 ? "+" : "") + std::to_string (v) + " st";
}

inline std::string manyText (int v)
{
    return "Item " + std::to_string (v);
}

class MoreParameterList : public ParameterList
{
public:
    MoreParameterList()
    {
        byIndex.assign (NumIndices, nullptr);
        for (int i = 0; i <= 16; ++i)
            addParameter (Step0 + i, "Step" + std::to_string (i), range (0, 100, Unit::percent), 0.0f);
        addParameter (EnvelopeAttack, "Attack", range (0, 1000, Unit::milliseconds), 10.0f);
        addParameter (Decay, "Decay", range (0, 1000, Unit::milliseconds), 100.0f);
        addParameter (Sustain, "Sustain", range (0, 100, Unit::percent), 50.0f);
        addParameter (EnvelopeRelease, "Release", range (0, 1000, Unit::milliseconds), 200.0f);
        addParameter (Velocity, "EnvelopeVelocity", range (0, 100, Unit::percent), 0.0f);
        addParameter (Tone, "Tone", range (0, 100, Unit::percent), 0.0f);
        addParameter (Mode, "Mode", range (0, 3, Unit::integer, ParameterFlags::immediate, modeText), 0.0f);
        addParameter (Shift, "Shift", range (-2, 2, Unit::integer, ParameterFlags::immediate, shiftText), 0.0f);
        addParameter (Choice, "Choice", range (0, 6, Unit::integer, ParameterFlags::immediate), 0.0f);
        const char* const bands[] = { "LowLower", "LowUpper", "MidLower", "MidUpper", "HighLower", "HighUpper" };
        for (int i = 0; i < 6; ++i)
            addParameter (LowLower + i, bands[i], range (-60, 0, Unit::decibels), i % 2 == 0 ? -40.0f : -20.0f);
        addDisplaySlot (BandLevels, "BandLevels", 6);
        addDisplaySlot (VeskalLevels, "VeskalLevels", 4);
        addParameter (Drive, "Drive", range (-200, 200, Unit::plain), 0.0f);
        addParameter (Bias, "Bias", range (-2, 2, Unit::plain), 0.0f);
        addDisplaySlot (ShortDisplay, "ShortDisplay", 1);
        addParameter (Many, "Many", range (0, 44, Unit::integer, ParameterFlags::immediate, manyText), 0.0f);
    }

private:
    static ParameterRange range (float min, float max, Unit unit, int flags = 0, TextFunction text = nullptr)
    {
        ParameterRange r;
        r.min = min;
        r.max = max;
        r.unit = unit;
        r.flags = flags;
        r.textFunction = text;
        return r;
    }
};

class MoreKernel : public FilterDSPKernel
{
public:
    MoreKernel() : FilterDSPKernel (std::make_unique<MoreParameterList>()) {}
    void discreteParameterChanged (int, float) override {}
    void resetBlocks() override {}
};

class MoreProcessor : public PluginProcessor
{
public:
    MoreProcessor()
        : PluginProcessor (std::make_unique<MoreKernel>(), std::make_unique<PresetParser>(), identity(),
                           BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

private:
    static Identity identity()
    {
        Identity id;
        id.presetExtension = "moretest";
        id.updateIdentifier = "moretest";
        return id;
    }
};

// The processor above with a temporary HOME (its preset store and settings live there).
class MoreRig
{
public:
    MoreRig() : proc (std::make_unique<MoreProcessor>()) { proc->prepareToPlay (44100.0, 512); }
    ~MoreRig() { proc.reset(); }

    MoreProcessor& processor() { return *proc; }
    juce::AudioProcessorValueTreeState& state() { return proc->parameterState; }
    juce::UndoManager& undo() { return proc->undoManager; }
    ParameterBase* slot (int index) { return proc->kernel->parameterList->byIndex[static_cast<std::size_t> (index)]; }
    Parameter* parameter (int index) { return proc->kernel->parameterList->parameterAt (index); }
    juce::RangedAudioParameter& host (int index)
    {
        return *proc->parameterState.getParameter (juce::String (slot (index)->name));
    }
    float value (int index)
    {
        auto& h = host (index);
        return h.convertFrom0to1 (h.getValue());
    }
    void set (int index, float v)
    {
        auto& h = host (index);
        h.setValueNotifyingHost (h.convertTo0to1 (v));
    }
    DisplayValue* display (int index) { return proc->kernel->displayTable[static_cast<std::size_t> (index)]; }
    bool undoLast() { return ostrel::test::undoLast (proc->parameterState); }
    void clearUndo() { startUndoHistory (proc->parameterState); }

private:
    ScopedTempHome home;
    std::unique_ptr<MoreProcessor> proc;
};

inline void pumpMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
} // namespace ostrel::test
