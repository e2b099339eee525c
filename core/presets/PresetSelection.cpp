/*
 * Selects and loads presets and builds the filtered list the editor shows. getFilteredPresets is
 * the one place that computes the visible list; as a side effect it sets currentPresetIndex to the
 * selected preset's row in that list, and loadPreset, selectedRow and loadAdjacentPreset rely on
 * this. CurrentPreset keeps the entry pointer together with a mutex-guarded copy of its name, so
 * nameOr can read the name from another thread.
 */
#include "core/presets/PresetStore.h"

#include <algorithm>

// Selecting and loading presets, and the lists the editor shows.

PresetStore::CurrentPreset& PresetStore::CurrentPreset::operator= (PresetEntry* loaded)
{
    // Only the name copy is guarded; the pointer is assigned outside the lock.
    entry = loaded;
    const std::lock_guard<std::mutex> guard (lock);
    name = loaded != nullptr ? std::optional<juce::String> (loaded->name) : std::nullopt;
    return *this;
}

juce::String PresetStore::CurrentPreset::nameOr (const juce::String& none) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return name.value_or (none);
}

bool PresetStore::loadPreset (int index, bool fromFilteredList)
{
    if (index < 0)
        return false;

    // The index is looked up in whichever list the caller's row came from, the filtered one or all
    // presets.
    const auto list = fromFilteredList ? getFilteredPresets() : allPresets;
    if (index >= static_cast<int> (list.size()))
        return false;

    auto* entry = list[static_cast<std::size_t> (index)];
    // The selection follows the request even when no load happens below.
    selectedPreset = entry;
    // Asking for the already loaded preset returns false and leaves the state and the modified
    // flags alone.
    if (entry == currentPreset)
        return false;

    // Replaced under the state's own lock; the framework reports every changed parameter to the
    // processor's listener at once, and the load itself does not count as a modification.
    parameterState.replaceState (entry->state.createCopy());
    presetModified = false;
    presetNameDirty = true;

    if (onPresetLoaded)
        onPresetLoaded (entry);
    // Set after the callback, so onPresetLoaded still sees the previous current preset.
    currentPreset = entry;
    getFilteredPresets(); // for its update of currentPresetIndex
    return true;
}

bool PresetStore::selectPresetByName (const juce::String& name, bool load)
{
    const auto key = name.toUpperCase();
    for (std::size_t p = 0; p < allPresets.size(); ++p)
    {
        if (allPresets[p]->name != key)
            continue;

        if (load)
            loadPreset (static_cast<int> (p), false);
        else
        {
            currentPreset = selectedPreset = allPresets[p];
            // Here the index is the position in allPresets, not in the filtered list; the load
            // branch recomputes it from the filtered list instead.
            currentPresetIndex = static_cast<int> (p);
        }
        return true;
    }
    return false;
}

std::vector<PresetEntry*> PresetStore::getFilteredPresets()
{
    // With no category chosen, "ALL" is used, which every entry carries.
    const juce::String category = selectedCategory != nullptr ? selectedCategory->name : juce::String ("ALL");
    const auto search = searchText.toLowerCase();

    std::vector<PresetEntry*> result;
    for (auto* entry : allPresets)
    {
        const auto& cats = entry->categories;
        if (std::find (cats.begin(), cats.end(), category) == cats.end())
            continue;

        // The filter is matched against the categories the file itself lists, and one match is
        // enough.
        if (! categoryFilter.empty())
        {
            const auto& fileCats = entry->fileCategories;
            const bool any = std::any_of (categoryFilter.begin(), categoryFilter.end(),
                                          [&fileCats] (const juce::String& c) {
                                              return std::find (fileCats.begin(), fileCats.end(), c) != fileCats.end();
                                          });
            if (! any)
                continue;
        }

        // Case-insensitive substring match on the name.
        if (search.isNotEmpty() && ! entry->name.toLowerCase().contains (search))
            continue;

        result.push_back (entry);
    }

    const auto found = std::find (result.begin(), result.end(), selectedPreset);
    // -1 when nothing is selected or the selected preset is filtered out.
    currentPresetIndex =
        (selectedPreset == nullptr || found == result.end()) ? -1 : static_cast<int> (found - result.begin());
    return result;
}

void PresetStore::updateCurrentPresetIndex()
{
    if (selectedPreset == nullptr)
        return;

    const auto found = std::find (allPresets.begin(), allPresets.end(), selectedPreset);
    if (found != allPresets.end())
        currentPresetIndex = static_cast<int> (found - allPresets.begin());
}

int PresetStore::selectedRow()
{
    getFilteredPresets();
    return currentPresetIndex;
}

bool PresetStore::loadAdjacentPreset (int step)
{
    const int n = static_cast<int> (getFilteredPresets().size());
    int index = currentPresetIndex + step;
    // Stepping back from the first row, or from -1, wraps to the last row: with n 5, index -1
    // becomes 4.
    if (step < 0 && (index < 0 || index >= n))
        index = n - 1;
    // The unsigned comparison also catches negative indices, so stepping forward from below 0 or
    // past the end wraps to 0; with an empty list loadPreset then returns false.
    if (step > 0 && static_cast<unsigned int> (index) >= static_cast<unsigned int> (n))
        index = 0;
    currentPresetIndex = index;
    return loadPreset (index, true);
}

void PresetStore::clearFilters()
{
    selectedCategory = nullptr;
    categoryFilter.clear();
    searchText.clear();
}

void PresetStore::preparePresetList()
{
    // Sorting and reading the settings file allocate and touch the disk, so this runs where the
    // lists are built rather than in the first audio block.
    std::stable_sort (allPresets.begin(), allPresets.end(), presetLess);
    // Runs after the sort so the index reflects the sorted order.
    updateCurrentPresetIndex();
    loadFavourites();
    presetListChanged = true;
}
