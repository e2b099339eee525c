/*
 * Builds the whole compressor editor in a rig and checks that each parameter index gets a control
 * of the right kind in its named section. It also checks that host changes move the controls, that
 * a drag writes one undoable change, that the compressor design styles certain controls, and that
 * closing the editor releases everything. Controls are looked up by parameter index through the
 * rig, and host parameters are driven with values in their own units through setReal. Radio
 * controls follow their parameter only when the editor's timer callback runs, so the tests call it
 * by hand.
 */
#include "EditorRig.h"

#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/meter/PeakMeterContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"
#include "core/params/CompressorParameterList.h"
#include "editor/design/CompressorDesign.h"
#include "editor/layout/Section.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ostrel::test;

namespace
{
void setReal (juce::RangedAudioParameter& p, float v)
{
    // Converts a value in the parameter's own units to the normalised 0 to 1 range before setting
    // it, so a test can write -20 for a threshold rather than a fraction.
    p.setValueNotifyingHost (p.convertTo0to1 (v));
}

template <typename T>
bool is (UIContainer* c)
{
    // True when the container is of type T or derived from it; this serves as the type check in
    // ControlCase.
    return dynamic_cast<T*> (c) != nullptr;
}

// One expected control: the parameter index, a type check, the name of the section it must sit in,
// and its title, where an empty title skips the title check.
struct ControlCase
{
    int index;
    std::function<bool (UIContainer*)> hasType;
    const char* section;
    const char* title;
};
} // namespace

TEST (EditorControls, EveryDescribedIndexGetsItsControlInItsSection)
{
    EditorRig e;
    auto* design = dynamic_cast<CompressorDesign*> (e.editor->design.get());
    ASSERT_NE (design, nullptr);

    const std::vector<ControlCase> cases {
        { CompressorParam::DryWet, is<KnobContainer>, "OUTPUT", "DRY/WET" },
        { CompressorParam::Sidechain, is<OnOffContainer>, "SOURCE", "SIDECHAIN" },
        { CompressorParam::SourceListen, is<OnOffContainer>, "SOURCE", "LISTEN" },
        { CompressorParam::LowPassFilterFrequency, is<DoubleFilterContainer>, "SOURCE", "FILTER" },
        { CompressorParam::SourceGain, is<KnobContainer>, "SOURCE", "GAIN" },
        { CompressorParam::OutputGain, is<KnobContainer>, "OUTPUT", "GAIN" },
        { CompressorParam::Threshold, is<SliderContainer>, "COMPRESSOR", "THRESH." },
        { CompressorParam::Ratio, is<SliderContainer>, "COMPRESSOR", "RATIO" },
        { CompressorParam::Knee, is<SliderContainer>, "COMPRESSOR", "KNEE" },
        { CompressorParam::LookAhead, is<RadioContainer>, "COMPRESSOR", "LOOK AHEAD" },
        { CompressorParam::Attack, is<KnobContainer>, "COMPRESSOR", "ATTACK" },
        { CompressorParam::Release, is<KnobContainer>, "COMPRESSOR", "RELEASE" },
        { CompressorParam::MakeUp, is<RadioContainer>, "OUTPUT", "MAKE UP" },
        { CompressorParam::SourceMeter, is<PeakMeterContainer>, "COMPRESSOR", "SOURCE" },
        { CompressorParam::CompressionMeter, is<PeakMeterContainer>, "COMPRESSOR", "GR" },
        { CompressorParam::OutputMeter, is<PeakMeterContainer>, "OUTPUT", "OUT" },
        { CompressorParam::CompressorView, is<CompressorViewContainer>, "COMPRESSOR", "" },
    };

    // The 17 listed indices are distinct, so equal counts plus a match for each index mean the
    // editor holds exactly these controls and no others.
    EXPECT_EQ (e.editor->containers.size(), cases.size());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        auto* control = e.control (c.index);
        ASSERT_NE (control, nullptr);
        EXPECT_TRUE (c.hasType (control));
        EXPECT_EQ (control->delegate, static_cast<UIContainerDelegate*> (e.editor.get()));
        EXPECT_TRUE (control->isShowing());
        EXPECT_FALSE (control->getBounds().isEmpty());

        // The control's direct parent must be a Section. Its name and index map are compared, and
        // its colour must be copied both to the control's accent and to the editor's copy of the
        // description.
        auto* section = dynamic_cast<Section*> (control->getParentComponent());
        ASSERT_NE (section, nullptr);
        EXPECT_EQ (section->name, c.section);
        EXPECT_EQ (section->containers.at (c.index), control);
        EXPECT_EQ (control->accentColour, section->colour);
        EXPECT_EQ (e.editor->design->controlDescriptions.at (c.index).colour, section->colour);
        // The compressor view has an empty title, so this check is skipped for it.
        if (c.title[0] != 0)
        {
            EXPECT_EQ (control->titleLabel->getText(), c.title);
        }
    }

    // The filter's linked parameters take the section colour in their descriptions too (they
    // have none of their own, so nothing is stored for them).
    EXPECT_EQ (e.editor->design->controlDescriptions.count (CompressorParam::HighPassFilterFrequency), 0u);

    // The design's map handed out afresh is untouched by the colours the editor wrote.
    EXPECT_EQ (design->getControlDescriptions().at (CompressorParam::Threshold).colour, juce::Colour (0xff000000));
}

