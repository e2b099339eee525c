#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct PresetEntry;
struct PresetPack;

// What the header bar and the preset browser ask of the editor. The editor implements it; the
// header forwards each user action here and does nothing while it has no delegate. Every call
// arrives on the message thread.
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;

    // A pack or category was chosen in the browser (null for all presets); the row is informational.
    virtual void packSelected (PresetPack* pack, int row) = 0;
    // A row of the filtered preset list was chosen by the user (marking a row reports nothing).
    virtual void presetSelected (int index) = 0;
    // The arrows beside the preset name: step through the filtered list, wrapping at both ends.
    virtual void previousPreset() = 0;
    virtual void nextPreset() = 0;
    // Saves the current parameters under the preset's own name and file categories.
    virtual void saveCurrentPreset (PresetEntry* preset) = 0;
    // Saves the current parameters as a user preset of this name, asking first when that would
    // replace an existing user preset; a failed save is reported to the user.
    virtual void savePreset (juce::String name, std::vector<juce::String> categories) = 0;
    // Removes a user preset's file.
    virtual void deletePreset (PresetEntry* preset) = 0;
    virtual void categoriesSelected (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    // A favourite mark was set or cleared in the browser.
    virtual void favouritesChanged() = 0;
    // Randomises the parameters as one undo step.
    virtual void randomiseParameters() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void presetBrowserOpened() = 0;
};
