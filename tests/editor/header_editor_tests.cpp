// The header and the preset browser in the real editor window, used as a person uses them: with
// the mouse and the keyboard, reading what the window shows.

#include "BrowserTestSupport.h"
#include "EditorRig.h"

#include "core/presets/PresetLocations.h"
#include "core/presets/PresetRecords.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/overlays/AboutOverlay.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// Each test builds its own EditorRig member, so no state carries over between tests. Input goes
// through the rig's test window, so a press lands on whatever child lies under the chosen point.
// Most helpers read the browser's list models directly after an action rather than waiting for a
// repaint.
class HeaderInEditor : public ::testing::Test
{
protected:
    PluginHeader& header() { return e.header(); }
    // The browser is reached through the header's pointer, which these tests expect to be non-null
    // once the editor is open.
    PresetBrowser& browser() { return *header().browser; }
    // The button text includes the leading "*" when the preset is modified, so tests compare
    // against "*NAME" in that case.
    juce::String shownText() { return header().presetNameButton->getButtonText(); }

    void click (juce::Component& c) { e.window->leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    // The editor's timer applies what changed in the processor.
    void tick() { e.tick(); }

    // The first model row with an exactly matching name is used. The row is scrolled into view
    // first because the list box only has row components for visible rows, and
    // getComponentForRowNumber gives null for others. ASSERT_NE and FAIL inside a void helper end
    // only the helper, so a missing row is reported but the calling test keeps running.
    void clickPresetRow (const juce::String& name)
    {
        auto& model = *browser().presetModel;
        for (int r = 0; r < model.getNumRows(); ++r)
        {
            if (model.items[static_cast<std::size_t> (r)]->name != name)
                continue;
            browser().presetList->scrollToEnsureRowIsOnscreen (r);
            auto* row = browser().presetList->getComponentForRowNumber (r);
            ASSERT_NE (row, nullptr);
            e.window->leftClick (*row, { row->getWidth() * 0.6f, row->getHeight() * 0.5f });
            return;
        }
        FAIL() << "no row " << name;
    }

    // Unlike clickPresetRow there is no scrolling here, so the pack must already be visible in the
    // pack list.
    void clickPackRow (const juce::String& name)
    {
        auto& model = *browser().packModel;
        for (int r = 0; r < model.getNumRows(); ++r)
            if (model.items[static_cast<std::size_t> (r)]->name == name)
            {
                auto* row = browser().packList->getComponentForRowNumber (r);
                ASSERT_NE (row, nullptr);
                e.window->leftClick (*row, { row->getWidth() * 0.6f, row->getHeight() * 0.5f });
                return;
            }
        FAIL() << "no pack " << name;
    }

    // Names are copied in model order, so comparing with a vector also checks the order the
    // browser lists them in.
    std::vector<juce::String> listedNames()
    {
        std::vector<juce::String> names;
        for (auto* item : browser().presetModel->items)
            names.push_back (item->name);
        return names;
    }

    // Each character goes straight to the field's keyPressed with no modifiers, which sidesteps
    // focus handling. Posted messages are delivered after every key, so the filtering a keystroke
    // triggers has run before the next one arrives.
    void type (juce::TextEditor& field, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            field.keyPressed (juce::KeyPress (static_cast<int> (*p), juce::ModifierKeys(), *p));
            deliverPostedMessages();
        }
    }

    void pressReturn (juce::TextEditor& field)
    {
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPostedMessages();
    }

    EditorRig e;
};