TEST (EditorControls, ParameterChangesMoveTheirControls)
{
    EditorRig e;
    auto& rig = e.rig;

    struct SliderCase
    {
        int index;
        float value;
    };
    for (const auto& c :
         { SliderCase { CompressorParam::Threshold, -20.0f }, SliderCase { CompressorParam::Ratio, 4.0f },
           SliderCase { CompressorParam::Knee, 3.0f }, SliderCase { CompressorParam::Attack, 30.0f },
           SliderCase { CompressorParam::Release, 200.0f }, SliderCase { CompressorParam::DryWet, 50.0f },
           SliderCase { CompressorParam::SourceGain, 6.0f }, SliderCase { CompressorParam::OutputGain, -6.0f } })
    {
        // Each slider must show the host's value within 1e-3, and the host must hold the requested
        // value within 5 % of its size plus 1e-3, so within about 1.001 for a threshold of -20.
        SCOPED_TRACE (c.index);
        auto* host = rig.hostParameter (c.index);
        ASSERT_NE (host, nullptr);
        setReal (*host, c.value);
        auto* slider = dynamic_cast<SliderContainer*> (e.control (c.index));
        ASSERT_NE (slider, nullptr);
        EXPECT_NEAR (slider->slider->getValue(), realValue (*host), 1e-3);
        EXPECT_NEAR (realValue (*host), c.value, 0.05f * std::abs (c.value) + 1e-3f);
    }

    for (const int index :
         { static_cast<int> (CompressorParam::Sidechain), static_cast<int> (CompressorParam::SourceListen) })
    {
        // Writing 1 and then 0 switches the button on and then off; the toggle follows at once,
        // without the editor's timer.
        auto* button = dynamic_cast<OnOffContainer*> (e.control (index))->button.get();
        setReal (*rig.hostParameter (index), 1.0f);
        EXPECT_TRUE (button->getToggleState());
        setReal (*rig.hostParameter (index), 0.0f);
        EXPECT_FALSE (button->getToggleState());
    }

    for (const int index :
         { static_cast<int> (CompressorParam::LookAhead), static_cast<int> (CompressorParam::MakeUp) })
    {
        auto* radio = dynamic_cast<RadioContainer*> (e.control (index));
        // Choices 0 to 2 are written in the parameter's own units, so choice 2 writes 2.0; after
        // one timer tick the lit button's index must equal the choice.
        for (int choice = 0; choice < 3; ++choice)
        {
            setReal (*rig.hostParameter (index), static_cast<float> (choice));
            e.editor->timerCallback(); // radio buttons follow on the editor's timer
            EXPECT_EQ (radio->litButton(), choice);
        }
    }
}

