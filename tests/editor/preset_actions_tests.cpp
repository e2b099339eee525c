/*
 * Checks the editor's preset actions against the processor's preset list: stepping next and
 * previous through the filtered list with wrap-around, randomising as one undo step, saving,
 * overwriting and deleting user preset files, filtering by text, category and pack, and keeping
 * favourites. The PresetActions fixture opens an editor through EditorRig and captures the
 * filtered list before any test changes a filter, so that list serves as the full list. Results
 * are read from the processor's preset state and from what the header shows.
 */
#include "EditorRig.h"

#include "core/params/CompressorParameterList.h"
#include "core/presets/PresetLocations.h"
#include "editor/browser/PresetBrowser.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// Reads each parameter of the model list by name from the host state, in list order, so that two
// snapshots compare as plain vectors.
std::vector<float> allValues (PluginProcessor& proc)
{
    std::vector<float> values;
    for (auto* p : proc.kernel->parameterList->params)
        values.push_back (realValue (*proc.parameterState.getParameter (p->name)));
    return values;
}

class PresetActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before any filter is set; the tests use it as the unfiltered list.
        list = proc().presets.getFilteredPresets();
        // The tests index into the list, so with fewer than three presets each test ends at setup.
        ASSERT_GE (list.size(), 3u);
    }

    PluginProcessor& proc() { return e.processor(); }
    // The name the header currently shows.
    juce::String shown() { return e.header().shownName; }

    EditorRig e;
    std::vector<PresetEntry*> list;
};

TEST_F (PresetActions, NextAndPreviousWrapAround)
{
    // With n presets, next from the last index wraps to 0 and previous from 0 wraps to n - 1; the
    // header follows each step.
    const int n = static_cast<int> (list.size());
    e.editor->presetSelected (n - 1);
    EXPECT_EQ (proc().presets.currentPreset, list.back());
    EXPECT_EQ (shown(), list.back()->name);

    e.editor->nextPreset();
    EXPECT_EQ (proc().presets.currentPreset, list.front());
    EXPECT_EQ (proc().presets.currentPresetIndex, 0);
    EXPECT_EQ (shown(), list.front()->name);

    e.editor->nextPreset();
    EXPECT_EQ (proc().presets.currentPreset, list[1]);

    e.editor->previousPreset();
    // The first previous goes from index 1 to 0, and the second wraps to the end.
    e.editor->previousPreset();
    EXPECT_EQ (proc().presets.currentPreset, list.back());
    EXPECT_EQ (proc().presets.currentPresetIndex, n - 1);
    EXPECT_EQ (shown(), list.back()->name);
}

TEST_F (PresetActions, WithTheSelectedPresetOutsideTheListNextTakesTheFirstAndPreviousTheLast)
{
    e.editor->presetSelected (2);
    auto* outside = list[2];
    // A search that leaves the selected preset out of the list.
    const auto search = list[0]->name.substring (0, 3);
    // The first three characters of the first preset's name; the assert below checks that the
    // selected third preset falls out of the list.
    e.editor->searchTextChanged (search);
    auto filtered = proc().presets.getFilteredPresets();
    ASSERT_EQ (std::find (filtered.begin(), filtered.end(), outside), filtered.end());
    ASSERT_FALSE (filtered.empty());
    // -1 marks a current preset that is not in the filtered list.
    EXPECT_EQ (proc().presets.currentPresetIndex, -1);
    EXPECT_EQ (e.header().presetList, filtered); // the header got the new list

    // From outside the list, next starts at the front.
    e.editor->nextPreset();
    EXPECT_EQ (proc().presets.currentPreset, filtered.front());

    e.editor->presetSelected (0);
    // Setting selectedPreset directly puts the selection outside the list again without loading
    // anything, so previous takes the back.
    proc().presets.selectedPreset = outside;
    e.editor->previousPreset();
    EXPECT_EQ (proc().presets.currentPreset, filtered.back());
}

TEST_F (PresetActions, NextInAOneRowListWithThatPresetLoadedChangesNothing)
{
    const auto name = list[1]->name;
    e.editor->searchTextChanged (name);
    auto filtered = proc().presets.getFilteredPresets();
    ASSERT_EQ (filtered.size(), 1u);
    e.editor->presetSelected (0);
    ASSERT_EQ (proc().presets.currentPreset, filtered[0]);
    // The modified flag is cleared first, so any reload or change by next or previous would show
    // up.
    proc().presets.presetModified = false;

    e.editor->nextPreset();
    e.editor->previousPreset();
    EXPECT_EQ (proc().presets.currentPreset, filtered[0]);
    EXPECT_FALSE (proc().presets.presetModified.load());

    // An empty list loads nothing.
    e.editor->searchTextChanged ("no preset is called this");
    e.editor->nextPreset();
    e.editor->previousPreset();
    // With nothing to load, the current preset stays the one loaded before.
    EXPECT_EQ (proc().presets.currentPreset, filtered[0]);
}

