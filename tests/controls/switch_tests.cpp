/*
 * Tests the radio and on/off switch controls: first the pure layout and value helpers of
 * RadioLayout, then RadioContainer and OnOffContainer placed in a test window and driven by
 * clicks, keys, accessibility toggles and host writes. The RadioTest fixture builds a three-choice
 * look-ahead radio attached to the rig's state, then flushes and clears the undo history so each
 * test starts at value 0 with nothing to undo. The tests check several behaviours: host writes
 * show only after refresh, a click writes through one gesture and one undo transaction, a right
 * click goes to the delegate without choosing anything, and drawing lights only the chosen button.
 */
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"
#include "controls/switches/RadioLayout.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"
#include "support/DrivenTimers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel::test;

namespace
{
class RadioTest : public ::testing::Test
{
protected:
    // Metrics are set before the radio is placed so its layout uses the editor scale. The closing
    // flush and clearUndoHistory keep the setup's own state changes out of the history, so undo in
    // a test can only step back to the starting value 0.
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        radio = std::make_unique<RadioContainer> (rig.parameter (CompressorParam::LookAhead), "Look Ahead",
                                                  std::vector<std::string> { "0ms", "2ms", "5ms" });
        radio->delegate = &delegate;
        radio->attachToState (rig.state());
        window.place (*radio, { 0, 0, 80, 150 });
        radio->refresh();
        flush (rig.state());
        rig.processor().undoManager.clearUndoHistory();
    }

    // Gives the centre in the button's own coordinates, which is what the window's click helpers
    // take together with the button; i is not range-checked against the three buttons.
    juce::Point<float> centreOf (int i) const
    {
        return radio->buttons[static_cast<std::size_t> (i)]->getLocalBounds().getCentre().toFloat();
    }
    juce::ToggleButton& button (int i) { return *radio->buttons[static_cast<std::size_t> (i)]; }
    juce::RangedAudioParameter& lookAhead() { return *rig.hostParameter (CompressorParam::LookAhead); }

    TestProcessorRig rig;
    TestWindow window { 200, 200 };
    RecordingDelegate delegate;
    std::unique_ptr<RadioContainer> radio;
};

TEST (RadioLayout, StacksEqualButtonsWithGaps)
{
    // 3 buttons in 80 x 150, title 20, margins 2 / 2 / 4 / 4, gap 1: each (150 - 20 - 8 - 2) / 3 = 40 high.
    const struct
    {
        int i;
        juce::Rectangle<int> expected;
    } cases[] = { { 0, { 2, 24, 76, 40 } }, { 1, { 2, 65, 76, 40 } }, { 2, { 2, 106, 76, 40 } } };
    // The tops follow as 20 title + 4 margin = 24, then 24 + 40 + 1 gap = 65 and 65 + 40 + 1 =
    // 106; x is the 2 px side margin and the width is 80 - 2 - 2 = 76.
    for (const auto& c : cases)
        EXPECT_EQ (RadioLayout::buttonBounds (c.i, 3, 80.0f, 150.0f, 20.0f, 2.0f, 2.0f, 4.0f, 4.0f, 1.0f), c.expected)
            << c.i;
}

TEST (RadioLayout, ValuesAndIndices)
{
    // With the flag false the value is read as a plain index (2.0 gives 2); with it true the value
    // is read as normalised over count - 1 steps (0.5 of 3 gives 1); NaN is expected to give -1.
    EXPECT_EQ (RadioLayout::indexForValue (2.0f, 3, false), 2);
    EXPECT_EQ (RadioLayout::indexForValue (0.5f, 3, true), 1);
    EXPECT_EQ (RadioLayout::indexForValue (std::nanf (""), 3, false), -1);
    EXPECT_FLOAT_EQ (RadioLayout::valueForIndex (1, 3, false), 1.0f);
    EXPECT_FLOAT_EQ (RadioLayout::valueForIndex (1, 3, true), 0.5f);
    // A single choice has count - 1 = 0 steps, and this case is expected to map to 0.
    EXPECT_FLOAT_EQ (RadioLayout::valueForIndex (0, 1, true), 0.0f);
}

TEST_F (RadioTest, ShowsTheParameterAtTheNextTimerTickNotAtOnce)
{
    EXPECT_EQ (radio->litButton(), 0);
    // The host write changes the parameter at once, but the lit button only follows when refresh
    // runs, which stands in for the timer tick.
    lookAhead().setValueNotifyingHost (lookAhead().convertTo0to1 (2.0f)); // as the host would
    EXPECT_EQ (radio->litButton(), 0);
    radio->refresh();
    EXPECT_EQ (radio->litButton(), 2);
}

