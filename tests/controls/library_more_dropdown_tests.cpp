/*
 * Tests the dropdown control, which shows a parameter's choice in a label between two arrow
 * buttons and keeps a combo box with its own look and feel for the pop-up list. Items come from
 * the parameter's text function, starting at the start of its range. Without one, they come from
 * the given labels, split at inner capitals. Parameter changes reach the label only when refresh
 * runs, so tests set a value, call refresh, then read the label. Writes from the arrows or from a
 * pick go through host gestures that HostLog records and that form one undo step. The last tests
 * open the real pop-up on the desktop and destroy the control while it is showing.
 */
#include "controls/library/more/dropdown/DropdownListContainer.h"
#include "library_more_support.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ostrel::test;

namespace
{
// Walks the root menu's items in order and collects each one's colour, so tests can compare
// colours item by item.
std::vector<juce::Colour> menuColours (juce::ComboBox& box)
{
    std::vector<juce::Colour> colours;
    juce::PopupMenu::MenuItemIterator it (*box.getRootMenu());
    while (it.next())
        colours.push_back (it.getItem().colour);
    return colours;
}

// A real window on the test display holding the keyboard focus. The process counts as the
// foreground application only while one of its real windows has the focus, as a plug-in's editor
// has inside a host; without it a pop-up menu closes itself within a few milliseconds.
class FocusedDesktopWindow : public juce::Component
{
public:
    // A small window added to the desktop with no style flags, made to take keyboard focus.
    FocusedDesktopWindow()
    {
        setSize (40, 40);
        setWantsKeyboardFocus (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~FocusedDesktopWindow() override { removeFromDesktop(); }

    bool takeFocus()
    {
        // Makes up to 100 attempts; each one asks the native peer for focus and pumps messages,
        // stopping as soon as the process counts as foreground.
        for (int attempt = 0; attempt < 100 && ! juce::Process::isForegroundProcess(); ++attempt)
        {
            if (auto* peer = getPeer())
                peer->grabFocus();
            pumpMessages (10);
        }
        // Once the process is foreground, keyboard focus is taken within this window.
        grabKeyboardFocus();
        // The result lets a test stop with an assertion when the display never grants focus.
        return juce::Process::isForegroundProcess();
    }
};

class DropdownTest : public ::testing::Test
{
protected:
    DropdownTest() { window.setMetrics (editorMetrics (330.0f)); }

    DropdownListContainer& make (int index, std::vector<std::string> labels = {},
                                 std::vector<juce::Colour> colours = {})
    {
        // Replaces and destroys any earlier control; the labels and colours are moved into the new
        // one.
        control =
            std::make_unique<DropdownListContainer> (rig.slot (index), "Wave", std::move (labels), std::move (colours));
        control->delegate = &delegate;
        control->attachToState (rig.state());
        window.place (*control, { 0, 0, 240, 60 });
        // Refreshed once straight after attaching, so the label already shows the attached value
        // when a test first reads it.
        control->refresh();
        // Cleared so that undoLast only sees the test's own writes.
        rig.clearUndo();
        return *control;
    }

    // Reads the visible label rather than the combo box, because the label is what refresh
    // updates.
    juce::String shown() const { return control->valueLabel->getText(); }
    // The pop-up list's own window on the desktop, when one is open.
    juce::Component* popupWindow() const
    {
        auto& desktop = juce::Desktop::getInstance();
        // Skips the test window and any focus window and returns the first other visible desktop
        // component, taken to be the pop-up.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i);
                c != &window && dynamic_cast<FocusedDesktopWindow*> (c) == nullptr && c->isVisible())
                return c;
        return nullptr;
    }
    // Clicks at the centre of the component's own bounds.
    void click (juce::Component& c) { window.leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    MoreRig rig;
    TestWindow window { 240, 60 };
    RecordingDelegate delegate;
    std::unique_ptr<DropdownListContainer> control;
};

TEST (DropdownLabels, BlankBeforeEveryInnerCapital)
{
    // A blank goes before each capital that is not the first character, so "ALL" becomes "A L L".
    // A digit does not count as a capital, an initial non-ASCII capital is left alone, and empty
    // input stays empty.
    const std::pair<std::string, std::string> cases[] = {
        { "LowPass", "Low Pass" },     { "ALL", "A L L" },   { "lowPass", "low Pass" }, { "x", "x" }, { "", "" },
        { "Band2Pass", "Band2 Pass" }, { "Äpfel", "Äpfel" },
    };
    for (const auto& [label, expected] : cases)
        EXPECT_EQ (DropdownListContainer::spacedLabel (label), juce::String (expected)) << label;
}

TEST (DropdownLook, ItemFillsAndColumns)
{
    const juce::Colour base (0xff00b8f8);
    // When the first flag is set, the plain base colour is used whatever the second flag is. The
    // other two cases lighten or darken it, all at the same alpha.
    EXPECT_EQ (ComboBoxLookAndFeel::itemFill (base, true, true), juce::Colour (0xb200b8f8)); // current item wins
    EXPECT_EQ (ComboBoxLookAndFeel::itemFill (base, false, true), juce::Colour (0xb22ac3f9));
    EXPECT_EQ (ComboBoxLookAndFeel::itemFill (base, false, false), juce::Colour (0xb2005c7c));

    // These counts fit one column plus one more for each full twenty items; 45 gives 1 + 2 = 3.
    const std::pair<int, int> columns[] = { { 0, 1 }, { 19, 1 }, { 20, 2 }, { 45, 3 } };
    for (const auto& [items, expected] : columns)
        EXPECT_EQ (ComboBoxLookAndFeel::minimumColumns (items), expected) << items;
}

TEST_F (DropdownTest, ItemsFromTheTextFunctionFollowTheParameterAtTheNextTick)
{
    auto& c = make (Mode);
    // Item ids start at 1 because a JUCE combo box uses id 0 for no selection, so the value equals
    // id minus 1.
    ASSERT_EQ (c.comboBox->getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (c.comboBox->getItemId (i), i + 1);
        EXPECT_EQ (c.comboBox->getItemText (i), juce::String (modeText (i)));
    }
    EXPECT_EQ (shown(), "Sine");

    rig.set (Mode, 2.0f);
    // Mode value 2 is item id 3, which refresh selects.
    EXPECT_EQ (shown(), "Sine"); // the listener only posts the change
    c.refresh();
    EXPECT_EQ (shown(), "Saw");
    EXPECT_EQ (c.comboBox->getSelectedId(), 3);
}

TEST_F (DropdownTest, AChangeOnAnotherThreadIsShownAtTheNextTick)
{
    auto& c = make (Mode);
    // Joined before any check, so the write has finished on another thread; the label still
    // changes only at refresh on the message thread.
    std::thread automation ([this] { rig.set (Mode, 3.0f); });
    automation.join();
    EXPECT_EQ (shown(), "Sine");
    c.refresh();
    EXPECT_EQ (shown(), "Square");
}

TEST_F (DropdownTest, ItemsFromLabelsWhenTheParameterHasNoTexts)
{
    // Choice has no text function, so the labels supply the items, spaced at their capitals.
    auto& c = make (Choice, { "LowPass", "HighPass", "ALL" });
    ASSERT_EQ (c.items.size(), 3);
    EXPECT_EQ (c.items[0], "Low Pass");
    EXPECT_EQ (c.items[2], "A L L");
    rig.set (Choice, 1.0f);
    c.refresh();
    EXPECT_EQ (shown(), "High Pass");
}

TEST_F (DropdownTest, PickingAnItemWritesOnceAsOneUndoStep)
{
    auto& c = make (Mode);
    HostLog log (rig.processor());
    // A synchronous notification runs the change callback before the call returns, just as a pick
    // in the pop-up would.
    c.comboBox->setSelectedId (4, juce::sendNotificationSync); // as the pop-up list does
    // Id 4 maps to value 3.
    EXPECT_EQ (rig.value (Mode), 3.0f);
    EXPECT_TRUE (log.writesInsideGestures());
    EXPECT_EQ (log.writes(), 1);

    c.refresh();
    EXPECT_EQ (shown(), "Square");
    EXPECT_TRUE (rig.undoLast());
    EXPECT_EQ (rig.value (Mode), 0.0f);

    // Picking the item the parameter already holds writes nothing.
    log.events.clear();
    // Refreshing at value 0 selects id 1, so choosing id 1 again is no change and must not reach
    // the parameter.
    c.refresh();
    c.comboBox->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (log.writes(), 0);
}

TEST_F (DropdownTest, ArrowsStepAndWrapAtBothEnds)
{
    auto& c = make (Mode);
    struct Case
    {
        float start;
        bool next;
        float expected;
    };
    // Each case gives a start value, a direction and the expected result: next wraps from 3 to 0,
    // previous wraps from 0 to 3, and the middle cases step by one.
    const Case cases[] = { { 3, true, 0 }, { 0, false, 3 }, { 1, true, 2 }, { 2, false, 1 } };
    for (const auto& k : cases)
    {
        rig.set (Mode, k.start);
        c.refresh();
        // A new log for each case, made after the rig's own write, so only the click's writes are
        // checked.
        HostLog log (rig.processor());
        click (k.next ? *c.nextButton : *c.previousButton);
        EXPECT_EQ (rig.value (Mode), k.expected) << k.start << (k.next ? " next" : " previous");
        EXPECT_TRUE (log.writesInsideGestures());
        c.refresh();
        EXPECT_EQ (shown(), juce::String (modeText (static_cast<int> (k.expected))));
    }
}

TEST_F (DropdownTest, RightClickOnAnArrowOnlyOpensTheControlEditor)
{
    auto& c = make (Mode);
    rig.set (Mode, 1.0f);
    c.refresh();
    for (auto* arrow : { c.previousButton.get(), c.nextButton.get() })
        window.rightClick (*arrow, arrow->getLocalBounds().getCentre().toFloat());
    window.rightClick (c, { 120.0f, 40.0f }); // over the list area
    EXPECT_EQ (rig.value (Mode), 1.0f);
    ASSERT_EQ (delegate.calls.size(), 3u);
    // The delegate receives the control's title in capitals with the bound parameter.
    EXPECT_EQ (delegate.calls[0][0].displayName, "WAVE");
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (Mode));
}

// Showing the current value must never write it: with a value that moved on before a change
// message arrived, a written-back selection would undo automation or an arrow click.
TEST_F (DropdownTest, ShowingAValueNeverWritesIt)
{
    auto& c = make (Mode);
    HostLog log (rig.processor());
    rig.set (Mode, 1.0f);
    c.refresh();
    rig.set (Mode, 3.0f); // automation moves on before any message is handled
    pumpMessages();
    EXPECT_EQ (rig.value (Mode), 3.0f);
    // Both writes come from rig.set; refresh and message handling add none.
    EXPECT_EQ (log.writes(), 2); // the two automation writes, nothing from the control
    c.refresh();
    pumpMessages();
    EXPECT_EQ (shown(), "Square");
    EXPECT_EQ (log.writes(), 2);
}

TEST_F (DropdownTest, AValueOutsideTheItemsShowsNothingAndStays)
{
    auto& c = make (Choice, { "One", "Two", "Three" });
    // Value 5 lies past the three items: nothing is selected, the label is empty and the value is
    // kept rather than clamped.
    rig.set (Choice, 5.0f);
    c.refresh();
    pumpMessages();
    EXPECT_EQ (shown(), "");
    EXPECT_EQ (c.comboBox->getSelectedId(), 0);
    EXPECT_EQ (rig.value (Choice), 5.0f);

    // The arrows step back into the items.
    click (*c.nextButton);
    // Next from outside the items goes to the first item, and previous goes to the last.
    EXPECT_EQ (rig.value (Choice), 0.0f);
    rig.set (Choice, 5.0f);
    c.refresh();
    click (*c.previousButton);
    EXPECT_EQ (rig.value (Choice), 2.0f);
}

// Items of a text function start at the range's start: the shown text is the value's own.
TEST_F (DropdownTest, ARangeBelowZeroShowsTheValuesOwnText)
{
    auto& c = make (Shift);
    // Shift's range gives five items, starting at its range start of -2.
    ASSERT_EQ (c.items.size(), 5);
    EXPECT_EQ (c.items[0], "-2 st");
    EXPECT_EQ (shown(), "0 st");
    rig.set (Shift, -2.0f);
    c.refresh();
    EXPECT_EQ (shown(), "-2 st");
    click (*c.nextButton);
    EXPECT_EQ (rig.value (Shift), -1.0f);
    // Id 5 is the fifth item up from -2, so it writes 2.
    c.comboBox->setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (rig.value (Shift), 2.0f);
    click (*c.previousButton);
    c.refresh();
    // Previous steps from 2 to 1, which the text function shows with a sign.
    EXPECT_EQ (shown(), "+1 st");
}

TEST_F (DropdownTest, WithoutAParameterShowsTheFirstLabelAndWritesNothing)
{
    // The ShortDisplay slot has no parameter, so the label falls back to the first label and
    // neither arrows nor picks can write.
    auto& c = make (ShortDisplay, { "First", "Second" });
    EXPECT_EQ (c.parameter, nullptr);
    EXPECT_EQ (shown(), "First");
    HostLog log (rig.processor());
    click (*c.nextButton);
    c.comboBox->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (log.writes(), 0);
}

TEST_F (DropdownTest, SectionColourRecoloursOnlyItemsWithoutColoursOfTheirOwn)
{
    const juce::Colour green (Palette::green), yellow (Palette::yellow);
    {
        auto& c = make (Mode);
        c.setAccentColour (green);
        EXPECT_EQ (c.valueLabel->findColour (juce::Label::textColourId), green);
        EXPECT_EQ (c.nextButton->colour, green);
        EXPECT_EQ (c.lookAndFeel.itemColour, green);
        // Without colours of their own, all four items take the accent colour.
        EXPECT_EQ (menuColours (*c.comboBox), std::vector<juce::Colour> (4, green));
    }
    {
        const std::vector<juce::Colour> own { juce::Colours::red, juce::Colours::blue, yellow, green };
        auto& c = make (Mode, {}, own);
        c.setAccentColour (green);
        // The control's own item colours survive an accent change; only the label and the arrows
        // follow it.
        EXPECT_EQ (menuColours (*c.comboBox), own);
        EXPECT_EQ (c.valueLabel->findColour (juce::Label::textColourId), green);
    }
}

// What the editor calls for a dropdown whose items name other parameters.
TEST_F (DropdownTest, ItemColoursGivenLaterKeepTheSelectionAndWriteNothing)
{
    auto& c = make (Mode);
    rig.set (Mode, 2.0f);
    c.refresh();
    HostLog log (rig.processor());
    const std::vector<juce::Colour> own { juce::Colours::red, juce::Colours::blue, juce::Colours::green };
    c.setItemColours (own); // one colour short: the last item keeps the accent colour
    pumpMessages();
    EXPECT_TRUE (c.useItemColours);
    EXPECT_EQ (menuColours (*c.comboBox),
               (std::vector<juce::Colour> { own[0], own[1], own[2], juce::Colour (Palette::accent) }));
    // After the items are rebuilt, value 2 still selects id 3.
    EXPECT_EQ (c.comboBox->getSelectedId(), 3);
    EXPECT_EQ (log.writes(), 0);
    c.setAccentColour (juce::Colour (Palette::yellow));
    // Once item colours are in use, a later accent change leaves them as they are.
    EXPECT_EQ (menuColours (*c.comboBox)[0], own[0]);
}

TEST_F (DropdownTest, InactiveDrawsLabelAndArrowsDimmed)
{
    auto& c = make (Mode);
    c.setInactive (true);
    // The label, the arrows and the look and feel's item colour all dim to the same alpha.
    EXPECT_EQ (c.valueLabel->findColour (juce::Label::textColourId).getAlpha(), 0x66);
    EXPECT_EQ (c.previousButton->colour.getAlpha(), 0x66);
    EXPECT_EQ (c.lookAndFeel.itemColour.getAlpha(), 0x66);
    // The arrow over its shadow: clearly translucent while inactive, opaque once active again.
    auto strongest = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Returns the highest alpha found in the area; a strongest pixel that is still translucent
        // shows that the whole arrow is dimmed.
        int alpha = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                alpha = std::max (alpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
        return alpha;
    };
    EXPECT_LT (strongest (snapshot (c), c.nextButton->getBounds()), 0xa0);
    c.setInactive (false);
    // Becoming active again restores the accent colour itself, not just its alpha.
    EXPECT_EQ (c.nextButton->colour, juce::Colour (Palette::accent));
    EXPECT_GT (strongest (snapshot (c), c.nextButton->getBounds()), 0xf0);
}

TEST_F (DropdownTest, PopupListAsksForAColumnPerTwentyItems)
{
    auto& c = make (Many);
    ASSERT_EQ (c.comboBox->getNumItems(), 45);
    juce::Label label;
    // The look and feel passes minimumColumns to the pop-up options, so 45 items ask for 3 columns
    // as in the table above.
    EXPECT_EQ (c.lookAndFeel.getOptionsForComboBoxPopupMenu (*c.comboBox, label).getMinimumNumColumns(), 3);
}

TEST_F (DropdownTest, RendersTheChoiceBetweenTwoArrows)
{
    auto& c = make (Mode);
    rig.set (Mode, 3.0f);
    c.refresh();
    // Drawn at scale 2, so component bounds are doubled to address pixels in the image.
    const auto image = snapshot (c, 2.0f);
    saveArtefact (image, "dropdown_square");

    auto accentInk = [] (juce::Colour p)
    { return p.getAlpha() > 0xc0 && coloursNear (p.withAlpha (1.0f), juce::Colour (Palette::accent), 40); };
    const auto scaled = [] (juce::Rectangle<int> r) { return (r.toFloat() * 2.0f).toNearestInt(); };
    const auto text = boundsOfPixels (image, accentInk, scaled (c.valueLabel->getBounds()));
    const auto left = boundsOfPixels (image, accentInk, scaled (c.previousButton->getBounds()));
    const auto right = boundsOfPixels (image, accentInk, scaled (c.nextButton->getBounds()));
    ASSERT_FALSE (text.isEmpty());
    ASSERT_FALSE (left.isEmpty());
    ASSERT_FALSE (right.isEmpty());
    EXPECT_LT (left.getRight(), text.getX());
    EXPECT_LT (text.getRight(), right.getX());
    // The tolerance is 6 pixels in the doubled image.
    EXPECT_NEAR (text.getCentreX(), image.getWidth() / 2, 6); // centred text

    // The left arrow points left: its ink is tallest at its left end.
    auto columnHeight = [&image, &accentInk] (int x, juce::Rectangle<int> r) {
        return boundsOfPixels (image, accentInk, { x, r.getY(), 1, r.getHeight() }).getHeight();
    };
    // A left-pointing arrow has its tip at the left, so a column near its left edge is shorter
    // than one near its right edge; the right arrow is the reverse.
    EXPECT_LT (columnHeight (left.getX() + 1, left), columnHeight (left.getRight() - 2, left));
    EXPECT_GT (columnHeight (right.getX() + 1, right), columnHeight (right.getRight() - 2, right));
}

// The pop-up list is a real window of its own on the display, as in a host: it opens, a pick
// made in it with the keyboard writes the parameter as one undo step, and the control may be
// destroyed (the window closed, the page changed) while the list is still open.
TEST_F (DropdownTest, ThePopUpListOpensInItsOwnWindowAndOutlivesNothing)
{
    // Without this foreground window the pop-up would close by itself before it can be checked.
    FocusedDesktopWindow host;
    ASSERT_TRUE (host.takeFocus());
    auto& c = make (Mode);
    HostLog log (rig.processor());
    // The pop-up opens through the message loop, so messages are pumped before it is looked for.
    c.comboBox->showPopup();
    pumpMessages();
    ASSERT_TRUE (c.comboBox->isPopupActive());
    auto* popup = popupWindow();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->isShowing());
    EXPECT_NE (popup->getPeer(), nullptr);
    EXPECT_GT (popup->getHeight(), 0);

