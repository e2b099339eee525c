#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Helpers for testing controls the way a person meets them: a processor with its parameter state,
// a window that stands in for the editor (with metrics of its own, as an editor has), rendering
// into images with the software renderer, mouse events through the framework's own dispatch, and
// a few measures of what a rendered image shows.

#include "controls/UIContainer.h"
#include "controls/UIMetrics.h"
#include "core/processor/CompressorProcessor.h"
#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel::test
{
// The product's processor with a temporary HOME (its preset store and settings file live there),
// optionally prepared once as a host does before opening the editor.
class TestProcessorRig
{
public:
    explicit TestProcessorRig (bool prepare = true, double sampleRate = 44100.0, int blockSize = 512);
    ~TestProcessorRig();

    CompressorProcessor& processor() { return *proc; }
    juce::AudioProcessorValueTreeState& state() { return proc->parameterState; }
    DSPKernel& kernel() { return *proc->kernel; }
    // The slot and the parameter at a parameter index (the parameter is null for a display slot).
    ParameterBase* slot (int index);
    Parameter* parameter (int index);
    // The host parameter of a slot, by its identifier.
    juce::RangedAudioParameter* hostParameter (int index);

private:
    ScopedTempHome home;
    std::unique_ptr<CompressorProcessor> proc;
};

// The metrics an editor of window height `referenceHeight` writes at its first opening, laid out
// at `currentHeight` (the reference height when not given).
UIMetrics editorMetrics (float referenceHeight, std::optional<float> currentHeight = {}, bool hasPageSelector = false,
                         bool hasBottomArea = false);

// Keeps the process-wide metrics of a test from leaking into the next: saves them on
// construction, restores them on destruction.
class ScopedSharedMetrics
{
public:
    ScopedSharedMetrics() : saved (UIMetrics::shared()) {}
    explicit ScopedSharedMetrics (const UIMetrics& replacement) : saved (UIMetrics::shared())
    {
        UIMetrics::shared() = replacement;
    }
    ~ScopedSharedMetrics() { UIMetrics::shared() = saved; }

private:
    UIMetrics saved;
};

// A top-level component that stands in for the editor window. Without metrics of its own it reads
// the process-wide ones, like any component outside an editor. Mouse events sent through it run
// through the framework's dispatch (hit testing, listeners of parents, modifiers) on a peer that
// needs no display.
class TestWindow : public juce::Component, public UIMetricsProvider
{
public:
    TestWindow (int width, int height);
    ~TestWindow() override;

    void setMetrics (const UIMetrics& metrics) { ownMetrics = metrics; }
    void clearMetrics() { ownMetrics.reset(); }
    const UIMetrics& getUIMetrics() const noexcept override;

    // Adds the control as a visible child at the given bounds (the whole window when empty).
    void place (juce::Component& control, juce::Rectangle<int> bounds = {});

    // Mouse events at a position in `target`'s own coordinates. `mods` holds the buttons and keys.
    void press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);
    void drag (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);
    void release (juce::Component& target, juce::Point<float> position);
    void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);
    void rightClick (juce::Component& target, juce::Point<float> position);
    void leftClick (juce::Component& target, juce::Point<float> position);
    void wheel (juce::Component& target, juce::Point<float> position, float deltaY);

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindow) override;

private:
    void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);
    juce::Point<float> toWindow (juce::Component& target, juce::Point<float> position) const;

    std::optional<UIMetrics> ownMetrics;
    juce::int64 eventTime = 0;
};

// The component and its children rendered as a person would see them, at the given scale. Does
// what juce::Component::createComponentSnapshot does, but always into a software-rendered ARGB
// image (an opaque component's snapshot would otherwise lose its alpha), and needs no display.
juce::Image snapshot (juce::Component& component, float scale = 1.0f);
// Writes the image as <name>.png into the test artefact folder of the controls, laid over the
// editor's background colour as a person would see it; returns the file.
juce::File saveArtefact (const juce::Image& image, const juce::String& name, const juce::String& subfolder = "controls",
                         juce::Colour background = juce::Colour (0xff1d1d1d));

// True when every channel of a and b differs by at most `tolerance`.
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 8);
// Pixels inside `area` (the whole image when empty) for which the test holds.
int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                 juce::Rectangle<int> area = {});
// Smallest rectangle holding every pixel for which the test holds (empty when there is none).
juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                                     juce::Rectangle<int> area = {});
// Ink: pixels with some opacity (renders on a transparent background).
bool isInk (juce::Colour c);

// What the host hears from a processor: value changes ("set") and change gestures ("begin",
// "end"), in order.
struct HostLog : public juce::AudioProcessorListener
{
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { events.push_back ("set"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { events.push_back ("begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { events.push_back ("end"); }

    int count (const std::string& e) const { return static_cast<int> (std::count (events.begin(), events.end(), e)); }
    int writes() const { return count ("set"); }
    // Every write lies inside a gesture, and every gesture that began has ended.
    bool writesInsideGestures() const;

    juce::AudioProcessor& processor;
    std::vector<std::string> events;
};

// The same, with the parameter index of each event ("set 3", "begin 3", "end 3"), and the number
// of gestures still open.
struct IndexedHostLog : public juce::AudioProcessorListener
{
    explicit IndexedHostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~IndexedHostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("set " + std::to_string (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
        ++open;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
        --open;
    }
    // Events that start with the prefix ("begin" counts every gesture begun).
    int count (const std::string& prefix) const
    {
        return static_cast<int> (std::count_if (events.begin(), events.end(),
                                                [&prefix] (const std::string& e) { return e.rfind (prefix, 0) == 0; }));
    }

    juce::AudioProcessor& processor;
    std::vector<std::string> events;
    int open = 0;
};

// The host gestures a control leaves open when it is destroyed in the middle of a drag (the
// window closed or the page changed while the button is still down): presses `target` at its
// centre, drags it a little upwards, then runs `destroy`. Also gives the gestures open during the
// drag, so that a test can see the drag really began one.
struct GesturesOpen
{
    int duringDrag = 0;
    int afterDestroy = 0;
};
GesturesOpen destroyInTheMiddleOfADrag (TestWindow& window, juce::Component& target, juce::AudioProcessor& processor,
                                        const std::function<void()>& destroy);

// A delegate that records the entries each right click hands over.
struct RecordingDelegate : public UIContainerDelegate
{
    void openControlEditor (std::vector<ControlEditorEntry> entries) override { calls.push_back (std::move (entries)); }
    std::vector<std::vector<ControlEditorEntry>> calls;
};

// Writes pending parameter values into the state tree, as the state's own timer does, so that its
// undo manager has recorded them.
inline void flush (juce::AudioProcessorValueTreeState& state)
{
    (void) state.copyState();
}

// Flushes, then forgets the undo history so far: the next undo covers only what follows.
inline void startUndoHistory (juce::AudioProcessorValueTreeState& state)
{
    flush (state);
    state.undoManager->clearUndoHistory();
}

// Flushes, then undoes the last transaction; true when there was one.
inline bool undoLast (juce::AudioProcessorValueTreeState& state)
{
    flush (state);
    return state.undoManager->undo();
}

// A host parameter's value in real units.
inline float realValue (juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}
} // namespace ostrel::test
