// What the editor does for the header's and the preset browser's requests: preset navigation,
// saving and deleting user presets, filters, favourites, randomising, undo and redo.

#include "editor/Editor.h"

#include "controls/HostParameterWrite.h"
#include "core/presets/PresetLocations.h"
#include "core/processor/PluginProcessor.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/design/PluginDesign.h"
#include "editor/header/PluginHeader.h"

void Editor::refreshPresetList()
{
    auto* header = getHeader();
    if (header == nullptr)
        return;

    header->setPresetList (processor->getFilteredPresets());
    if (processor->selectedPreset != nullptr)
        header->showPreset (processor->currentPresetIndex);
}

void Editor::loadAndShow (int index)
{
    if (processor->loadPreset (index, true) && processor->selectedPreset != nullptr)
        if (auto* header = getHeader())
            header->showPreset (index);
}

void Editor::packSelected (PresetPack* pack, int)
{
    processor->selectedCategory = pack;
    refreshPresetList();
}

void Editor::presetSelected (int index)
{
    loadAndShow (index);
}

void Editor::previousPreset()
{
    const int n = (int) processor->getFilteredPresets().size();
    int index = processor->currentPresetIndex - 1;
    if (index < 0 || index >= n)
        index = n - 1;
    processor->currentPresetIndex = index;
    loadAndShow (index);
}

void Editor::nextPreset()
{
    const int n = (int) processor->getFilteredPresets().size();
    int index = processor->currentPresetIndex + 1;
    if ((unsigned int) index >= (unsigned int) n)
        index = 0;
    processor->currentPresetIndex = index;
    loadAndShow (index);
}

void Editor::saveCurrentPreset (PresetEntry* preset)
{
    if (preset == nullptr)
        return;
    savePreset (preset->name, preset->fileCategories);
}

juce::File Editor::getUserPresetFile (const juce::String& name)
{
    // The processor's helper keeps a typed name from leaving the user preset folder ("../x",
    // "a/b", an absolute path) and finds the file an existing user preset of that name came from.
    const auto file = processor->userPresetFile (name);
    if (file == juce::File() || ! PresetLocations::createUserPresetFolder())
        return {};
    return file;
}

void Editor::savePreset (juce::String name, std::vector<juce::String> categories)
{
    const auto file = getUserPresetFile (name);
    if (file != juce::File())
    {
        const auto state = processor->parameterState.copyState(); // flushed and copied under the state's lock
        if (auto xml = processor->presetParser->writePreset (state, processor->kernel->parameterList, categories))
            xml->writeTo (file);
    }

    processor->scanUserPresets();
    auto* header = getHeader();
    if (header != nullptr)
        header->setPresetList (processor->getFilteredPresets());

    if (processor->selectPresetByName (name.toUpperCase(), true) && processor->selectedPreset != nullptr
        && header != nullptr)
        header->showPreset (processor->currentPresetIndex);
}

void Editor::deletePreset (PresetEntry* preset)
{
    if (preset == nullptr)
        return;

    const auto folder = PresetLocations::userPresetFolder();
    if (! folder.isDirectory())
        return;

    const auto file = processor->userPresetFile (preset->name);
    if (file == juce::File() || ! file.existsAsFile() || ! file.isAChildOf (folder))
        return;

    if (! file.deleteFile())
        return;

    processor->scanUserPresets();
    auto* header = getHeader();
    if (header != nullptr)
    {
        header->setPresetList (processor->getFilteredPresets());
        if (auto* browser = header->browser.get())
            browser->refreshLists();
    }
    processor->currentPreset = nullptr;
    processor->selectedPreset = nullptr;
}

void Editor::categoriesSelected (std::vector<juce::String> categories)
{
    processor->categoryFilter = std::move (categories);
    refreshPresetList();
}

void Editor::searchTextChanged (juce::String text)
{
    processor->searchText = std::move (text);
    refreshPresetList();
}

void Editor::favouritesChanged()
{
    refreshPresetList();
    processor->saveFavourites();
}

void Editor::randomiseParameters()
{
    processor->undoManager.beginNewTransaction();

    for (const auto& [parameter, value] : processor->kernel->randomizeParameters())
    {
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
    processor->loadFavourites();
    refreshPresetList();
}