TEST_F (HeaderInEditor, ArrowsStepThroughThePresetsAndTheNameShowsChanges)
{
    // The first tick lets the editor's timer apply the processor's starting preset before the name
    // is read.
    tick();
    EXPECT_EQ (shownText(), "DEFAULT");

    click (*header().nextButton);
    tick();
    EXPECT_EQ (shownText(), "ATTACK BOOST");

    // From ATTACK BOOST, the first press goes back to DEFAULT and the second wraps to the last
    // row, THE BIG WALL.
    click (*header().previousButton);
    click (*header().previousButton);
    tick();
    EXPECT_EQ (shownText(), "THE BIG WALL") << "previous from the first row wraps to the last";

    // Turning a knob marks the preset modified.
    auto* threshold = e.processor().parameterState.getParameter ("Threshold");
    // setValueNotifyingHost takes a normalised 0 to 1 value; 0.2 is a knob position, not a
    // threshold in the parameter's own units.
    threshold->setValueNotifyingHost (0.2f);
    tick();
    EXPECT_EQ (shownText(), "*THE BIG WALL");

    // From the last row, next wraps to the first, and loading a preset drops the "*".
    click (*header().nextButton);
    tick();
    EXPECT_EQ (shownText(), "DEFAULT") << "loading clears the mark";
}

TEST_F (HeaderInEditor, PickingARowInTheBrowserLoadsIt)
{
    click (*header().presetNameButton);
    ASSERT_TRUE (browser().isShowing());
    // The full list holds at least 19 presets, the same lower bound used after a filter is
    // cleared.
    EXPECT_GE (browser().presetModel->getNumRows(), 19);

    clickPresetRow ("LEVELER");
    tick();
    EXPECT_EQ (shownText(), "LEVELER");
    ASSERT_NE (e.processor().presets.currentPreset, nullptr);
    EXPECT_EQ (e.processor().presets.currentPreset->name, "LEVELER");

    saveArtefact (snapshot (*e.window), "editor_with_browser", "editor");

    click (*browser().doneButton);
    EXPECT_FALSE (browser().isVisible());
}

// The search matches "big" regardless of case against the upper-case name, leaving one row.
TEST_F (HeaderInEditor, SearchAndFavouritesFilterTheList)
{
    click (*header().presetNameButton);
    browser().searchField->grabKeyboardFocus();
    type (*browser().searchField, "big");
    EXPECT_EQ (listedNames(), std::vector<juce::String> { "THE BIG WALL" });

    // Selecting all and pressing backspace empties the field the way a user would, and the list
    // refills.
    browser().searchField->selectAll();
    browser().searchField->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    deliverPostedMessages();
    EXPECT_GE (listedNames().size(), 19u);

    // Star two presets, then show the favourites only.
    for (const char* name : { "LIMIT", "BASIC" })
    {
        auto& model = *browser().presetModel;
        for (int r = 0; r < model.getNumRows(); ++r)
            if (model.items[static_cast<std::size_t> (r)]->name == name)
            {
                browser().presetList->scrollToEnsureRowIsOnscreen (r);
                auto* row = dynamic_cast<BrowserListBoxItem*> (browser().presetList->getComponentForRowNumber (r));
                ASSERT_NE (row, nullptr);
                click (*row->button);
            }
    }
    clickPackRow ("FAVOURITES");
    // LIMIT was starred first, yet the favourites view lists BASIC before LIMIT.
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "BASIC", "LIMIT" }));

    // Taking the star off in the favourites view takes the preset out of the list at once.
    auto* first = dynamic_cast<BrowserListBoxItem*> (browser().presetList->getComponentForRowNumber (0));
    ASSERT_NE (first, nullptr);
    click (*first->button);
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "LIMIT" }));
    auto* remaining = dynamic_cast<BrowserListBoxItem*> (browser().presetList->getComponentForRowNumber (0));
    ASSERT_NE (remaining, nullptr);
    EXPECT_TRUE (remaining->button->getToggleState()) << "the row now shows LIMIT, still a favourite";

    clickPackRow ("ALL");
    EXPECT_GE (listedNames().size(), 19u);
}

