// What the editor does for the header's and the preset browser's requests: it hands preset
// choices, saves, deletes, filters and favourites to the processor's preset store and shows the
// outcome; randomising, undo and redo work on the parameters directly.

#include "editor/Editor.h"

#include "controls/HostParameterWrite.h"
#include "core/processor/PluginProcessor.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/design/PluginDesign.h"
#include "editor/header/PluginHeader.h"

// The list goes to the header before the row is marked, so the mark is looked up in the list the
// header now holds; without a header nothing is sent and nothing is marked.
void Editor::refreshPresetList()
{
    auto* header = getHeader();
    if (header == nullptr)
        return;

    header->setPresetList (processor->presets.getFilteredPresets());
    showSelectedPreset();
}

void Editor::showSelectedPreset()
{
    // Marks the selected preset's row of the list the browser shows; marking never loads.
    if (auto* header = getHeader())
        header->showPreset (processor->presets.selectedRow());
}

void Editor::packSelected (PresetPack* pack, int)
{
    // The pack becomes the store's filter before the list is rebuilt, so getFilteredPresets
    // already applies it; the row number is ignored.
    processor->presets.selectedCategory = pack;
    refreshPresetList();
}

void Editor::presetSelected (int index)
{
    // Only a load that succeeds moves the marked row; a failed load leaves the browser on the
    // preset it showed before.
    if (processor->presets.loadPreset (index, true))
        showSelectedPreset();
}

void Editor::previousPreset()
{
    if (processor->presets.loadAdjacentPreset (-1))
        showSelectedPreset();
}

void Editor::nextPreset()
{
    if (processor->presets.loadAdjacentPreset (1))
        showSelectedPreset();
}

// This writes at once, without the overwrite check savePreset makes; a null preset saves nothing.
void Editor::saveCurrentPreset (PresetEntry* preset)
{
    // The SAVE button has asked its own question already.
    if (preset != nullptr)
        writePreset (preset->name, preset->fileCategories);
}

void Editor::savePreset (juce::String name, std::vector<juce::String> categories)
{
    auto* header = getHeader();
    auto* browser = header != nullptr ? header->browser.get() : nullptr;
    // The question is asked only when there is a browser to show it and the store says the name is
    // taken. With no browser, the save goes ahead without asking. The lambda copies the name and
    // categories because it runs later, when the user confirms.
    if (browser != nullptr && processor->presets.wouldOverwrite (name))
    {
        browser->confirmOverwrite ([this, name, categories] { writePreset (name, categories); });
        return;
    }
    writePreset (name, categories);
}

void Editor::writePreset (const juce::String& name, const std::vector<juce::String>& categories)
{
    // The save runs even when the header is gone; only the feedback needs the header. On failure
    // the list is left as it was, and the store's reason is added after the fixed message.
    const auto result = processor->presets.savePreset (name, categories);
    auto* header = getHeader();
    if (header == nullptr)
        return;

    if (! result.saved)
    {
        if (auto* browser = header->browser.get())
            browser->showProblem ("The preset could not be saved. " + result.problem);
        return;
    }

    // After a save, the list is rebuilt so that a new preset appears in it. The browser's lists
    // are refreshed, and only then is the selected row marked.
    header->setPresetList (processor->presets.getFilteredPresets());
    if (auto* browser = header->browser.get())
        browser->refreshLists();
    showSelectedPreset();
}

void Editor::deletePreset (PresetEntry* preset)
{
    // A failed delete changes nothing on screen. A successful one rebuilds the lists but marks no
    // row.
    if (! processor->presets.deletePreset (preset))
        return;

    if (auto* header = getHeader())
    {
        header->setPresetList (processor->presets.getFilteredPresets());
        if (auto* browser = header->browser.get())
            browser->refreshLists();
    }
}

void Editor::categoriesSelected (std::vector<juce::String> categories)
{
    // Each filter is stored before refreshPresetList, so the rebuilt list already applies it.
    processor->presets.categoryFilter = std::move (categories);
    refreshPresetList();
}

void Editor::searchTextChanged (juce::String text)
{
    processor->presets.searchText = std::move (text);
    refreshPresetList();
}

void Editor::favouritesChanged()
{
    processor->presets.saveFavourites();
    refreshPresetList();
}

void Editor::randomiseParameters()
{
    // One transaction is opened before any write, so that all the random values undo together.
    processor->undoManager.beginNewTransaction();

    for (const auto& [parameter, value] : processor->kernel->randomizeParameters())
    {
        // A value is skipped when its parameter is null, unknown to the host state, or already at
        // that value, so no host notification is sent for it. The other values are snapped to a
        // legal value and then converted to 0..1, because setValueNotifyingHost takes a normalised
        // value.
        auto* hostParameter = parameter != nullptr ? processor->parameterState.getParameter (parameter->name) : nullptr;
        if (hostParameter == nullptr)
            continue;
        if (HostParameterWrite::realValue (*hostParameter) == value)
            continue;
        const auto& range = hostParameter->getNormalisableRange();
        hostParameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

void Editor::undo()
{
    if (processor->undoManager.canUndo())
        processor->undoManager.undo();
}

void Editor::redo()
{
    if (processor->undoManager.canRedo())
        processor->undoManager.redo();
}

void Editor::presetBrowserOpened()
{
    // Favourites are loaded again each time the browser opens, before the list is rebuilt.
    processor->presets.loadFavourites();
    refreshPresetList();
}