TEST_F (RadioTest, OutOfRangeValueKeepsTheSelection)
{
    // 7 lies outside the index range 0 to 2 of three choices, so refresh keeps the last lit button
    // instead of clearing it.
    radio->parameterChanged ("LookAhead", 7.0f);
    radio->refresh();
    EXPECT_EQ (radio->litButton(), 0);
}

// Look-ahead and make-up are integer parameters: a click writes through the parameter's own type.
TEST_F (RadioTest, ClickWritesTheIntegerParameterInOneUndoTransactionAndGesture)
{
    // The log records host begin, set and end events by parameter index; the expected list is one
    // gesture wrapping exactly one write.
    IndexedHostLog log (rig.processor());
    window.leftClick (button (1), centreOf (1));

    EXPECT_FLOAT_EQ (realValue (lookAhead()), 1.0f);
    EXPECT_EQ (radio->litButton(), 1);
    const auto index = std::to_string (lookAhead().getParameterIndex());
    EXPECT_EQ (log.events, (std::vector<std::string> { "begin " + index, "set " + index, "end " + index }));

    // The flushes close the pending transaction so that the second click lands in its own; the two
    // undos then step back 2 to 1 to 0.
    flush (rig.state());
    window.leftClick (button (2), centreOf (2));
    flush (rig.state());
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 2.0f);

    rig.processor().undoManager.undo();
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 1.0f);
    rig.processor().undoManager.undo();
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 0.0f);
    // Undo moves only the parameter; the lit button follows after refresh.
    radio->refresh();
    EXPECT_EQ (radio->litButton(), 0);
}

TEST (RadioContainer, MakeUpChoicesWriteEveryValue)
{
    TestProcessorRig rig;
    TestWindow window (200, 200);
    RadioContainer radio (rig.parameter (CompressorParam::MakeUp), "Make Up", { "Off", "Passive", "Active" });
    radio.attachToState (rig.state());
    window.place (radio, { 0, 0, 80, 150 });
    // Clicking in the order 2, 0, 1 changes the value on every click and writes each index,
    // including 0, with the stored value equal to the index.
    for (int i : { 2, 0, 1 })
    {
        auto& b = *radio.buttons[static_cast<std::size_t> (i)];
        window.leftClick (b, b.getLocalBounds().getCentre().toFloat());
        EXPECT_FLOAT_EQ (realValue (*rig.hostParameter (CompressorParam::MakeUp)), static_cast<float> (i));
    }
}

TEST_F (RadioTest, RightClickOpensTheEditorAndChoosesNothing)
{
    // A right click must write nothing and hand exactly one request of one entry to the delegate,
    // named in upper case with a blank before the inner capital.
    window.rightClick (button (2), centreOf (2));
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 0.0f);
    radio->refresh();
    EXPECT_EQ (radio->litButton(), 0);
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "LOOK AHEAD");
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (CompressorParam::LookAhead));
}

TEST_F (RadioTest, KeyboardAndAccessibilityActivationWriteTheValueShown)
{
    // The framework's accessibility actions of a toggleable button: "toggle" flips the toggle
    // state with a click notification, "press" triggers an asynchronous click. (The test window
    // has no native handle, so the handlers themselves are not created here.)
    auto toggleAction = [] (juce::Button& b) { b.setToggleState (! b.getToggleState(), juce::sendNotification); };

    // The lambda copies the framework's toggle action, which flips the toggle state and sends a
    // click notification.
    toggleAction (button (2)); // an unlit choice
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 2.0f);
    EXPECT_EQ (radio->litButton(), 2);

    // Flipping the lit choice would turn it off; the radio must keep it chosen and lit.
    toggleAction (button (2)); // the lit choice stays chosen and lit
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 2.0f);
    EXPECT_EQ (radio->litButton(), 2);

    button (1).triggerClick();
    // triggerClick and the return key post their click asynchronously, so the queue is delivered
    // before the checks.
    deliverPostedMessages();
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 1.0f);
    EXPECT_EQ (radio->litButton(), 1);

    // The return key.
    EXPECT_TRUE (static_cast<juce::Component&> (button (0)).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    deliverPostedMessages();
    EXPECT_FLOAT_EQ (realValue (lookAhead()), 0.0f);
    EXPECT_EQ (radio->litButton(), 0);
}

