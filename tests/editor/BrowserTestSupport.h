/*
 * Records each delegate call from the preset browser and from the plug-in header as one line of
 * text, in call order, so a test can compare the whole sequence of reports with a single expected
 * vector. The joined helper flattens the category lists that several calls carry into one
 * comma-separated string for those lines. Neither log acts on a call; BrowserLog also keeps the
 * last pack pointer it was given.
 */
#pragma once

// Helpers shared by the header, browser and dialog tests: a delegate that writes down what the
// browser reports, and the delivery of the framework's posted messages (text editors report
// changes asynchronously).

#include "editor/PluginHeaderDelegate.h"
#include "editor/browser/PresetBrowserDelegate.h"

#include "support/DrivenTimers.h"

#include <string>
#include <vector>

namespace ostrel::test
{
// Joins the names with commas and no spaces, so { "Bass", "Lead" } gives "Bass,Lead" and an empty
// list gives an empty string. The comma depends on whether s is still empty, so it only ever goes
// between names that came before.
inline std::string joined (const std::vector<juce::String>& names)
{
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "" : ",") + n.toStdString();
    return s;
}

// Every report as one line of text, in order.
struct BrowserLog : public PresetBrowserDelegate
{
    // Keeps the pack pointer as well as the row, so a test can check which item was chosen and not
    // only its position.
    void packSelected (PresetItem* pack, int row) override
    {
        events.push_back ("pack " + std::to_string (row));
        lastPack = pack;
    }
    void presetSelected (int row) override { events.push_back ("preset " + std::to_string (row)); }
    void saveRequested() override { events.push_back ("save"); }
    void saveAsRequested (juce::String name, std::vector<juce::String> categories) override
    {
        events.push_back ("saveAs " + name.toStdString() + " [" + joined (categories) + "]");
    }
    void deleteRequested() override { events.push_back ("delete"); }
    void categoriesSelected (std::vector<juce::String> categories) override
    {
        events.push_back ("categories [" + joined (categories) + "]");
    }
    void searchTextChanged (juce::String text) override { events.push_back ("search " + text.toStdString()); }
    void favouritesChanged() override { events.push_back ("favourites"); }

    // One line per call, in call order, for example "saveAs Init [bass,lead]". Tests compare the
    // whole vector.
    std::vector<std::string> events;
    // Null until the first packSelected call. Each later call overwrites it.
    PresetItem* lastPack = nullptr;
};

// What the header asks of the editor, written down.
struct HeaderLog : public PluginHeaderDelegate
{
    // The pointer arguments of this and the other header calls are dropped, so these lines cannot
    // tell which pack or entry was passed.
    void packSelected (PresetPack*, int row) override { events.push_back ("pack " + std::to_string (row)); }
    void presetSelected (int index) override { events.push_back ("preset " + std::to_string (index)); }
    void previousPreset() override { events.push_back ("previous"); }
    void nextPreset() override { events.push_back ("next"); }
    void saveCurrentPreset (PresetEntry*) override { events.push_back ("saveCurrent"); }
    void savePreset (juce::String name, std::vector<juce::String> categories) override
    {
        events.push_back ("save " + name.toStdString() + " [" + joined (categories) + "]");
    }
    void deletePreset (PresetEntry*) override { events.push_back ("delete"); }
    void categoriesSelected (std::vector<juce::String> categories) override
    {
        events.push_back ("categories [" + joined (categories) + "]");
    }
    void searchTextChanged (juce::String text) override { events.push_back ("search " + text.toStdString()); }
    void favouritesChanged() override { events.push_back ("favourites"); }
    void randomiseParameters() override { events.push_back ("randomise"); }
    void undo() override { events.push_back ("undo"); }
    void redo() override { events.push_back ("redo"); }
    void presetBrowserOpened() override { events.push_back ("opened"); }

    std::vector<std::string> events;
};
} // namespace ostrel::test
