// Undo and redo in the real editor window, used as a person uses them: clicks and drags on the
// controls and the header's buttons, with the parameter state's own timer (which copies parameter
// values into its tree 20 to 500 ms after they change) run where it would in a host: while the
// plug-in sits idle, after an undo, between two gestures or not.

#include "BrowserTestSupport.h"
#include "EditorRig.h"

#include "controls/curve/CompressorViewContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"
#include "core/params/CompressorParameterList.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

using namespace ostrel::test;

namespace
{
class UndoInEditor : public ::testing::Test
{
public:
    void click (juce::Component& c) { e.window->leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    // Vertical drag from the centre of a component, in steps, as one press and one release.
    void dragDown (juce::Component& c, float distance)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        e.window->press (c, centre, left);
        for (int step = 1; step <= 8; ++step)
            e.window->drag (c, centre + juce::Point<float> (0.0f, distance * static_cast<float> (step) / 8.0f), left);
        e.window->release (c, centre + juce::Point<float> (0.0f, distance));
    }

protected:
    PluginHeader& header() { return e.header(); }
    PluginProcessor& proc() { return e.processor(); }

    // The header's buttons, clicked once the editor's timer has enabled or disabled them after
    // the history.
    void settleButtons() { e.tick(); }
    // Time passes with nobody touching anything: the state's timer copies what changed into its
    // tree, and the editor's timer shows what changed.
    void idle()
    {
        e.tickState();
        e.tick();
    }
    void clickUndo()
    {
        settleButtons();
        click (*header().undoButton);
    }
    void clickRedo()
    {
        settleButtons();
        click (*header().redoButton);
    }
    bool redoEnabled()
    {
        settleButtons();
        return header().redoButton->isEnabled();
    }
    bool undoEnabled()
    {
        settleButtons();
        return header().undoButton->isEnabled();
    }

    // Every host parameter's value in real units, in host order.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : proc().kernel->parameterList->params)
            v.push_back (realValue (*proc().parameterState.getParameter (p->name)));
        return v;
    }

    // What the state tree holds for each parameter, in the same order: what a host saves.
    std::vector<float> treeValues()
    {
        std::vector<float> v;
        for (auto* p : proc().kernel->parameterList->params)
            v.push_back (static_cast<float> (
                proc().parameterState.state.getChildWithProperty ("id", juce::String (p->name)).getProperty ("value")));
        return v;
    }

    juce::String presetName()
    {
        return proc().presets.currentPreset != nullptr ? proc().presets.currentPreset->name : juce::String();
    }

    // Randomise, undo, let the state's timer and a host's save copy the values, redo: the redo
    // must still be there and bring back exactly the randomised values.
    void randomiseUndoRedo (const juce::String& context)
    {
        const auto before = values();
        click (*header().randomiseButton);
        const auto randomised = values();
        ASSERT_NE (randomised, before) << context;
        e.flushState(); // as a host's save does, so that the step is in the history whatever the timing

        clickUndo();
        EXPECT_EQ (values(), before) << context;
        idle();
        EXPECT_TRUE (redoEnabled()) << context << ": the redo is gone after the state's timer ran";
        e.flushState();
        EXPECT_TRUE (redoEnabled()) << context << ": the redo is gone after a host saved the state";
        EXPECT_EQ (treeValues(), values()) << context << ": the saved state differs from what plays";

        clickRedo();
        EXPECT_EQ (values(), randomised) << context;
        e.flushState();
        EXPECT_FALSE (redoEnabled()) << context;
        EXPECT_TRUE (undoEnabled()) << context;
    }

    EditorRig e;
};

TEST_F (UndoInEditor, RedoAfterUndoingARandomiseSurvivesTheStateTimerWithEveryPreset)
{
    const int presets = static_cast<int> (proc().presets.getFilteredPresets().size());
    ASSERT_GE (presets, 19);
    idle();

    for (int row = 0; row < presets; ++row)
    {
        // Each preset is loaded from the previous one's own values, as after undoing a randomise.
        if (row > 0)
            click (*header().nextButton);
        const auto name = presetName();
        const auto loaded = values();
        // A preset load starts a fresh history: nothing of it appears later as a step to undo.
        e.flushState();
        EXPECT_FALSE (undoEnabled()) << name;
        EXPECT_EQ (treeValues(), values()) << name << ": the stored values are not the ones that play";

        randomiseUndoRedo (name);
        clickUndo();
        EXPECT_EQ (values(), loaded) << name;
        e.flushState();
        EXPECT_TRUE (redoEnabled()) << name << ": the redo is gone after a host saved the state";
    }
}