TEST_F (RadioTest, RendersTheChosenButtonLit)
{
    lookAhead().setValueNotifyingHost (lookAhead().convertTo0to1 (2.0f));
    radio->refresh();
    const auto image = snapshot (*radio);
    saveArtefact (image, "radio_lookahead_5ms");

    const auto accent = juce::Colour (Palette::accent);
    auto filled = [&] (int i)
    {
        // The area is shrunk by 3 px to leave out the button edges. The accent share inside it
        // (tolerance 24) must pass 0.6 for the chosen button and stay under 0.2 for the others.
        const auto area = button (i).getBoundsInParent().reduced (3);
        return static_cast<float> (countPixels (
                   image, [&] (juce::Colour c) { return coloursNear (c, accent, 24); }, area))
               / static_cast<float> (area.getWidth() * area.getHeight());
    };
    EXPECT_GT (filled (2), 0.6f);
    EXPECT_LT (filled (0), 0.2f);
    EXPECT_LT (filled (1), 0.2f);
}

TEST_F (RadioTest, WithoutLabelsUsesTheTextHook)
{
    RadioContainer bare (rig.parameter (CompressorParam::LookAhead), "Look Ahead", {});
    const auto* slot = rig.parameter (CompressorParam::LookAhead);
    // With no labels given, the button count comes from the slot's text hook: three when one
    // exists, none otherwise.
    EXPECT_EQ (bare.numButtons(), slot->textFunction != nullptr ? 3 : 0);
}

TEST (OnOffContainer, LabelsChooseTheTexts)
{
    TestProcessorRig rig;
    OnOffContainer one (rig.parameter (CompressorParam::Sidechain), "Sidechain", { "Only" });
    // A single label is ignored and the default ON/OFF texts stay; two labels become the on and
    // off texts in that order.
    EXPECT_EQ (one.look.onText, "ON");
    EXPECT_EQ (one.look.offText, "OFF");
    OnOffContainer two (rig.parameter (CompressorParam::Sidechain), "Sidechain", { "Passive", "Active" });
    EXPECT_EQ (two.look.onText, "Passive");
    EXPECT_EQ (two.look.offText, "Active");
}

TEST (OnOffContainer, LeftClickTogglesTheBooleanParameterRightClickOpensTheEditor)
{
    TestProcessorRig rig;
    TestWindow window (200, 150);
    window.setMetrics (editorMetrics (330.0f));
    RecordingDelegate delegate;
    OnOffContainer sw (rig.parameter (CompressorParam::Sidechain), "Sidechain", {});
    sw.delegate = &delegate;
    sw.attachToState (rig.state());
    window.place (sw, { 0, 0, 160, 120 });
    auto& host = *rig.hostParameter (CompressorParam::Sidechain);
    const auto centre = sw.button->getLocalBounds().getCentre().toFloat();

    // The right click comes first, so the left click below must leave the delegate count at one
    // and start from 0.
    window.rightClick (*sw.button, centre);
    EXPECT_FLOAT_EQ (realValue (host), 0.0f);
    EXPECT_FALSE (sw.button->getToggleState());
    EXPECT_EQ (delegate.calls.size(), 1u);

    IndexedHostLog log (rig.processor());
    window.leftClick (*sw.button, centre);
    EXPECT_FLOAT_EQ (realValue (host), 1.0f);
    EXPECT_TRUE (sw.button->getToggleState());
    const auto index = std::to_string (host.getParameterIndex());
    EXPECT_EQ (log.events, (std::vector<std::string> { "begin " + index, "set " + index, "end " + index }));
    EXPECT_EQ (delegate.calls.size(), 1u);

    // The flush closes the click's transaction so one undo returns the boolean to 0.
    flush (rig.state());
    rig.processor().undoManager.undo();
    EXPECT_FLOAT_EQ (realValue (host), 0.0f);

    // Set before the snapshot so the off state is drawn in the square look. The accent count
    // (bluish, little red) must be above 20 yet under half the button's height squared, which an
    // outline with text meets and a filled box does not.
    sw.look.squareButton = true;
    const auto image = snapshot (sw);
    saveArtefact (image, "switch_sidechain_off");
    // Off: an outline and the text in the accent colour, no filled box.
    const auto accentPixels = countPixels (image, [] (juce::Colour c)
                                           { return c.getAlpha() > 0x60 && c.getBlue() > 120 && c.getRed() < 90; });
    EXPECT_GT (accentPixels, 20);
    EXPECT_LT (accentPixels, sw.button->getHeight() * sw.button->getHeight() / 2);
}
} // namespace