TEST_F (HeaderInEditor, SaveAsWithAPathInTheNameStaysInThePresetFolderThenDelete)
{
    // The user folder is read before saving; the checks below look for files only under it and in
    // its parent.
    const auto folder = PresetLocations::userPresetFolder();
    click (*header().presetNameButton);
    click (*browser().saveAsButton);
    auto& dialog = *browser().saveAsDialog;
    ASSERT_TRUE (dialog.isVisible());

    dialog.nameField->selectAll();
    // The typed "../x" is saved as ".._x.zelvk", with the separator replaced and the dots kept.
    // The header shows it upper-cased as ".._X".
    type (*dialog.nameField, "../x");
    pressReturn (*dialog.nameField);
    tick();

    // Everything written lies inside the preset folder, under the name the person saw.
    EXPECT_TRUE (folder.getChildFile (".._x.zelvk").existsAsFile());
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("x.zelvk").exists());
    // The recursive count of 1 holds only if the folder starts empty, so any extra file anywhere
    // below it fails the test.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true).size(), 1);
    EXPECT_EQ (shownText(), ".._X");
    ASSERT_NE (e.processor().presets.currentPreset, nullptr);
    EXPECT_TRUE (e.processor().presets.currentPreset->isUser);
    // The new preset is a user preset and is loaded, so both overwrite and delete become enabled.
    EXPECT_TRUE (browser().deleteButton->isEnabled());
    EXPECT_TRUE (browser().saveButton->isEnabled());

    // Overwrite asks first.
    click (*browser().saveButton);
    ASSERT_TRUE (browser().confirmDialog->isVisible());
    click (*browser().confirmDialog->confirmButton);
    EXPECT_TRUE (folder.getChildFile (".._x.zelvk").existsAsFile());

    // Delete also goes through the confirm dialog, whose button reads DELETE. After confirming,
    // the file is gone and the list no longer has the row.
    click (*browser().deleteButton);
    ASSERT_TRUE (browser().confirmDialog->isVisible());
    EXPECT_EQ (browser().confirmDialog->confirmButton->getButtonText(), "DELETE");
    click (*browser().confirmDialog->confirmButton);
    EXPECT_FALSE (folder.getChildFile (".._x.zelvk").exists());
    for (auto* item : browser().presetModel->items)
        EXPECT_NE (item->name, ".._X");
}

TEST_F (HeaderInEditor, TheBrowserAndTheAboutBoxTakeTurns)
{
    click (*header().versionButton);
    EXPECT_TRUE (header().aboutOverlay->isShowing());
    click (*header().presetNameButton);
    EXPECT_TRUE (browser().isShowing());
    EXPECT_FALSE (header().aboutOverlay->isVisible());

    // A press on the margin beside the panel closes the browser.
    e.window->leftClick (browser(), { 3.0f, browser().getHeight() * 0.5f });
    EXPECT_FALSE (browser().isVisible());

    saveArtefact (snapshot (*e.window), "editor_header", "editor");
}

// ---------------------------------------------------------------------------------------------
// The user's edits are never replaced by a preset the user did not choose.

class PresetsInEditor : public HeaderInEditor
{
protected:
    PresetStore& presets() { return e.processor().presets; }
    juce::File folder() { return PresetLocations::userPresetFolder(); }

    // This reads the parameter in its own units, whereas setValueNotifyingHost takes 0 to 1, so
    // turnThreshold converts with convertTo0to1 first.
    float threshold() { return e.processor().parameterState.getRawParameterValue ("Threshold")->load(); }
    // Sets the threshold as one undo step, as a knob turn does.
    void turnThreshold (float value)
    {
        auto* p = e.processor().parameterState.getParameter ("Threshold");
        // Opening a new transaction makes this change a separate undo step. The flush and the tick
        // then run before returning, so tests can read the threshold and the modified name at
        // once.
        e.processor().undoManager.beginNewTransaction();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        e.flushState();
        tick();
    }

    void saveAs (const juce::String& name)
    {
        // Clicking the name toggles the browser, so it is clicked only when the browser is hidden;
        // otherwise it would close.
        if (! browser().isVisible())
            click (*header().presetNameButton);
        click (*browser().saveAsButton);
        auto& dialog = *browser().saveAsDialog;
        ASSERT_TRUE (dialog.isVisible());
        // Select-all makes the typed name replace any text the dialog starts with.
        dialog.nameField->selectAll();
        type (*dialog.nameField, name);
        pressReturn (*dialog.nameField);
        tick();
    }