TEST_F (UndoInEditor, RedoSurvivesTheStateTimerAfterAHostRestoresValuesOffTheHostGrid)
{
    // A state as a host stores it, with a few values between the steps a host parameter takes.
    juce::MemoryBlock blob;
    proc().getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    for (const auto& [id, value] : { std::pair { "HighPassFilterFrequency", 25.0 },
                                     { "LowPassFilterFrequency", 12000.0 },
                                     { "Attack", 10.0 },
                                     { "Release", 100.0 },
                                     { "Knee", 2.5524199 },
                                     { "Threshold", -12.4 },
                                     { "Ratio", 4.0 } })
    {
        auto* child = xml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        child->setAttribute ("value", value);
    }
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    // Restored twice, as when the user reverts the project to its saved version: the second time
    // no parameter moves.
    for (int time = 0; time < 2; ++time)
    {
        proc().setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        idle();
    }
    const auto restored = values();
    EXPECT_NEAR (realValue (*e.rig.hostParameter (CompressorParam::Attack)), 10.0f, 0.1f)
        << "restored to the nearest value a host can set";

    EXPECT_FALSE (undoEnabled()) << "a restored state starts a fresh history";
    EXPECT_EQ (treeValues(), values()) << "the state a host saves next differs from what plays";
    randomiseUndoRedo ("restored state");
    clickUndo();
    EXPECT_EQ (values(), restored);
    e.flushState();
    EXPECT_TRUE (redoEnabled());
}

// Two gestures a person makes, the second soon after the first.
struct TwoGestures
{
    const char* name;
    std::function<void (UndoInEditor&, EditorRig&)> first, second;
};

void PrintTo (const TwoGestures& gestures, std::ostream* os)
{
    *os << gestures.name;
}

// The time between the two gestures: none (the timers do not run between them), or enough for
// the timers to run once, as after a quick second click.
class UndoGestures : public UndoInEditor, public ::testing::WithParamInterface<std::tuple<TwoGestures, bool>>
{
};

TEST_P (UndoGestures, EachGestureIsOneUndoStepHoweverSoonTheNextFollows)
{
    const auto& [gestures, timersBetween] = GetParam();
    // Idle first, as a plug-in is in a host while nobody touches it.
    idle();
    const auto s0 = values();

    gestures.first (*this, e);
    const auto s1 = values();
    ASSERT_NE (s1, s0) << "the first gesture changed nothing";
    deliverPostedMessages();
    if (timersBetween)
        idle();
    gestures.second (*this, e);
    const auto s2 = values();
    ASSERT_NE (s2, s1) << "the second gesture changed nothing";
    idle();

    clickUndo();
    EXPECT_EQ (values(), s1) << "the first undo does not go back to the state after the first gesture";
    clickUndo();
    EXPECT_EQ (values(), s0) << "the second undo does not go back to the state before the first gesture";
    e.flushState();
    EXPECT_FALSE (undoEnabled()) << "more steps than gestures";
    EXPECT_TRUE (redoEnabled());

    clickRedo();
    EXPECT_EQ (values(), s1);
    clickRedo();
    EXPECT_EQ (values(), s2);
    e.flushState();
    EXPECT_FALSE (redoEnabled());
    EXPECT_EQ (treeValues(), values());
}

juce::Component& radioButton (EditorRig& e, int index, int button)
{
    return *dynamic_cast<RadioContainer&> (*e.control (index)).buttons[static_cast<std::size_t> (button)];
}

juce::Component& sliderOf (EditorRig& e, int index)
{
    return *dynamic_cast<SliderContainer&> (*e.control (index)).slider;
}

juce::Component& switchOf (EditorRig& e, int index)
{
    return *dynamic_cast<OnOffContainer&> (*e.control (index)).button;
}

juce::Component& curveOf (EditorRig& e)
{
    return *dynamic_cast<CompressorViewContainer&> (*e.control (CompressorParam::CompressorView)).window;
}

INSTANTIATE_TEST_SUITE_P (
    Controls, UndoGestures,
    ::testing::Combine (
        ::testing::Values (
            TwoGestures { "LookAheadClicks",
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.click (radioButton (rig, CompressorParam::LookAhead, 1)); },
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.click (radioButton (rig, CompressorParam::LookAhead, 2)); } },
            TwoGestures { "SidechainOnThenOff",
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.click (switchOf (rig, CompressorParam::Sidechain)); },
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.click (switchOf (rig, CompressorParam::Sidechain)); } },
            TwoGestures { "ThresholdDrags",
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.dragDown (sliderOf (rig, CompressorParam::Threshold), 30.0f); },
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.dragDown (sliderOf (rig, CompressorParam::Threshold), 60.0f); } },
            TwoGestures { "AttackKnobDrags",
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.dragDown (sliderOf (rig, CompressorParam::Attack), -20.0f); },
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.dragDown (sliderOf (rig, CompressorParam::Attack), -20.0f); } },
            TwoGestures { "CurveDragThenLookAheadClick",
                          [] (UndoInEditor& fixture, EditorRig& rig) { fixture.dragDown (curveOf (rig), 20.0f); },
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.click (radioButton (rig, CompressorParam::LookAhead, 2)); } },
            TwoGestures { "RandomiseClicks",
                          [] (UndoInEditor& fixture, EditorRig& rig) { fixture.click (*rig.header().randomiseButton); },
                          [] (UndoInEditor& fixture, EditorRig& rig)
                          { fixture.click (*rig.header().randomiseButton); } }),
        ::testing::Values (false, true)),
    [] (const ::testing::TestParamInfo<std::tuple<TwoGestures, bool>>& cases)
    {
        return std::string (std::get<0> (cases.param).name)
               + (std::get<1> (cases.param) ? "AfterTheTimersRan" : "AtOnce");
    });
} // namespace
