#pragma once

#include "controls/DisplaySource.h"
#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"
#include "controls/filter/FilterResponse.h"
#include "controls/filter/ParameterSpan.h"
#include "controls/switches/OnOffContainer.h"

#include <array>
#include <atomic>
#include <memory>

// A low-pass and a high-pass filter in one view: their combined magnitude response on a
// logarithmic frequency axis, a handle per filter that is on (dragged to set cutoff across and
// resonance up), an on/off switch and a readout per filter.
//
// Parameter changes arrive on any thread and only move the stored handles, set the on flags and
// mark the view dirty (all atomics); the editor's timer turns that into a rebuild.
class DoubleFilterView : public UIView
{
public:
    // The order of every six-element member.
    enum Slot
    {
        lowPassCutoff = 0,
        lowPassResonance,
        lowPassSwitchSlot,
        highPassCutoff,
        highPassResonance,
        highPassSwitchSlot,
        numSlots
    };

    DoubleFilterView (Parameter* lowCutoff, Parameter* lowResonance, Parameter* lowSwitch, Parameter* highCutoff,
                      Parameter* highResonance, Parameter* highSwitch);
    ~DoubleFilterView() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sets a host parameter from a proportion 0..1 of the span: cutoffs on the note scale,
    // anything else linearly.
    virtual void setParameterFromProportion (float proportion, juce::RangedAudioParameter* target,
                                             const ParameterSpan* span);

    // Any thread: slot k (one of Slot) now holds value, in real units.
    void parameterChanged (int k, float value);
    // Message thread: rebuilds and repaints after changes. Returns true when it asked for a repaint.
    bool refresh();

    // The current value of slot k in real units (the slot's default before attaching).
    float valueOf (int k) const;
    juce::Point<int> lowPassHandle() const noexcept { return { lowX.load(), lowY.load() }; }
    juce::Point<int> highPassHandle() const noexcept { return { highX.load(), highY.load() }; }

    std::array<ParameterSpan, numSlots> spans;
    std::array<juce::RangedAudioParameter*, numSlots> hostParameters {};
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    std::array<Parameter*, numSlots> slots {};
    std::atomic<bool> lowPassOn { false };
    std::atomic<bool> highPassOn { false };
    std::atomic<bool> dirty { false };

    std::unique_ptr<OnOffContainer> lowPassSwitch;
    std::unique_ptr<juce::Label> lowPassLabel;
    std::unique_ptr<OnOffContainer> highPassSwitch;
    std::unique_ptr<juce::Label> highPassLabel;

    bool dragging = false;
    bool draggingLowPass = false;
    bool mouseOver = false;
    bool nearestIsLowPass = true;

    juce::Path responsePath; // empty: rebuilt at the next paint
    juce::Path lowPassHandlePath, highPassHandlePath;
    juce::Path displayPath;
    // Values a kernel may publish for the cutoffs (note units) and resonances (dB): LP, LP, HP, HP.
    std::array<DisplaySource, 4> displaySources {};
    std::array<float, 4> displayShown {};

private:
    bool hasDisplayValues() const;
    void rebuild();
    void applyDrag (juce::Point<int> position);
    void storeHandle (bool lowPass, juce::Point<int> position);
    void updateHandlesFromValues();

    std::atomic<int> lowX { 0 }, lowY { 0 }, highX { 0 }, highY { 0 };
    // The size as of the last layout, for listener calls on other threads.
    std::atomic<int> laidOutWidth { 0 }, laidOutHeight { 0 };
    ChangeGesture gesture;
};
