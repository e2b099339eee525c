/*
 * Tests the full preset browser over an editor-sized area. It shows the test processor's filtered
 * presets plus two user presets built in the fixture, and a recording delegate turns each report
 * into a string. Tests cover search keystrokes, preset and pack selection, enabling of save and
 * delete, the confirm and save-as dialogs, closing the panel, layout arithmetic and snapshot
 * pixels. A derived fixture passes four categories with packs turned on, which brings in the pack
 * panel and category buttons.
 */
#include "BrowserTestSupport.h"
#include "core/presets/PresetRecords.h"
#include "editor/browser/PresetBrowser.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ostrel::test;

namespace
{
// Posted messages are delivered after every keystroke, so the field's change reports arrive in
// order: "search b", then "search bi", then "search big".
void typeText (juce::TextEditor& editor, const juce::String& text)
{
    // One keystroke at a time, as a person types: the field reports each change.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        editor.keyPressed (juce::KeyPress (static_cast<int> (*p), juce::ModifierKeys(), *p));
        deliverPostedMessages();
    }
}

// The browser over an editor-sized area, showing the product's real packs and presets plus two
// user presets.
class BrowserTest : public ::testing::Test
{
protected:
    // User presets are appended after the processor's filtered presets, so list row i is
    // presets[i], which rowOf relies on. The log is cleared last, so set-up reports never reach a
    // test.
    explicit BrowserTest (std::vector<juce::String> categories = {}, bool packs = false) : browser (categories, packs)
    {
        window.setMetrics (editorMetrics (330.0f));
        browser.delegate = &log;
        window.place (browser, { 0, 35, 830, 295 });

        auto& p = rig.processor();
        // The user presets belong to the processor's userPack, with true as the fourth argument,
        // and carry a second category list holding "bass". That is where "[bass]" in the save-as
        // report comes from.
        for (const char* name : { "MY KICK", "MY VOCAL" })
            userPresets.push_back (std::make_unique<PresetEntry> (
                name, p.presets.defaultState, p.presets.userPack, true, std::vector<juce::String> { "USER" },
                std::vector<juce::String> { "bass" }, std::map<juce::String, juce::String>()));

        presets = p.presets.getFilteredPresets();
        for (auto& u : userPresets)
            presets.push_back (u.get());
        browser.setPacks (p.presets.packs);
        browser.setPresets (presets);
        browser.setVisible (true);
        log.events.clear();
    }

    // Returns -1 for an absent name, which is why factory and default lookups are guarded with
    // ASSERT_GE.
    int rowOf (const juce::String& name) const
    {
        for (std::size_t i = 0; i < presets.size(); ++i)
            if (presets[i]->name == name)
                return static_cast<int> (i);
        return -1;
    }