    // The preset the browser marks, or null.
    PresetItem* markedRow()
    {
        const int row = browser().presetList->getSelectedRow();
        auto& items = browser().presetModel->items;
        // A negative selected row, meaning nothing marked, or one past the model's end gives null.
        return row >= 0 && row < static_cast<int> (items.size()) ? items[static_cast<std::size_t> (row)] : nullptr;
    }
};

TEST_F (PresetsInEditor, MarkingTheSelectedRowNeverLoadsAPreset)
{
    // A state naming CHAMPION, modified; restored or reopened while the list is filtered so that
    // CHAMPION's row in the full list holds another preset in the filtered one.
    enum class Road
    {
        restoreBrowserOpen,
        restoreBrowserClosed,
        reopenEditor
    };
    // The same checks run for three ways of getting the edited CHAMPION state back while a search
    // filter is active.
    for (const auto road : { Road::restoreBrowserOpen, Road::restoreBrowserClosed, Road::reopenEditor })
    {
        SCOPED_TRACE (static_cast<int> (road));
        ASSERT_TRUE (presets().selectPresetByName ("CHAMPION", true));
        turnThreshold (-20.0f);
        juce::MemoryBlock state;
        e.processor().getStateInformation (state);
        // For the two restore paths the processor is moved to DEFAULT first, so only the restored
        // state can bring CHAMPION back. The reopen path keeps the processor as it is.
        if (road != Road::reopenEditor)
        {
            ASSERT_TRUE (presets().selectPresetByName ("DEFAULT", true));
        }

        click (*header().presetNameButton);
        browser().searchField->grabKeyboardFocus();
        // The filter "e" leaves CHAMPION out, so its full-list row index points at another preset
        // in the filtered list; marking by that index would pick the wrong preset.
        type (*browser().searchField, "e");
        if (road != Road::restoreBrowserOpen)
            click (*browser().doneButton);

        if (road == Road::reopenEditor)
        {
            e.closeEditor();
            e.openEditor();
        }
        else
        {
            e.processor().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }
        tick();

        EXPECT_FLOAT_EQ (threshold(), -20.0f);
        ASSERT_NE (presets().currentPreset, nullptr);
        EXPECT_EQ (presets().currentPreset->name, "CHAMPION");
        EXPECT_EQ (shownText(), "*CHAMPION");
        // If CHAMPION is absent from the filtered list, nothing may be marked, and the threshold
        // must still hold the edited -20.
        EXPECT_EQ (markedRow(), nullptr) << "CHAMPION is not in the filtered list";

        if (! browser().isVisible())
            click (*header().presetNameButton);
        browser().searchField->selectAll();
        browser().searchField->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        deliverPostedMessages();
        // Once the filter is cleared, the marked row must be the current preset entry itself, and
        // marking it must not reload the preset, as the unchanged threshold shows.
        EXPECT_EQ (markedRow(), presets().currentPreset) << "without the filter CHAMPION's row is marked";
        EXPECT_FLOAT_EQ (threshold(), -20.0f);
        click (*browser().doneButton);
    }
}

TEST_F (PresetsInEditor, AFailedSaveSaysWhyAndKeepsTheEdits)
{
    // A folder where the file would go: no write can succeed, whoever runs the test.
    ASSERT_TRUE (PresetLocations::createUserPresetFolder());
    // Creating Basic.zelvk/inside leaves a directory where the preset file would go.
    ASSERT_TRUE (folder().getChildFile ("Basic.zelvk").getChildFile ("inside").create().wasOk());
    turnThreshold (-30.0f);
    ASSERT_TRUE (e.processor().undoManager.canUndo());

    // The failure notice reuses the confirm dialog. Its message starts with a fixed sentence and
    // names the file.
    saveAs ("Basic");

    auto& notice = *browser().confirmDialog;
    EXPECT_TRUE (notice.isVisible());
    EXPECT_TRUE (notice.message->getText().startsWith ("The preset could not be saved.")) << notice.message->getText();
    EXPECT_TRUE (notice.message->getText().contains ("Basic.zelvk")) << notice.message->getText();
    EXPECT_FLOAT_EQ (threshold(), -30.0f);
    // After the failure the name stays "*DEFAULT", the edit and the undo history remain, and the
    // dialog's confirm button closes it.
    EXPECT_EQ (shownText(), "*DEFAULT");
    EXPECT_TRUE (e.processor().undoManager.canUndo());
    saveArtefact (snapshot (*e.window), "browser_save_failed", "editor");
    click (*notice.confirmButton);
    EXPECT_FALSE (notice.isVisible());
}

