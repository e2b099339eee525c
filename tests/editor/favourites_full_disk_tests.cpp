// Stars clicked in the browser while the disk is full stay shown, in the list and in the
// favourites view, also when the browser is opened again; once there is room, the next click
// stores them all.
#include "BrowserTestSupport.h"
#include "EditorRig.h"
#include "core/FullDisk.h"

#include "core/presets/PresetLocations.h"
#include "core/presets/PresetRecords.h"
#include "core/presets/SettingsFile.h"
#include "editor/browser/PresetBrowser.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
class StarsOnAFullDisk : public ::testing::Test
{
protected:
    PresetBrowser& browser() { return *e.header().browser; }

    void click (juce::Component& c) { e.window->leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    BrowserListBoxItem* presetRow (const juce::String& name)
    {
        auto& model = *browser().presetModel;
        for (int r = 0; r < model.getNumRows(); ++r)
            if (model.items[static_cast<std::size_t> (r)]->name == name)
            {
                browser().presetList->scrollToEnsureRowIsOnscreen (r);
                return dynamic_cast<BrowserListBoxItem*> (browser().presetList->getComponentForRowNumber (r));
            }
        return nullptr;
    }

    void clickStar (const juce::String& name)
    {
        auto* row = presetRow (name);
        ASSERT_NE (row, nullptr) << name;
        click (*row->button);
    }

    std::vector<juce::String> favouritesListed()
    {
        for (auto* pack : e.processor().presets.packs)
            if (pack->name == "FAVOURITES")
                e.editor->packSelected (pack, 0);
        std::vector<juce::String> names;
        for (auto* item : browser().presetModel->items)
            names.push_back (item->name);
        e.editor->packSelected (nullptr, 0);
        return names;
    }

    EditorRig e;
};

TEST_F (StarsOnAFullDisk, StayShownAndAreStoredByTheNextClickWithRoom)
{
    click (*e.header().presetNameButton);
    ASSERT_TRUE (browser().isVisible());
    {
        const FullDisk full (0);
        clickStar ("LIMIT");
        clickStar ("BASIC");
        EXPECT_EQ (favouritesListed(), (std::vector<juce::String> { "BASIC", "LIMIT" }));

        // Opening the browser again rereads the settings file.
        click (*browser().doneButton);
        click (*e.header().presetNameButton);
        deliverPostedMessages();
        EXPECT_EQ (favouritesListed(), (std::vector<juce::String> { "BASIC", "LIMIT" }));
        for (const char* name : { "LIMIT", "BASIC" })
        {
            auto* row = presetRow (name);
            ASSERT_NE (row, nullptr);
            EXPECT_TRUE (row->button->getToggleState()) << name << " shows no star";
        }
    }

    clickStar ("BEHIND");
    SettingsFile::Values values;
    ASSERT_TRUE (SettingsFile::read (PresetLocations::settingsFile (PresetLocations::settingsOptions()), values));
    EXPECT_EQ (values["favorites"], "FACTORY/BASIC\nFACTORY/BEHIND\nFACTORY/LIMIT\n");
}
} // namespace
