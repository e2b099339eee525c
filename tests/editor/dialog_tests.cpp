/*
 * Drives the browser's confirmation and save-as dialogs through a test window the way a person
 * would, with clicks and key presses, and checks what each dialog reports to a recording delegate.
 * Each fixture sets the window's metrics for a 330-pixel editor and places the dialog away from
 * the parent's origin before any test runs. The save-as fixture also gives the category selector
 * three names before placing the dialog. The key helpers deliver posted messages after pressing,
 * so text-change handling has run before a test reads the save button or the delegate's log.
 */
#include "BrowserTestSupport.h"
#include "editor/browser/ConfirmDialog.h"
#include "editor/browser/SaveAsDialog.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// Records every mode passed to confirmed, in call order, so a test can check both that confirming
// reported and that cancelling did not.
struct ConfirmLog : public ConfirmDialogDelegate
{
    void confirmed (int mode) override { modes.push_back (mode); }
    std::vector<int> modes;
};

struct SaveAsLog : public SaveAsDialogDelegate
{
    // Keeps every name reported but only the categories of the latest call, since the tests check
    // categories after a single confirmation.
    void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) override
    {
        names.push_back (name);
        lastCategories = categories;
    }
    std::vector<juce::String> names;
    std::vector<juce::String> lastCategories;
};

// Sends one key press per character, using the character as both key code and text, then delivers
// posted messages so the dialog's change handling has run before the caller checks anything.
void typeKeysThenDeliver (juce::TextEditor& editor, const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        editor.keyPressed (juce::KeyPress (static_cast<int> (*p), juce::ModifierKeys(), *p));
    deliverPostedMessages();
}

void pressReturn (juce::TextEditor& editor)
{
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages();
}

// Selecting everything first lets a single backspace empty the field whatever its length, and
// delivering messages lets the save button follow the now empty text.
void eraseAll (juce::TextEditor& editor)
{
    editor.selectAll();
    editor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    deliverPostedMessages();
}

class ConfirmDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        // The dialog sits at (16, 3) inside an 812 by 290 window rather than at the origin; the
        // dimming check in LooksFinished relies on that offset.
        window.place (dialog, { 16, 3, 780, 280 });
    }

    TestWindow window { 812, 290 };
    ConfirmLog log;
    ConfirmDialog dialog { &log };
};

class SaveAsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        // Categories are given before placing, so the layout already holds their three buttons;
        // category (i) indexes them in this order, with Bass at 0, Lead at 1 and Drums at 2.
        dialog.categoriesSelector->setCategories ({ "Bass", "Lead", "Drums" });
        window.place (dialog, { 16, 3, 780, 280 });
        dialog.setVisible (true);
    }

    juce::ToggleButton& category (int i) { return *dialog.categoriesSelector->buttons[static_cast<std::size_t> (i)]; }

    TestWindow window { 812, 290 };
    SaveAsLog log;
    SaveAsDialog dialog { &log };
};

TEST_F (ConfirmDialogTest, EachModeAsksItsOwnQuestionWithItsOwnButton)
{
    struct Case
    {
        int mode;
        const char* button;
        const char* question;
        juce::uint32 outline;
    };
    // Delete comes again after overwrite, which shows that setMode replaces the text and colour
    // left by the previous mode.
    const Case cases[] = {
        { ConfirmDialog::deleteMode, "DELETE", "Are you sure you want to delete this preset?", 0xffff6759 },
        { ConfirmDialog::overwriteMode, "SAVE", "Are your sure you want to overwrite this preset?", 0xff00b8f8 },
        { ConfirmDialog::deleteMode, "DELETE", "Are you sure you want to delete this preset?", 0xffff6759 },
    };
    for (const auto& c : cases)
    {
        dialog.setMode (c.mode);
        EXPECT_EQ (dialog.confirmButton->getButtonText(), c.button);
        EXPECT_EQ (dialog.message->getText(), c.question);
        EXPECT_EQ (dialog.confirmButton->findColour (juce::TextButton::textColourOnId), juce::Colour (c.outline));
        EXPECT_EQ (dialog.cancelButton->getButtonText(), "CANCEL");
    }
}