    void click (juce::Component& c) { window.leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    TestProcessorRig rig;
    TestWindow window { 830, 330 };
    BrowserLog log;
    PresetBrowser browser;
    std::vector<std::unique_ptr<PresetEntry>> userPresets;
    std::vector<PresetEntry*> presets;
};

class BrowserWithCategoriesTest : public BrowserTest
{
protected:
    // Four categories plus packs set to true make the pack panel and both category selectors
    // appear.
    BrowserWithCategoriesTest() : BrowserTest ({ "Bass", "Drums", "Vocals", "Master" }, true) {}
};

TEST_F (BrowserTest, ListsPacksAndPresets)
{
    EXPECT_EQ (browser.packList->getModel()->getNumRows(), static_cast<int> (rig.processor().presets.packs.size()));
    EXPECT_EQ (browser.presetList->getModel()->getNumRows(), static_cast<int> (presets.size()));
    EXPECT_GE (presets.size(), 19u) << "the default entry and the eighteen factory presets";
    EXPECT_FALSE (browser.packPanel->isVisible()) << "this product has no preset packs";
    EXPECT_FALSE (browser.categoriesSelector->isVisible()) << "nor preset categories";
}

TEST_F (BrowserTest, SearchReportsTheWholeTextOnEveryKeystroke)
{
    browser.searchField->grabKeyboardFocus();
    typeText (*browser.searchField, "big");
    deliverPostedMessages();
    browser.searchField->selectAll();
    // Selecting all and pressing backspace empties the field, which is reported as "search "
    // followed by the empty text.
    browser.searchField->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    deliverPostedMessages();
    EXPECT_EQ (log.events, (std::vector<std::string> { "search b", "search bi", "search big", "search " }));
}

TEST_F (BrowserTest, PickingARowReportsItAndChoosingAPackClearsThePresetSelectionFirst)
{
    auto* row = browser.presetList->getComponentForRowNumber (2);
    ASSERT_NE (row, nullptr);
    window.leftClick (*row, { 200.0f, 10.0f });
    EXPECT_EQ (log.events, (std::vector<std::string> { "preset 2" }));
    EXPECT_EQ (browser.presetList->getSelectedRow(), 2);

    log.events.clear();
    auto* packRow = browser.packList->getComponentForRowNumber (1);
    ASSERT_NE (packRow, nullptr);
    // Clicking pack row 1 clears the preset selection without a "preset" report, and lastPack
    // becomes the processor's second pack.
    window.leftClick (*packRow, { 100.0f, 10.0f });
    EXPECT_EQ (browser.presetList->getNumSelectedRows(), 0);
    EXPECT_EQ (log.events, (std::vector<std::string> { "pack 1" })) << "no report for the cleared row";
    EXPECT_EQ (log.lastPack, rig.processor().presets.packs[1]);
}

TEST_F (BrowserTest, SaveAndDeleteFollowWhetherTheSelectedPresetIsTheUsersOwn)
{
    // With no preset selected, only Save As is available.
    EXPECT_FALSE (browser.saveButton->isEnabled());
    EXPECT_FALSE (browser.deleteButton->isEnabled());
    EXPECT_TRUE (browser.saveAsButton->isEnabled());

    const int user = rowOf ("MY KICK");
    // A user preset enables Save and Delete; choosing a factory preset afterwards disables them
    // again.
    browser.selectPreset (user, presets[static_cast<std::size_t> (user)]);
    EXPECT_TRUE (browser.saveButton->isEnabled());
    EXPECT_TRUE (browser.deleteButton->isEnabled());

    const int factory = rowOf ("BASIC");
    ASSERT_GE (factory, 0);
    browser.selectPreset (factory, presets[static_cast<std::size_t> (factory)]);
    EXPECT_FALSE (browser.saveButton->isEnabled());
    EXPECT_FALSE (browser.deleteButton->isEnabled());
}

TEST_F (BrowserTest, DeleteAsksFirstThenClearsTheSelectionAndReports)
{
    const int user = rowOf ("MY VOCAL");
    browser.selectPreset (user, presets[static_cast<std::size_t> (user)]);
    log.events.clear();

    // Delete only opens the confirm dialog. The "delete" report, the cleared selection and the
    // hidden dialog all wait for the confirm click.
    click (*browser.deleteButton);
    ASSERT_TRUE (browser.confirmDialog->isVisible());
    EXPECT_EQ (browser.confirmDialog->confirmButton->getButtonText(), "DELETE");
    EXPECT_TRUE (log.events.empty()) << "nothing happens before the answer";
    saveArtefact (snapshot (window), "browser_confirm_delete", "editor");

    click (*browser.confirmDialog->confirmButton);
    EXPECT_EQ (log.events, (std::vector<std::string> { "delete" }));
    EXPECT_EQ (browser.presetList->getNumSelectedRows(), 0);
    EXPECT_FALSE (browser.confirmDialog->isVisible());
}

TEST_F (BrowserTest, SaveAsksToOverwriteSaveAsAsksForTheName)
{
    const int user = rowOf ("MY KICK");
    browser.selectPreset (user, presets[static_cast<std::size_t> (user)]);
    deliverPostedMessages();
    log.events.clear();

    click (*browser.saveButton);
    ASSERT_TRUE (browser.confirmDialog->isVisible());
    EXPECT_EQ (browser.confirmDialog->confirmButton->getButtonText(), "SAVE");
    click (*browser.confirmDialog->confirmButton);
    EXPECT_EQ (log.events, (std::vector<std::string> { "save" }));

    log.events.clear();
    click (*browser.saveAsButton);
    ASSERT_TRUE (browser.saveAsDialog->isVisible());
    // Save As starts from the selected preset's name.
    EXPECT_EQ (browser.saveAsDialog->nameField->getText(), "MY KICK") << "the selected preset's name to start from";
    EXPECT_TRUE (browser.saveAsDialog->nameField->hasKeyboardFocus (false));
    saveArtefact (snapshot (window), "browser_save_as", "editor");

    browser.saveAsDialog->nameField->selectAll();
    typeText (*browser.saveAsDialog->nameField, "Snare 2");
    EXPECT_EQ (browser.saveAsDialog->nameField->getText(), "Snare 2");
    // Return confirms the dialog. The report carries the typed name plus the categories preset
    // from MY KICK's "bass".
    browser.saveAsDialog->nameField->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages();
    EXPECT_EQ (log.events, (std::vector<std::string> { "saveAs Snare 2 [bass]" }));
    EXPECT_FALSE (browser.saveAsDialog->isVisible());
}

TEST_F (BrowserTest, SelectingTheDefaultEntryKeepsTheNameOfTheSaveAsDialog)
{
    const int user = rowOf ("MY KICK");
    browser.selectPreset (user, presets[static_cast<std::size_t> (user)]);
    const int defaultRow = rowOf ("DEFAULT");
    ASSERT_GE (defaultRow, 0);
    // Choosing DEFAULT after MY KICK leaves the save-as name at "MY KICK".
    browser.selectPreset (defaultRow, presets[static_cast<std::size_t> (defaultRow)]);
    EXPECT_EQ (browser.saveAsDialog->nameField->getText(), "MY KICK");
}

TEST_F (BrowserTest, SelectingARowOutsideTheListClearsTheSelection)
{
    browser.selectPreset (1, presets[1]);
    log.events.clear();
    // A row past the end clears the selection and reports nothing, even though a valid preset
    // pointer is passed.
    browser.selectPreset (static_cast<int> (presets.size()) + 3, presets[1]);
    EXPECT_EQ (browser.presetList->getNumSelectedRows(), 0);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (BrowserTest, DoneAndAPressBesideThePanelCloseItAPressOnThePanelDoesNot)
{
    // The panel begins at x 16, so x 400 is on it while x 5 lies in the margin that closes it.
    window.leftClick (browser, { 400.0f, 140.0f }); // between the lists, on the panel
    EXPECT_TRUE (browser.isVisible());
    window.leftClick (browser, { 5.0f, 140.0f }); // the margin left of the panel
    EXPECT_FALSE (browser.isVisible());

    browser.setVisible (true);
    click (*browser.doneButton);
    EXPECT_FALSE (browser.isVisible());
}

TEST_F (BrowserTest, WithoutPacksTheListsTakeTheWholePanel)
{
    // 830 x 295: panel (16, 2, 798, 291); the lists area is the panel.
    const auto panel = browser.panel;
    EXPECT_EQ (panel, juce::Rectangle<int> (16, 2, 798, 291));
    // Worked numbers: g = 8.73 and b = 258.99. The pack list x is int(16 + 4.365) = 20. Its height
    // is about 0.89 * 258.99 - 4.365 = 226.1, and the preset list is about 258.99 - 4.365 = 254.6.
    const float g = 0.03f * 291.0f;
    const float b = 0.89f * 291.0f;
    EXPECT_EQ (browser.packList->getX(), static_cast<int> (16 + g / 2));
    EXPECT_NEAR (browser.packList->getHeight(), 0.89f * b - g / 2, 1.0f) << "taller without categories";
    EXPECT_NEAR (browser.presetList->getHeight(), b - g / 2, 1.0f);
    EXPECT_GT (browser.presetList->getX(), browser.packList->getRight());
    EXPECT_EQ (browser.searchField->getX(), browser.packList->getX());
    EXPECT_GE (browser.searchField->getY(), browser.packList->getBottom());
    for (auto* b2 :
         { browser.saveButton.get(), browser.saveAsButton.get(), browser.deleteButton.get(), browser.doneButton.get() })
        EXPECT_GE (b2->getY(), browser.presetList->getBottom());
    // Save lies fully left of Save As on the button row.
    EXPECT_LT (browser.saveButton->getRight(), browser.saveAsButton->getX());
}

TEST_F (BrowserTest, LooksFinished)
{
    browser.selectPreset (rowOf ("BASIC"), presets[static_cast<std::size_t> (rowOf ("BASIC"))]);
    browser.packList->selectRow (0);
    const auto image = snapshot (window);
    saveArtefact (image, "browser", "editor");

    // The panel is the accent darkened to a third, at 90 % opacity, over a transparent window.
    const int between = (browser.packList->getRight() + browser.presetList->getX()) / 2;
    const auto panelColour = image.getPixelAt (between, browser.getY() + 100);
    EXPECT_EQ (panelColour.getAlpha(), 230);
}

TEST_F (BrowserWithCategoriesTest, PacksPanelAndCategoryButtonsShowAndFilter)
{
    EXPECT_TRUE (browser.packPanel->isVisible());
    EXPECT_TRUE (browser.categoriesSelector->isVisible());
    // Each selector has one button per category passed to the fixture.
    ASSERT_EQ (browser.categoriesSelector->buttons.size(), 4u);
    ASSERT_EQ (browser.saveAsDialog->categoriesSelector->buttons.size(), 4u);

    // The lists area starts at 30 % of the panel.
    EXPECT_GE (browser.packList->getX(), browser.panel.getX() + static_cast<int> (0.3f * browser.panel.getWidth()));
    EXPECT_LE (browser.packPanel->getRight(), browser.packList->getX());

    auto& drums = *browser.categoriesSelector->buttons[1];
    // Button 1 is Drums, and the report gives the category in lower case.
    click (drums);
    EXPECT_EQ (log.events, (std::vector<std::string> { "categories [drums]" }));
}

TEST_F (BrowserWithCategoriesTest, SelectingAPresetOutlinesItsCategoriesAndShowsItsPack)
{
    const int user = rowOf ("MY KICK");
    browser.selectPreset (user, presets[static_cast<std::size_t> (user)]);
    // The off text colour serves as the outline: white for a category the preset has, fully
    // transparent for one it lacks.
    const auto outline = [this] (int i)
    {
        return browser.categoriesSelector->buttons[static_cast<std::size_t> (i)]->findColour (
            juce::TextButton::textColourOffId);
    };
    EXPECT_EQ (outline (0), juce::Colour (0xffffffff)) << "BASS is one of the preset's categories";
    EXPECT_EQ (outline (1), juce::Colour (0x00000000));
    EXPECT_EQ (browser.packPanel->nameLabel->getText(), "User Presets");
    EXPECT_EQ (browser.packPanel->descriptionLabel->getText(), "Your own amazing presets!");
    // The save-as dialog's Bass button starts toggled on, matching MY KICK's "bass" category.
    EXPECT_TRUE (browser.saveAsDialog->categoriesSelector->buttons[0]->getToggleState());

    saveArtefact (snapshot (window), "browser_with_packs_and_categories", "editor");
}
} // namespace
