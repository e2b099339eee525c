#pragma once

// Shared pieces of the XY pad tests: what the host hears of a control's edits, and a fixture that
// places one pad over two of the compressor's continuous parameters in a stand-in editor window.

#include "controls/library/pads/XYControlContainer.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::test::pads
{
// Records what a right click hands over.
struct EditorRequests : public UIContainerDelegate
{
    void openControlEditor (std::vector<ControlEditorEntry> entries) override
    {
        requests.push_back (std::move (entries));
    }
    std::vector<std::vector<ControlEditorEntry>> requests;
};

// One pad of container type C (constructed by `make`) over the compressor's parameters, placed in
// a window with an editor's metrics, attached, with a clean undo history.
template <typename C>
class PadFixture : public ::testing::Test
{
protected:
    template <typename Make>
    void build (Make make, juce::Rectangle<int> bounds = { 0, 0, 300, 220 })
    {
        window.setMetrics (editorMetrics (330.0f));
        pad = make();
        pad->delegate = &requests;
        pad->attachToState (rig.state());
        window.place (*pad, bounds);
        settle();
    }

    // Flushes the parameter values into the state tree and forgets the undo history so far.
    void settle() { startUndoHistory (rig.state()); }

    void undo() { undoLast (rig.state()); }

    void setReal (int index, float v)
    {
        auto& p = *rig.hostParameter (index);
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }
    float value (int index)
    {
        auto& p = *rig.hostParameter (index);
        return p.convertFrom0to1 (p.getValue());
    }
    float minOf (int index) { return rig.parameter (index)->min; }
    float maxOf (int index) { return rig.parameter (index)->max; }

    auto& view() { return *pad->view; }
    float viewWidth() { return static_cast<float> (view().getWidth()); }
    float viewHeight() { return static_cast<float> (view().getHeight()); }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    void press (juce::Point<float> at) { window.press (view(), at, left()); }
    void drag (juce::Point<float> at) { window.drag (view(), at, left()); }
    void release (juce::Point<float> at) { window.release (view(), at); }

    // The pad's area within a snapshot of the whole container.
    juce::Rectangle<int> viewArea() { return view().getBoundsInParent(); }

    TestProcessorRig rig;
    TestWindow window { 340, 260 };
    EditorRequests requests;
    std::unique_ptr<C> pad;
};

inline bool isWhite (juce::Colour c)
{
    return c.getAlpha() > 0xf0 && c.getRed() > 0xf0 && c.getGreen() > 0xf0 && c.getBlue() > 0xf0;
}
} // namespace ostrel::test::pads
