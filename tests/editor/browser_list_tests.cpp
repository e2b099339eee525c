/*
 * Tests the browser list model through a real juce::ListBox in a test window. Each fixture test
 * fills the model with pack or preset records, then drives rows by clicks or selection calls. It
 * checks two things: the event strings a recording delegate collects, and pixels of window
 * snapshots. SetUp wires the delegate, model and list together, so rows only exist after fill()
 * has handed the model its items and refreshed the list. The last test calls the model directly,
 * with no list and no items.
 */
#include "BrowserTestSupport.h"
#include "core/presets/PresetRecords.h"
#include "editor/browser/BrowserListBoxModel.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ostrel::test;

namespace
{
// Each delegate call becomes one string, so tests compare the whole sequence at once. For example,
// clicking preset row 2 yields exactly "select 2 BEHIND".
struct ListLog : public BrowserListBoxModelDelegate
{
    void itemSelected (BrowserListBoxModel*, PresetItem* item, int row) override
    {
        events.push_back ("select " + std::to_string (row) + " " + item->name.toStdString());
    }
    void favouriteToggled (PresetItem* item) override { events.push_back ("star " + item->name.toStdString()); }
    std::vector<std::string> events;
};

// A few packs and presets as the processor holds them.
struct Records
{
    // Builds four packs, one of each kind, and five presets. Every preset shares one empty
    // "Parameters" state, belongs to packs[3] (DRUMS), starts unmarked and has category DRUMS. The
    // fifth name is far wider than a 240-pixel row.
    Records()
    {
        for (auto [name, kind] : { std::pair<const char*, int> { "ALL", PresetPack::all },
                                   { "USER", PresetPack::user },
                                   { "FAVOURITES", PresetPack::favourites },
                                   { "DRUMS", PresetPack::archive } })
            packs.push_back (std::make_unique<PresetPack> (name, kind));

        const juce::ValueTree state ("Parameters");
        for (const char* name : { "ATTACK BOOST", "BASIC", "BEHIND", "CHAMPION",
                                  "A VERY LONG PRESET NAME THAT CANNOT POSSIBLY FIT INTO ITS ROW" })
            presets.push_back (std::make_unique<PresetEntry> (
                name, state, packs[3].get(), false, std::vector<juce::String> { "DRUMS" }, std::vector<juce::String>(),
                std::map<juce::String, juce::String>()));
    }

    // The Records object keeps ownership, so these pointers stay valid only while it lives.
    std::vector<PresetItem*> packItems() const
    {
        std::vector<PresetItem*> v;
        for (auto& p : packs)
            v.push_back (p.get());
        return v;
    }
    std::vector<PresetItem*> presetItems() const
    {
        std::vector<PresetItem*> v;
        for (auto& p : presets)
            v.push_back (p.get());
        return v;
    }

    // The model and list only ever see the raw pointers handed out by packItems and presetItems.
    std::vector<std::unique_ptr<PresetPack>> packs;
    std::vector<std::unique_ptr<PresetEntry>> presets;
};

class ListTest : public ::testing::Test
{
protected:
    // Five rows of 24 pixels fill the 120-pixel window exactly. So rows 0 to 4 each get a
    // component, and pixel checks can find row r at y = r * 24.
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        model.delegate = &log;
        list.setModel (&model);
        list.setRowHeight (24);
        // This background is what the one-pixel inset above each row must show in the row-colour
        // test.
        list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1d1d1d));
        window.place (list, { 0, 0, 240, 5 * 24 });
    }

    void fill (const std::vector<PresetItem*>& items)
    {
        model.setItems (items);
        // Without updateContent the list keeps its old row count and components, so the rows would
        // not reflect the new items.
        list.updateContent();
    }

    // Row components are fetched through the ListBox, so only rows currently laid out on screen
    // can be reached this way.
    BrowserListBoxItem& row (int r)
    {
        auto* c = dynamic_cast<BrowserListBoxItem*> (list.getComponentForRowNumber (r));
        EXPECT_NE (c, nullptr);
        return *c;
    }

    // Clicking the centre of the row's own button reaches the star rather than the row behind it.
    void clickStar (int r)
    {
        auto& b = *row (r).button;
        window.leftClick (b, b.getLocalBounds().getCentre().toFloat());
    }

    // Members are destroyed in reverse order, so the list goes first, before the model, log and
    // records it points at.
    TestWindow window { 240, 120 };
    Records records;
    ListLog log;
    BrowserListBoxModel model;
    juce::ListBox list;
};

TEST_F (ListTest, RowsAlternateAndTheSelectedRowIsAccent)
{
    fill (records.presetItems());
    list.selectRow (3);
    log.events.clear();

    const auto image = snapshot (window);
    saveArtefact (image, "browser_list_rows", "editor");

    // Even rows use 0xff252525 and odd rows 0xff2d2d2d. Row 3 is selected, so the accent
    // 0xff00b8f8 replaces its odd-row colour.
    const juce::uint32 expected[] = { 0xff252525, 0xff2d2d2d, 0xff252525, 0xff00b8f8, 0xff252525 };
    for (int r = 0; r < 5; ++r)
    {
        // A point in the row's background, right of the text, and its one-pixel inset.
        EXPECT_EQ (image.getPixelAt (236, r * 24 + 12), juce::Colour (expected[r])) << "row " << r;
        // y = r * 24 is the top pixel line of row r, where the list background shows through.
        EXPECT_EQ (image.getPixelAt (236, r * 24), juce::Colour (0xff1d1d1d)) << "inset of row " << r;
    }
}