TEST_F (PresetActions, RandomiseIsOneUndoStepThroughTheHostParameters)
{
    auto* threshold = proc().parameterState.getParameter ("Threshold");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-30.0f));
    e.flushState();
    const auto afterEdit = allValues (proc());

    struct HostChanges : juce::AudioProcessorListener
    {
        // Counts each parameter change the processor reports; a positive count shows that
        // randomising went through the host parameters.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int count = 0;
    } host;
    // The listener is attached only around the randomise call, so the earlier threshold edit is
    // not counted.
    proc().addListener (&host);
    e.editor->randomiseParameters();
    proc().removeListener (&host);
    e.flushState();
    const auto randomised = allValues (proc());
    EXPECT_NE (randomised, afterEdit);
    EXPECT_GT (host.count, 0);

    // Sidechain, listen and both gains are never randomised.
    for (const char* fixed : { "Sidechain", "SourceListen", "SourceGain", "OutputGain" })
    {
        auto* p = proc().parameterState.getParameter (fixed);
        auto* model = proc().kernel->parameterList->findByName (fixed);
        // Each of these fixed parameters still holds its model default.
        EXPECT_FLOAT_EQ (realValue (*p), model->defaultValue) << fixed;
    }

    // One undo restores every value, so randomising made a single step.
    e.editor->undo();
    e.flushState();
    EXPECT_EQ (allValues (proc()), afterEdit);

    e.editor->undo(); // further back: the threshold edit
    e.flushState();
    EXPECT_NE (realValue (*threshold), -30.0f);

    // Two redos replay the threshold edit and then the randomise.
    e.editor->redo();
    e.editor->redo();
    e.flushState();
    EXPECT_EQ (allValues (proc()), randomised);

    // The timer enables the header's undo and redo buttons after the history.
    e.editor->timerCallback();
    EXPECT_TRUE (e.header().undoButton->isEnabled());
    // At the end of the history there is nothing left to redo.
    EXPECT_FALSE (e.header().redoButton->isEnabled());
}

TEST (EditorUndo, NothingToUndoOrRedoDoesNothing)
{
    EditorRig e;
    // With an empty history, undo and redo have nothing to act on.
    e.processor().undoManager.clearUndoHistory();
    const auto before = allValues (e.processor());
    e.editor->undo();
    e.editor->redo();
    EXPECT_EQ (allValues (e.processor()), before);
    e.editor->timerCallback();
    EXPECT_FALSE (e.header().undoButton->isEnabled());
    EXPECT_FALSE (e.header().redoButton->isEnabled());
}

TEST_F (PresetActions, SaveWritesTheUserFileThenLoadsAndShowsIt)
{
    auto* threshold = proc().parameterState.getParameter ("Threshold");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-17.0f));

    const auto folder = PresetLocations::userPresetFolder();
    // Removing the folder's parent means the save has to create the folders itself.
    folder.getParentDirectory().deleteRecursively();
    e.editor->savePreset ("My Sound", { "drums" });

    // The file name is the typed name as given, plus the .zelvk extension.
    const auto file = folder.getChildFile ("My Sound.zelvk");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // The file is XML text with CRLF line breaks and holds the category "drums".
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_TRUE (text.contains ("drums"));

    ASSERT_NE (proc().presets.currentPreset, nullptr);
    // The list shows the name upper-cased, and the saved preset becomes both current and selected.
    EXPECT_EQ (proc().presets.currentPreset->name, "MY SOUND");
    EXPECT_EQ (proc().presets.selectedPreset, proc().presets.currentPreset);
    EXPECT_EQ (shown(), "MY SOUND");
    // Saving leaves the parameter values as they were.
    EXPECT_FLOAT_EQ (realValue (*threshold), -17.0f);

    // Saving again under the same name overwrites the file; no second preset appears.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-23.0f));
    e.editor->saveCurrentPreset (proc().presets.currentPreset);
    // One file stays in the folder and one entry carries the name, with the new value written in.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.zelvk").size(), 1);
    int named = 0;
    for (auto* entry : proc().presets.allPresets)
        named += entry->name == "MY SOUND" ? 1 : 0;
    EXPECT_EQ (named, 1);
    EXPECT_TRUE (file.loadFileAsString().contains ("-23"));
}