TEST_F (ConfirmDialogTest, ConfirmReportsTheModeAndHidesCancelOnlyHides)
{
    dialog.setMode (ConfirmDialog::overwriteMode);
    dialog.setVisible (true);
    // Cancel hides the dialog without calling the delegate; confirm then reports the mode set
    // before opening and hides the dialog too.
    window.leftClick (*dialog.cancelButton, dialog.cancelButton->getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (log.modes.empty());

    dialog.setVisible (true);
    window.leftClick (*dialog.confirmButton, dialog.confirmButton->getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (log.modes, std::vector<int> { ConfirmDialog::overwriteMode });
}

TEST (ConfirmDialogAlone, WithoutDelegateConfirmDoesNothingAndStaysOpen)
{
    TestWindow window (400, 200);
    ConfirmDialog dialog (nullptr);
    window.place (dialog);
    dialog.setVisible (true);
    // With no delegate, the confirm button leaves the dialog open, while cancel below still hides
    // it.
    window.leftClick (*dialog.confirmButton, dialog.confirmButton->getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (dialog.isVisible());
    window.leftClick (*dialog.cancelButton, dialog.cancelButton->getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (ConfirmDialogTest, QuestionAboveTwoButtonsSideBySideInACentredPanel)
{
    const auto panel = dialog.panel.toNearestInt();
    // The 2-pixel tolerances and the 1-pixel expansion of the panel below allow for rounding the
    // float panel to whole pixels; in the 780-pixel-wide dialog the panel is about 312 pixels
    // wide.
    EXPECT_NEAR (panel.getCentreX(), dialog.getWidth() / 2, 2);
    EXPECT_NEAR (panel.getCentreY(), dialog.getHeight() / 2, 2);
    EXPECT_NEAR (panel.getWidth(), 0.4 * dialog.getWidth(), 2);

    const auto message = dialog.message->getBounds();
    const auto confirm = dialog.confirmButton->getBounds();
    const auto cancel = dialog.cancelButton->getBounds();
    for (auto r : { message, confirm, cancel })
        EXPECT_TRUE (panel.expanded (1).contains (r)) << r.toString();
    EXPECT_LE (message.getBottom(), confirm.getY());
    EXPECT_EQ (confirm.getY(), cancel.getY());
    EXPECT_LT (confirm.getRight(), cancel.getX()) << "confirm on the left, cancel on the right, a gap between";
    EXPECT_EQ (confirm.getWidth(), cancel.getWidth());
}

TEST_F (ConfirmDialogTest, OpeningPutsTheFocusOnTheConfirmButton)
{
    // Hiding first makes sure the next call is a change from hidden to shown, which is when the
    // focus is given.
    dialog.setVisible (false);
    dialog.setVisible (true);
    EXPECT_TRUE (dialog.confirmButton->hasKeyboardFocus (false));
}

TEST_F (SaveAsDialogTest, SaveIsEnabledExactlyWhileThereIsAName)
{
    // Save starts disabled on the empty field, one typed character enables it, and erasing
    // everything disables it again; Return on the empty field then reports nothing and leaves the
    // dialog open.
    EXPECT_FALSE (dialog.saveButton->isEnabled());
    typeKeysThenDeliver (*dialog.nameField, "M");
    EXPECT_TRUE (dialog.saveButton->isEnabled());
    typeKeysThenDeliver (*dialog.nameField, "y Sound");
    EXPECT_TRUE (dialog.saveButton->isEnabled());
    eraseAll (*dialog.nameField);
    EXPECT_FALSE (dialog.saveButton->isEnabled());

    pressReturn (*dialog.nameField);
    EXPECT_TRUE (log.names.empty());
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (SaveAsDialogTest, ReturnConfirmsWithTheNameAsTypedAndTheCategoriesInClickOrder)
{
    // The leading and trailing blanks are reported as typed, and the categories come back
    // lower-cased in the order they were clicked, Lead before Bass.
    typeKeysThenDeliver (*dialog.nameField, " My Sound ");
    window.leftClick (category (1), category (1).getLocalBounds().getCentre().toFloat());
    window.leftClick (category (0), category (0).getLocalBounds().getCentre().toFloat());
    pressReturn (*dialog.nameField);

    ASSERT_EQ (log.names.size(), 1u);
    EXPECT_EQ (log.names[0], " My Sound ");
    EXPECT_EQ (joined (log.lastCategories), "lead,bass");
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SaveAsDialogTest, NamesThatWouldLeaveThePresetFolderAreMadeSafeOrRefused)
{
    // The name becomes a file name in the user's preset folder. Separators never reach it; a name
    // of blanks only names nothing and cannot be confirmed.
    struct Case
    {
        const char* typed;
        const char* reported;
    };
    // Each forward or back slash becomes an underscore while the dots stay, so "../x" is reported
    // as ".._x"; blanks alone have no reported name and keep save disabled.
    const Case cases[] = {
        { "../x", ".._x" }, { "a/b", "a_b" }, { "..\\..\\evil", ".._.._evil" }, { "/etc/passwd", "_etc_passwd" },
        { "   ", nullptr },
    };
    for (const auto& c : cases)
    {
        // Each case clears the log and empties the field first, so no case sees the name from the
        // case before it.
        log.names.clear();
        dialog.setVisible (true);
        eraseAll (*dialog.nameField);
        typeKeysThenDeliver (*dialog.nameField, c.typed);
        if (c.reported == nullptr)
        {
            EXPECT_FALSE (dialog.saveButton->isEnabled()) << c.typed;
            pressReturn (*dialog.nameField);
            EXPECT_TRUE (log.names.empty()) << c.typed;
            continue;
        }

        EXPECT_EQ (dialog.nameField->getText(), c.reported) << "what the person sees while typing";
        window.leftClick (*dialog.saveButton, dialog.saveButton->getLocalBounds().getCentre().toFloat());
        ASSERT_EQ (log.names.size(), 1u) << c.typed;
        EXPECT_EQ (log.names[0], c.reported);
    }

    // Text put there from outside (not typed) is made safe on confirming too.
    log.names.clear();
    dialog.setVisible (true);
    // Setting the text with notification and then calling confirm directly skips typing, so the
    // replacement made on confirming is checked apart from the replacement made while typing.
    dialog.nameField->setText ("x/../../y", true);
    deliverPostedMessages();
    dialog.confirm();
    ASSERT_EQ (log.names.size(), 1u);
    EXPECT_EQ (log.names[0], "x_.._.._y");
}

TEST_F (SaveAsDialogTest, CancelHidesAndReportsNothing)
{
    typeKeysThenDeliver (*dialog.nameField, "Keep");
    window.leftClick (*dialog.cancelButton, dialog.cancelButton->getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (log.names.empty());
    EXPECT_EQ (dialog.nameField->getText(), "Keep") << "the name typed stays for the next opening";
}

TEST_F (SaveAsDialogTest, OpeningPutsTheFocusInTheNameField)
{
    dialog.setVisible (false);
    dialog.setVisible (true);
    EXPECT_TRUE (dialog.nameField->hasKeyboardFocus (false));
}

TEST (SaveAsDialogAlone, WithoutDelegateSaveDoesNothingAndStaysOpen)
{
    TestWindow window (400, 200);
    SaveAsDialog dialog (nullptr);
    window.place (dialog);
    dialog.setVisible (true);
    // Return with a valid name but no delegate keeps the dialog open, as the confirm dialog does.
    typeKeysThenDeliver (*dialog.nameField, "Name");
    pressReturn (*dialog.nameField);
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (SaveAsDialogTest, LooksFinished)
{
    typeKeysThenDeliver (*dialog.nameField, "My Sound");
    window.leftClick (category (1), category (1).getLocalBounds().getCentre().toFloat());
    // The snapshot is saved for inspection, and only the pixel count below is asserted: more than
    // 5000 pixels within a tolerance of 2 of the panel colour show that the panel was painted.
    const auto image = snapshot (window);
    saveArtefact (image, "dialog_save_as", "editor");

    // The panel is the accent darkened to a third; the name field sits on it.
    EXPECT_GT (countPixels (image, [] (juce::Colour c) { return coloursNear (c, juce::Colour (0xff003d52), 2); }),
               5000);
}

TEST_F (ConfirmDialogTest, LooksFinished)
{
    dialog.setMode (ConfirmDialog::deleteMode);
    dialog.setVisible (true);
    const auto image = snapshot (window);
    saveArtefact (image, "dialog_confirm_delete", "editor");

    // The whole dialog is dimmed, up to its top-left corner, even though it does not sit at the
    // origin of its parent.
    for (auto corner :
         { dialog.getPosition().translated (6, 6), dialog.getBounds().getBottomRight().translated (-6, -6) })
        EXPECT_NEAR (image.getPixelAt (corner.x, corner.y).getAlpha(), 128, 2) << corner.toString();

    // The overwrite mode is only saved for inspection; nothing is asserted about it.
    dialog.setMode (ConfirmDialog::overwriteMode);
    saveArtefact (snapshot (window), "dialog_confirm_overwrite", "editor");
}
} // namespace