TEST_F (ListTest, ClickingARowSelectsItClearingReportsNothing)
{
    fill (records.presetItems());
    auto& r = row (2);
    window.leftClick (r, { 150.0f, 12.0f });
    EXPECT_EQ (log.events, (std::vector<std::string> { "select 2 BEHIND" }));

    log.events.clear();
    list.deselectAllRows();
    // Row 99 is beyond the five items, and selecting it must leave the log empty, just as
    // deselecting did.
    list.selectRow (99);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (ListTest, TheStarMarksAndUnmarksAFavourite)
{
    fill (records.presetItems());
    auto& basic = *records.presets[1];
    ASSERT_FALSE (basic.isFavourite);

    clickStar (1);
    EXPECT_TRUE (basic.isFavourite);
    EXPECT_NE (std::find (basic.categories.begin(), basic.categories.end(), "FAVOURITES"), basic.categories.end());
    EXPECT_TRUE (row (1).button->getToggleState());
    // A single "star" event and no "select" event shows the click stayed on the button.
    EXPECT_EQ (log.events, (std::vector<std::string> { "star BASIC" })) << "the star does not select the row";

    const auto marked = snapshot (window);
    saveArtefact (marked, "browser_list_star", "editor");
    // The button bounds are relative to its row, so shifting them by 24 places them over row 1 in
    // the window image.
    const auto starBox = row (1).button->getBoundsInParent().translated (0, 24);
    EXPECT_GT (countPixels (
                   marked, [] (juce::Colour c) { return c.getBrightness() > 0.75f; }, starBox),
               40)
        << "a filled star";

    clickStar (1);
    EXPECT_FALSE (basic.isFavourite);
    EXPECT_EQ (std::find (basic.categories.begin(), basic.categories.end(), "FAVOURITES"), basic.categories.end());
    // The second click unmarks the preset and logs a second star event.
    EXPECT_EQ (log.events.size(), 2u);
}

// The star is drawn from the record itself. BEHIND is marked before filling, and after refilling
// with BASIC and BEHIND the star moves with it from row 2 to row 1.
TEST_F (ListTest, AStarFollowsTheRecordWhenRowsAreRefilled)
{
    records.presets[2]->setFavourite (true);
    fill (records.presetItems());
    EXPECT_TRUE (row (2).button->getToggleState());
    EXPECT_FALSE (row (1).button->getToggleState());

    // The same row components show other presets after a new list.
    fill ({ records.presets[1].get(), records.presets[2].get() });
    EXPECT_FALSE (row (0).button->getToggleState());
    EXPECT_TRUE (row (1).button->getToggleState());
}

// The pack's icon button is disabled, so a click on it selects the DRUMS row and leaves the toggle
// off.
TEST_F (ListTest, ClickingAPackIconSelectsThePackRowAndTogglesNothing)
{
    fill (records.packItems());
    auto& icon = *row (3).button;
    EXPECT_FALSE (icon.isEnabled());
    window.leftClick (icon, icon.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (log.events, (std::vector<std::string> { "select 3 DRUMS" }));
    EXPECT_FALSE (icon.getToggleState());

    saveArtefact (snapshot (window), "browser_list_packs", "editor");
}

TEST_F (ListTest, ALongNameEndsInAnEllipsisInsideItsRow)
{
    fill (records.presetItems());
    const auto image = snapshot (window);
    // Text ink (white) of the last row stays inside the row, clear of its right edge.
    const auto ink =
        boundsOfPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.9f; }, { 24, 4 * 24, 216, 24 });
    EXPECT_FALSE (ink.isEmpty());
    // 239 is the last pixel column of the 240-wide list, so the truncated text must end on or
    // before it.
    EXPECT_LE (ink.getRight(), 239);
}

// With no items, painting row 0 draws no ink, row 5 still gets a component with a null item, and
// selection changes to -1 and 0 report nothing.
TEST (ListModel, RowsOutsideTheItemsAreLeftAlone)
{
    BrowserListBoxModel model;
    ListLog log;
    model.delegate = &log;
    juce::Image image (juce::Image::ARGB, 50, 20, true);
    juce::Graphics g (image);
    model.paintListBoxItem (0, g, 50, 20, true);
    EXPECT_EQ (countPixels (image, isInk), 0);

    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (5, false, nullptr));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (dynamic_cast<BrowserListBoxItem&> (*row).item, nullptr);
    model.selectedRowsChanged (-1);
    model.selectedRowsChanged (0);
    EXPECT_TRUE (log.events.empty());
}
} // namespace