TEST_F (PresetActions, TypedNamesNeverLeaveThePresetFolder)
{
    const auto folder = PresetLocations::userPresetFolder();
    // Two levels above the folder. Every preset file found anywhere below it must sit directly in
    // the folder.
    const auto documents = folder.getParentDirectory().getParentDirectory();

    // Names with parent references, separators of either kind and an absolute path.
    for (const juce::String name : { "../../escaped", "sub/dir/name", "/tmp/absolute", "..", "a\\b" })
    {
        SCOPED_TRACE (name);
        e.editor->savePreset (name, {});
        for (const auto& f : documents.findChildFiles (juce::File::findFiles, true, "*.zelvk"))
            EXPECT_EQ (f.getParentDirectory(), folder) << f.getFullPathName();
        EXPECT_FALSE (juce::File ("/tmp/absolute.zelvk").exists());
    }
    // No subfolders were created along the way.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findDirectories, true).isEmpty());
}

TEST_F (PresetActions, DeleteRemovesTheFileAndClearsTheSelection)
{
    e.editor->savePreset ("Gone Soon", {});
    PresetEntry* saved = proc().presets.currentPreset;
    ASSERT_NE (saved, nullptr);
    const auto file = PresetLocations::userPresetFolder().getChildFile ("Gone Soon.zelvk");
    ASSERT_TRUE (file.existsAsFile());
    const auto shownBefore = shown();

    // Deleting removes the file and the entry and clears both the current and the selected preset.
    e.editor->deletePreset (saved);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (proc().presets.currentPreset, nullptr);
    EXPECT_EQ (proc().presets.selectedPreset, nullptr);
    for (auto* entry : proc().presets.allPresets)
        EXPECT_NE (entry->name, "GONE SOON");
    for (auto* entry : e.header().presetList)
        EXPECT_NE (entry->name, "GONE SOON");
    EXPECT_EQ (shown(), shownBefore); // the header keeps the name until the next load
}

TEST_F (PresetActions, DeletingAPresetWhoseFileIsGoneChangesNothing)
{
    e.editor->savePreset ("Vanishing", {});
    PresetEntry* saved = proc().presets.currentPreset;
    ASSERT_NE (saved, nullptr);
    // The file is removed behind the editor's back, so the delete finds nothing to remove.
    PresetLocations::userPresetFolder().getChildFile ("Vanishing.zelvk").deleteFile();
    const auto before = proc().presets.allPresets;

    e.editor->deletePreset (saved);
    // A failed delete keeps the current preset and the list unchanged.
    EXPECT_EQ (proc().presets.currentPreset, saved);
    EXPECT_EQ (proc().presets.allPresets, before);

    // No user folder at all: nothing happens either.
    PresetLocations::userPresetFolder().getParentDirectory().deleteRecursively();
    e.editor->deletePreset (saved);
    EXPECT_EQ (proc().presets.currentPreset, saved);
}

TEST_F (PresetActions, FiltersRefreshTheHeaderAndKeepTheSelectedRow)
{
    e.editor->presetSelected (3);
    auto* selected = proc().presets.selectedPreset;
    ASSERT_NE (selected, nullptr);

    // A lower-case slice of the selected name (characters 1 to 3) still matches it, and
    // currentPresetIndex then points at it within the filtered list.
    e.editor->searchTextChanged (selected->name.substring (1, 4).toLowerCase());
    auto filtered = proc().presets.getFilteredPresets();
    EXPECT_EQ (e.header().presetList, filtered);
    EXPECT_EQ (filtered[static_cast<std::size_t> (proc().presets.currentPresetIndex)], selected);

    e.editor->searchTextChanged ({});
    // An unknown category empties the list and is stored as the filter; an empty selection removes
    // the category filter again.
    e.editor->categoriesSelected ({ "no such category" });
    EXPECT_TRUE (e.header().presetList.empty());
    EXPECT_EQ (proc().presets.categoryFilter, std::vector<juce::String> ({ "no such category" }));
    e.editor->categoriesSelected ({});
    EXPECT_EQ (e.header().presetList.size(), list.size());

    // A pack restricts the list to its presets; null brings all back.
    ASSERT_FALSE (proc().presets.packs.empty());
    // Choosing the user pack records it as the selected category, and the header then shows only
    // that pack's presets.
    e.editor->packSelected (proc().presets.userPack, 0);
    EXPECT_EQ (proc().presets.selectedCategory, proc().presets.userPack);
    EXPECT_EQ (e.header().presetList, proc().presets.getFilteredPresets());
    e.editor->packSelected (nullptr, 0);
    EXPECT_EQ (e.header().presetList.size(), list.size());
}

TEST_F (PresetActions, FavouritesAreSavedAndReadBackWhenTheBrowserOpens)
{
    // The flag is saved and then cleared in memory, so only reading it back when the browser opens
    // can set it again.
    list[1]->setFavourite (true);
    e.editor->favouritesChanged();
    list[1]->setFavourite (false);
    e.editor->presetBrowserOpened();
    EXPECT_TRUE (list[1]->isFavourite);
}
} // namespace
