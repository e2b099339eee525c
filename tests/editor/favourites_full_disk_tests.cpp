// Stars clicked in the browser while the disk is full (or the settings file cannot be read) stay
// shown, in the list and in the favourites view, also when the browser is opened again; once there
// is room, the next click stores them all.
#include "BrowserTestSupport.h"
#include "EditorRig.h"
#include "core/FileFaults.h"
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

    // Closes the browser and opens it again, which rereads the settings file.
    void reopenBrowser()
    {
        click (*browser().doneButton);
        deliverPostedMessages();
        EXPECT_FALSE (browser().isVisible());
        click (*e.header().presetNameButton);
        deliverPostedMessages();
        EXPECT_TRUE (browser().isVisible());
    }

    std::vector<juce::String> starsShown (std::initializer_list<const char*> names)
    {
        std::vector<juce::String> starred;
        for (const char* name : names)
            if (auto* row = presetRow (name); row != nullptr && row->button->getToggleState())
                starred.push_back (name);
        return starred;
    }

    // Saves the live parameters as a user preset through SAVE AS..., typed as a person types.
    void saveAs (const juce::String& name)
    {
        click (*browser().saveAsButton);
        auto& field = *browser().saveAsDialog->nameField;
        ASSERT_TRUE (browser().saveAsDialog->isVisible());
        field.selectAll();
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        {
            field.keyPressed (juce::KeyPress (static_cast<int> (*p), juce::ModifierKeys(), *p));
            deliverPostedMessages();
        }
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPostedMessages();
        e.tick();
    }

    // Deletes the selected user preset through DELETE and its confirmation.
    void deleteSelected()
    {
        ASSERT_TRUE (browser().deleteButton->isEnabled());
        click (*browser().deleteButton);
        ASSERT_TRUE (browser().confirmDialog->isVisible());
        click (*browser().confirmDialog->confirmButton);
        deliverPostedMessages();
    }

    static juce::String storedFavourites()
    {
        SettingsFile::Values values;
        EXPECT_TRUE (SettingsFile::read (PresetLocations::settingsFile (PresetLocations::settingsOptions()), values));
        return values["favorites"];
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

namespace
{
// Stars clicked back while nothing can be stored show as the user left them when the browser opens
// again, and are stored so by the next click with room.
TEST_F (StarsOnAFullDisk, AStarTakenOffAgainStaysOff)
{
    click (*e.header().presetNameButton);
    {
        const FullDisk full (0);
        clickStar ("LIMIT");
        clickStar ("BASIC");
        clickStar ("LIMIT");
        reopenBrowser();
        EXPECT_EQ (starsShown ({ "LIMIT", "BASIC" }), (std::vector<juce::String> { "BASIC" }));
        EXPECT_EQ (favouritesListed(), (std::vector<juce::String> { "BASIC" }));
    }

    clickStar ("CHAMPION");
    EXPECT_EQ (storedFavourites(), "FACTORY/BASIC\nFACTORY/CHAMPION\n");
    reopenBrowser();
    EXPECT_EQ (starsShown ({ "LIMIT", "BASIC", "CHAMPION" }), (std::vector<juce::String> { "BASIC", "CHAMPION" }));
}

TEST_F (StarsOnAFullDisk, AStoredStarPutBackStaysOn)
{
    click (*e.header().presetNameButton);
    clickStar ("BASIC");
    ASSERT_EQ (storedFavourites(), "FACTORY/BASIC\n");
    {
        const FullDisk full (0);
        clickStar ("BASIC");
        clickStar ("CHAMPION");
        clickStar ("BASIC");
        reopenBrowser();
        EXPECT_EQ (starsShown ({ "BASIC", "CHAMPION" }), (std::vector<juce::String> { "BASIC", "CHAMPION" }));
    }

    clickStar ("BEHIND");
    EXPECT_EQ (storedFavourites(), "FACTORY/BASIC\nFACTORY/BEHIND\nFACTORY/CHAMPION\n");
}
} // namespace

namespace
{
// While the settings file cannot be read (the host is out of descriptors), a star clicked joins
// those stored instead of taking their place, and the file keeps them all.
TEST_F (StarsOnAFullDisk, AStarClickedWhileTheFileCannotBeReadJoinsTheStoredOnes)
{
    click (*e.header().presetNameButton);
    for (const char* name : { "BASIC", "BEHIND", "CHAMPION", "LEVELER", "LIMIT" })
        clickStar (name);
    const std::vector<juce::String> six { "BASIC", "BEHIND", "CHAMPION", "ENHANCER", "LEVELER", "LIMIT" };
    {
        const ReadFault outOfDescriptors (EMFILE, false);
        clickStar ("ENHANCER");
        EXPECT_EQ (favouritesListed(), six);
        reopenBrowser();
        EXPECT_EQ (favouritesListed(), six);
    }
    EXPECT_EQ (storedFavourites(), "FACTORY/BASIC\nFACTORY/BEHIND\nFACTORY/CHAMPION\nFACTORY/LEVELER\nFACTORY/LIMIT\n");

    clickStar ("SUPERCHARGER");
    EXPECT_EQ (storedFavourites(), "FACTORY/BASIC\nFACTORY/BEHIND\nFACTORY/CHAMPION\nFACTORY/ENHANCER\nFACTORY/"
                                   "LEVELER\nFACTORY/LIMIT\nFACTORY/SUPERCHARGER\n");
}
} // namespace

namespace
{
// A favourite user preset that is deleted takes its star with it: a new preset saved under its
// name is no favourite, also when the disk was full at the delete (the removal is then kept as not
// stored, and stored by the next click with room).
TEST_F (StarsOnAFullDisk, ADeletedFavouriteTakesItsStarWithIt)
{
    click (*e.header().presetNameButton);
    saveAs ("Mine");
    clickStar ("MINE");
    clickStar ("BASIC");
    ASSERT_EQ (storedFavourites(), juce::String ("FACTORY/BASIC\nUSER/MINE\n"));

    deleteSelected();
    EXPECT_EQ (favouritesListed(), (std::vector<juce::String> { "BASIC" }));
    EXPECT_EQ (storedFavourites(), juce::String ("FACTORY/BASIC\n"));
    saveAs ("Mine");
    ASSERT_NE (presetRow ("MINE"), nullptr);
    EXPECT_EQ (starsShown ({ "MINE", "BASIC" }), (std::vector<juce::String> { "BASIC" }));
    EXPECT_EQ (favouritesListed(), (std::vector<juce::String> { "BASIC" }));

    clickStar ("MINE");
    ASSERT_EQ (storedFavourites(), juce::String ("FACTORY/BASIC\nUSER/MINE\n"));
    {
        const FullDisk full (0);
        deleteSelected();
        EXPECT_EQ (favouritesListed(), (std::vector<juce::String> { "BASIC" }));
    }
    saveAs ("Mine");
    reopenBrowser();
    EXPECT_EQ (starsShown ({ "MINE", "BASIC" }), (std::vector<juce::String> { "BASIC" }));
    clickStar ("CHAMPION");
    EXPECT_EQ (storedFavourites(), juce::String ("FACTORY/BASIC\nFACTORY/CHAMPION\n"));
}
} // namespace