TEST (EditorControls, DraggingAControlWritesItsParameterAsOneUndoStep)
{
    EditorRig e;
    auto* threshold = dynamic_cast<SliderContainer*> (e.control (CompressorParam::Threshold));
    ASSERT_NE (threshold, nullptr);
    auto* host = e.rig.hostParameter (CompressorParam::Threshold);
    const float before = realValue (*host);

    auto& slider = *threshold->slider;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // Ten drag steps of 6 pixels move the pointer 60 pixels down from the centre, and the
    // threshold must then be more than 1 below its starting value, with the slider agreeing with
    // the host.
    e.window->press (slider, centre, left);
    for (int step = 1; step <= 10; ++step)
        e.window->drag (slider, centre + juce::Point<float> (0.0f, 6.0f * static_cast<float> (step)), left);
    e.window->release (slider, centre + juce::Point<float> (0.0f, 60.0f));

    EXPECT_LT (realValue (*host), before - 1.0f);
    EXPECT_NEAR (slider.getValue(), realValue (*host), 1e-3);

    // Flushing the state before asking for undo lets the gesture reach the undo manager, and a
    // single undo must then restore the value from before the press, so the whole drag is one
    // step.
    e.flushState();
    ASSERT_TRUE (e.processor().undoManager.canUndo());
    e.editor->undo();
    e.flushState();
    EXPECT_NEAR (realValue (*host), before, 1e-3);

    // A click on a radio button writes its choice.
    auto* lookAhead = dynamic_cast<RadioContainer*> (e.control (CompressorParam::LookAhead));
    // Clicking the third button writes choice 2, which is checked as the value 2.0.
    auto& button = *lookAhead->buttons[2];
    e.window->leftClick (button, button.getLocalBounds().getCentre().toFloat());
    EXPECT_FLOAT_EQ (realValue (*e.rig.hostParameter (CompressorParam::LookAhead)), 2.0f);
}

TEST (EditorControls, TheCompressorEditorStylesItsControls)
{
    EditorRig e;
    for (const int index :
         { static_cast<int> (CompressorParam::Sidechain), static_cast<int> (CompressorParam::SourceListen) })
        EXPECT_TRUE (dynamic_cast<OnOffContainer*> (e.control (index))->look.squareButton);

    // Knee lies flat while Threshold and Ratio use the narrow track; both level meters have two
    // narrow bars with fromBottom set, and the compression meter has one narrow bar.
    EXPECT_EQ (dynamic_cast<SliderContainer*> (e.control (CompressorParam::Knee))->slider->getSliderStyle(),
               juce::Slider::LinearHorizontal);
    for (const int index : { static_cast<int> (CompressorParam::Threshold), static_cast<int> (CompressorParam::Ratio) })
        EXPECT_TRUE (dynamic_cast<SliderContainer*> (e.control (index))->narrowTrack);

    for (const int index :
         { static_cast<int> (CompressorParam::SourceMeter), static_cast<int> (CompressorParam::OutputMeter) })
    {
        auto& view = *dynamic_cast<PeakMeterContainer*> (e.control (index))->view;
        EXPECT_TRUE (view.twoChannels);
        EXPECT_TRUE (view.narrowBars);
        EXPECT_TRUE (view.fromBottom);
    }
    auto& gr = *dynamic_cast<PeakMeterContainer*> (e.control (CompressorParam::CompressionMeter))->view;
    EXPECT_FALSE (gr.twoChannels);
    EXPECT_TRUE (gr.narrowBars);
}

TEST (EditorControls, ClosingTheEditorReleasesItsListenersAndControls)
{
    EditorRig e;
    // A slider, a radio, a switch and a filter parameter are each raised by 1 after the editor is
    // gone, so a listener left registered would reach a deleted control or editor.
    e.closeEditor();
    // Parameter changes after closing reach no deleted editor or control.
    for (int index :
         { static_cast<int> (CompressorParam::Threshold), static_cast<int> (CompressorParam::LookAhead),
           static_cast<int> (CompressorParam::Sidechain), static_cast<int> (CompressorParam::LowPassFilterFrequency) })
        setReal (*e.rig.hostParameter (index), realValue (*e.rig.hostParameter (index)) + 1.0f);
    // What follows the changes on the message thread: the posted messages, the parameter state's
    // timer (the values into its tree) and the processor's (the latency).
    deliverPostedMessages();
    // Ticking the state and updating the latency run the message-thread work those changes
    // started, before reopening checks that a fresh editor builds all 17 controls again.
    e.tickState();
    e.processor().updateLatency();
    e.openEditor();
    EXPECT_EQ (e.editor->containers.size(), 17u);
}