    // Down to an item other than the current one, then return.
    for (int i = 0; i < 3; ++i)
        popup->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // Three downs and a return move away from the current item. The item that gets picked is not
    // fixed here; the test only requires that the value matches the selected id minus 1.
    popup->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_FALSE (c.comboBox->isPopupActive());
    EXPECT_NE (rig.value (Mode), 0.0f);
    EXPECT_EQ (rig.value (Mode), static_cast<float> (c.comboBox->getSelectedId() - 1));
    EXPECT_TRUE (log.writesInsideGestures());
    // The pick produces exactly one write, inside a gesture, and a single undo reverses it.
    EXPECT_EQ (log.writes(), 1);
    EXPECT_TRUE (rig.undoLast());
    EXPECT_EQ (rig.value (Mode), 0.0f);

    // Destroyed with the list open: the list goes with it and nothing is written.
    c.refresh();
    c.comboBox->showPopup();
    pumpMessages();
    ASSERT_NE (popupWindow(), nullptr);
    log.events.clear();
    // The control is destroyed with the list still open; pumping messages afterwards lets the
    // pop-up's teardown run.
    control.reset();
    pumpMessages (100);
    EXPECT_EQ (popupWindow(), nullptr);
    // No modal component may be left behind, since one would keep taking input after the control
    // is gone.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (log.writes(), 0);
    EXPECT_EQ (rig.value (Mode), 0.0f);
}

TEST_F (DropdownTest, RendersThePopupList)
{
    auto& c = make (Mode, {},
                    { juce::Colours::red, juce::Colour (Palette::green), juce::Colour (Palette::yellow),
                      juce::Colour (Palette::violet) });
    // Draws the list row by row through the look and feel, without opening a window, so the image
    // does not depend on the display.
    const int w = 160, rowHeight = 30;
    juce::Image image (juce::Image::ARGB, w, rowHeight * 4, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        c.lookAndFeel.drawPopupMenuBackground (g, w, rowHeight * 4);
        juce::PopupMenu::MenuItemIterator it (*c.comboBox->getRootMenu());
        for (int row = 0; it.next(); ++row)
        {
            const auto& item = it.getItem();
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (0, row * rowHeight);
            // Following JUCE's drawPopupMenuItem order, row 1 is highlighted, row 2 is ticked,
            // every row is active, and none is a separator or has a submenu.
            c.lookAndFeel.drawPopupMenuItem (g, { 0, 0, w, rowHeight }, false, true, row == 1, row == 2, false,
                                             item.text, {}, nullptr, &item.colour);
        }
    }
    saveArtefact (image, "dropdown_popup_list");

    // The ticked item (third) shows its own colour, the others are darker.
    const auto ticked = image.getPixelAt (4, 2 * rowHeight + 4);
    const auto other = image.getPixelAt (4, 3 * rowHeight + 4);
    // The ticked row shows its own yellow at full strength, so its red and green channels are
    // high.
    EXPECT_GT (ticked.getRed(), 0xb0);
    EXPECT_GT (ticked.getGreen(), 0x90);
    EXPECT_LT (other.getBrightness(), ticked.getBrightness());
    // White text in every row.
    for (int row = 0; row < 4; ++row)
        EXPECT_GT (countPixels (image,
                                [] (juce::Colour p)
                                { return p.getRed() > 0xf0 && p.getGreen() > 0xf0 && p.getBlue() > 0xf0; },
                                { 0, row * rowHeight, w, rowHeight }),
                   10)
            << row;
}
} // namespace
