#pragma once

// An open editor window on a real, prepared processor with a temporary HOME, placed in a window
// with a headless peer so that mouse events run through the framework's dispatch.
//
// The editor's timer and the parameter state's timer are stopped: they run when a test ticks
// them (tick, tickState), never because time passed, so that a test sees the same window
// however loaded the machine is.

#include "editor/CompressorEditor.h"
#include "editor/design/PluginDesign.h"
#include "editor/header/PluginHeader.h"
#include "support/ControlTestRig.h"
#include "support/DrivenTimers.h"

#include <memory>

namespace ostrel::test
{
class EditorRig
{
public:
    explicit EditorRig (bool open = true)
    {
        stopTimerOf (processor().parameterState);
        if (open)
            openEditor();
    }

    ~EditorRig() { closeEditor(); }

    void openEditor()
    {
        closeEditor();
        // As the plug-in's processor makes it (the entry joins the processor and the editor).
        editor = std::make_unique<CompressorEditor> (rig.processor());
        window = std::make_unique<TestWindow> (editor->getWidth(), editor->getHeight());
        window->place (*editor, editor->getBounds().withZeroOrigin());
        stopTimerOf (*editor);
    }

    void closeEditor()
    {
        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());
        editor.reset();
        window.reset();
    }

    // Resizes the window and the editor inside it.
    void resize (int width, int height)
    {
        window->setSize (width, height);
        editor->setSize (width, height);
    }

    PluginProcessor& processor() { return rig.processor(); }
    PluginHeader& header() { return *editor->design->header; }
    UIContainer* control (int index)
    {
        const auto found = editor->containers.find (index);
        return found != editor->containers.end() ? found->second.get() : nullptr;
    }
    // Copies pending parameter values into the state tree, as a host's state save does.
    void flushState() { processor().parameterState.copyState(); }

    // The messages posted so far, then one tick of the editor's timer: what the window shows
    // next (the preset name, the undo buttons, the controls' live values, the rules).
    void tick()
    {
        deliverPostedMessages();
        editor->timerCallback();
    }
    // One tick of the parameter state's own timer, which copies the values that changed into its
    // tree (in a host, 20 to 500 ms after they change).
    void tickState() { tickTimer (processor().parameterState); }

    ScopedSharedMetrics savedMetrics;
    TestProcessorRig rig;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<CompressorEditor> editor;
};
} // namespace ostrel::test
