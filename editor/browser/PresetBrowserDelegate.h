#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct PresetItem;

// What the preset browser reports about the user's actions. The header implements it and forwards
// each report to the editor; the browser does nothing further while it has no delegate.
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;

    // A row of the pack list was chosen; the item is that row's pack.
    virtual void packSelected (PresetItem* pack, int row) = 0;
    // A row of the preset list was chosen.
    virtual void presetSelected (int row) = 0;
    // The overwrite confirmation was accepted.
    virtual void saveRequested() = 0;
    // The save-as dialog was confirmed with a name and the chosen categories (lower case).
    virtual void saveAsRequested (juce::String name, std::vector<juce::String> categories) = 0;
    // The delete confirmation was accepted.
    virtual void deleteRequested() = 0;
    // The category buttons changed; the names switched on, in lower case.
    virtual void categoriesSelected (std::vector<juce::String> categories) = 0;
    // The search text changed; the whole current text.
    virtual void searchTextChanged (juce::String text) = 0;
    // A preset's favourite star was toggled.
    virtual void favouritesChanged() = 0;
};
