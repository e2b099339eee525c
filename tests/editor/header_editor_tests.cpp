// The header and the preset browser in the real editor window, used as a person uses them: with
// the mouse and the keyboard, reading what the window shows.

#include "browser_TestSupport.h"
#include "editor_EditorRig.h"

#include "core/presets/PresetLocations.h"
#include "core/presets/PresetRecords.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/overlays/AboutOverlay.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
class HeaderInEditor : public ::testing::Test
{
protected:
    PluginHeader& header() { return e.header(); }
    PresetBrowser& browser() { return *header().browser; }
    juce::String shownText() { return header().presetNameButton->getButtonText(); }

    void click (juce::Component& c) { e.window->leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    // The editor's timer applies what changed in the processor.
    void tick() { pumpMessages (60); }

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

    std::vector<juce::String> listedNames()
    {
        std::vector<juce::String> names;
        for (auto* item : browser().presetModel->items)
            names.push_back (item->name);
        return names;
    }

    void type (juce::TextEditor& field, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            field.keyPressed (juce::KeyPress (static_cast<int> (*p), juce::ModifierKeys(), *p));
            pumpMessages (5);
        }
    }

    void pressReturn (juce::TextEditor& field)
    {
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (20);
    }

    EditorRig e;
};
} // namespace

TEST_F (HeaderInEditor, ArrowsStepThroughThePresetsAndTheNameShowsChanges)
{
    tick();
    EXPECT_EQ (shownText(), "DEFAULT");

    click (*header().nextButton);
    tick();
    EXPECT_EQ (shownText(), "ATTACK BOOST");

    click (*header().previousButton);
    click (*header().previousButton);
    tick();
    EXPECT_EQ (shownText(), "THE BIG WALL") << "previous from the first row wraps to the last";

    // Turning a knob marks the preset modified.
    auto* threshold = e.processor().parameterState.getParameter ("Threshold");
    threshold->setValueNotifyingHost (0.2f);
    tick();
    EXPECT_EQ (shownText(), "*THE BIG WALL");

    click (*header().nextButton);
    tick();
    EXPECT_EQ (shownText(), "DEFAULT") << "loading clears the mark";
}

TEST_F (HeaderInEditor, PickingARowInTheBrowserLoadsIt)
{
    click (*header().presetNameButton);
    ASSERT_TRUE (browser().isShowing());
    EXPECT_GE (browser().presetModel->getNumRows(), 19);

    clickPresetRow ("LEVELER");
    tick();
    EXPECT_EQ (shownText(), "LEVELER");
    ASSERT_NE (e.processor().currentPreset, nullptr);
    EXPECT_EQ (e.processor().currentPreset->name, "LEVELER");

    saveArtefact (snapshot (*e.window), "editor_with_browser", "editor");

    click (*browser().doneButton);
    EXPECT_FALSE (browser().isVisible());
}

TEST_F (HeaderInEditor, SearchAndFavouritesFilterTheList)
{
    click (*header().presetNameButton);
    browser().searchField->grabKeyboardFocus();
    type (*browser().searchField, "big");
    EXPECT_EQ (listedNames(), std::vector<juce::String> { "THE BIG WALL" });

    browser().searchField->selectAll();
    browser().searchField->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    pumpMessages (20);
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
    const auto folder = PresetLocations::userPresetFolder();
    click (*header().presetNameButton);
    click (*browser().saveAsButton);
    auto& dialog = *browser().saveAsDialog;
    ASSERT_TRUE (dialog.isVisible());

    dialog.nameField->selectAll();
    type (*dialog.nameField, "../x");
    pressReturn (*dialog.nameField);
    tick();

    // Everything written lies inside the preset folder, under the name the person saw.
    EXPECT_TRUE (folder.getChildFile (".._x.zelvk").existsAsFile());
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("x.zelvk").exists());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true).size(), 1);
    EXPECT_EQ (shownText(), ".._X");
    ASSERT_NE (e.processor().currentPreset, nullptr);
    EXPECT_TRUE (e.processor().currentPreset->isUser);
    EXPECT_TRUE (browser().deleteButton->isEnabled());
    EXPECT_TRUE (browser().saveButton->isEnabled());

    // Overwrite asks first.
    click (*browser().saveButton);
    ASSERT_TRUE (browser().confirmDialog->isVisible());
    click (*browser().confirmDialog->confirmButton);
    EXPECT_TRUE (folder.getChildFile (".._x.zelvk").existsAsFile());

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
