#pragma once

// A small processor for the library's view controls: two frequency parameters (a band's edges,
// for the double slider and the phaser view), three 0..1 parameters (for the mutable control) and
// a display slot, each with its model slot and its host parameter under one identifier, and a
// parameter state with an undo manager. Plus a delegate and a host log that record what controls
// hand upward and what a host would see.

#include "controls/UIContainer.h"
#include "core/params/ParameterTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::test::library
{
struct SlotSpec
{
    const char* identifier;
    float min, max, defaultValue;
    Unit unit;
};

inline const std::vector<SlotSpec>& viewSlots()
{
    static const std::vector<SlotSpec> slots {
        { "LowEdge", 20.0f, 20000.0f, 100.0f, Unit::frequency },
        { "HighEdge", 20.0f, 20000.0f, 5000.0f, Unit::frequency },
        { "Amount", 0.0f, 1.0f, 0.5f, Unit::plain },
        { "Scale", 0.0f, 1.0f, 0.0f, Unit::plain },
        { "Depth", 0.0f, 1.0f, 0.25f, Unit::plain },
    };
    return slots;
}

class ViewsProcessor : public juce::AudioProcessor
{
public:
    ViewsProcessor() : state (*this, &undoManager, "Views", makeLayout()), grainsSlot (5, "Grains", 0)
    {
        int index = 0;
        for (const auto& s : viewSlots())
        {
            ParameterRange range;
            range.min = s.min;
            range.max = s.max;
            range.unit = s.unit;
            slots[s.identifier] = std::make_unique<Parameter> (index++, s.identifier, range, s.defaultValue);
        }
    }

    Parameter* parameter (const std::string& id) { return slots.at (id).get(); }
    juce::RangedAudioParameter& host (const std::string& id) { return *state.getParameter (juce::String (id)); }
    float real (const std::string& id) { return host (id).convertFrom0to1 (host (id).getValue()); }
    void setReal (const std::string& id, float v) { host (id).setValueNotifyingHost (host (id).convertTo0to1 (v)); }
    // Closes the transaction in progress, so the next undo covers only what follows.
    void startHistory()
    {
        (void) state.copyState();
        undoManager.clearUndoHistory();
    }
    bool undo()
    {
        (void) state.copyState();
        return undoManager.undo();
    }

    const juce::String getName() const override { return "Views"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
    ParameterUI grainsSlot;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (const auto& s : viewSlots())
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (s.identifier, 1), s.identifier,
                                                                     juce::NormalisableRange<float> (s.min, s.max),
                                                                     s.defaultValue));
        return layout;
    }

    std::map<std::string, std::unique_ptr<Parameter>> slots;
};

struct LastEntryDelegate : public UIContainerDelegate
{
    void openControlEditor (std::vector<ControlEditorEntry> entries) override
    {
        ++calls;
        last = std::move (entries);
    }
    int calls = 0;
    std::vector<ControlEditorEntry> last;
};

// What a host sees of parameter writes and change gestures, in order, by identifier.
struct NamedHostLog : public juce::AudioProcessorListener
{
    explicit NamedHostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~NamedHostLog() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
    {
        events.push_back ("set " + id (i));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        events.push_back ("begin " + id (i));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        events.push_back ("end " + id (i));
    }
    std::string id (int i) const
    {
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]))
            return p->paramID.toStdString();
        return "?";
    }
    int count (const std::string& event) const
    {
        return static_cast<int> (std::count (events.begin(), events.end(), event));
    }
    juce::AudioProcessor& processor;
    std::vector<std::string> events;
};
} // namespace ostrel::test::library