TEST_F (PresetsInEditor, SaveAsSelectsAndShowsThePresetItWrote)
{
    // A factory preset's name, and a name too long for a file name.
    const juce::String longName = juce::String::repeatedString ("Long ", 50);
    for (const auto& name : { juce::String ("Basic"), longName })
    {
        SCOPED_TRACE (name.substring (0, 10).toStdString());
        turnThreshold (-31.0f);
        saveAs (name);

        PresetEntry* saved = presets().currentPreset;
        ASSERT_NE (saved, nullptr);
        EXPECT_TRUE (saved->isUser);
        EXPECT_TRUE (saved->file.existsAsFile());
        // The saved name may be shortened, so it only has to be a prefix of the upper-cased typed
        // name.
        EXPECT_TRUE (name.toUpperCase().startsWith (saved->name));
        // After Save As the new entry must be at once the current preset, the selected preset, the
        // shown name and the marked row.
        EXPECT_EQ (presets().selectedPreset, saved);
        EXPECT_EQ (shownText(), saved->name);
        EXPECT_EQ (markedRow(), saved);
        EXPECT_FLOAT_EQ (threshold(), -31.0f) << "the edits stay";
        click (*browser().doneButton);
    }
}

TEST_F (PresetsInEditor, SaveAsOverAUserPresetAsksFirstWhateverTheCaseOrTrailingBlanks)
{
    turnThreshold (-32.0f);
    saveAs ("Mine");
    const auto file = folder().getChildFile ("Mine.zelvk");
    ASSERT_TRUE (file.existsAsFile());
    const auto before = file.loadFileAsString();
    EXPECT_FALSE (browser().confirmDialog->isVisible()) << "a new name is not asked about";

    turnThreshold (-12.0f);
    // "mine " matches the existing Mine.zelvk, ignoring case and trailing blanks, so the overwrite
    // question appears and nothing is written yet.
    saveAs ("mine ");
    auto& question = *browser().confirmDialog;
    ASSERT_TRUE (question.isVisible());
    EXPECT_EQ (question.message->getText(), "Are your sure you want to overwrite this preset?");
    EXPECT_EQ (file.loadFileAsString(), before);

    click (*question.cancelButton);
    EXPECT_EQ (file.loadFileAsString(), before);

    // Confirming overwrites the same file rather than adding a second one. The shown name takes
    // the newly typed case, "MINE".
    saveAs ("MINE");
    ASSERT_TRUE (question.isVisible());
    click (*question.confirmButton);
    tick();
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false).size(), 1) << "one preset, one file";
    ASSERT_NE (presets().currentPreset, nullptr);
    EXPECT_EQ (presets().currentPreset->file, file);
    EXPECT_EQ (shownText(), "MINE");
}

TEST_F (PresetsInEditor, AReopenedWindowShowsTheFilterItApplies)
{
    click (*header().presetNameButton);
    clickPackRow ("FACTORY");
    browser().searchField->grabKeyboardFocus();
    // The FACTORY pack narrowed by "li" leaves LIGHT BOOST and LIMIT, in that order.
    type (*browser().searchField, "li");
    const auto filtered = listedNames();
    ASSERT_EQ (filtered, (std::vector<juce::String> { "LIGHT BOOST", "LIMIT" }));

    // After the window closes and reopens, the new browser must show the same search text, pack
    // and list.
    e.closeEditor();
    e.openEditor();
    click (*header().presetNameButton);

    EXPECT_EQ (listedNames(), filtered);
    EXPECT_EQ (browser().searchField->getText(), "li");
    const int packRow = browser().packList->getSelectedRow();
    ASSERT_GE (packRow, 0);
    EXPECT_EQ (browser().packModel->items[static_cast<std::size_t> (packRow)]->name, "FACTORY");
}
} // namespace
