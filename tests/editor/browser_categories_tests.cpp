/*
 * Tests the categories selector. They check the upper-case button captions and the lower-case
 * names it reports to its delegate in click order. They also check that selecting from outside is
 * silent and that a second setCategories call appends buttons. The rest cover how buttons are
 * placed in centred rows or in a single row. The fixture places the selector in a headless test
 * window, so clicks pass through the framework's mouse dispatch. The layout tests build their own
 * selector and only set its bounds.
 */
#include "BrowserTestSupport.h"
#include "editor/browser/CategoriesSelector.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
struct CategoriesLog : public CategoriesSelectorDelegate
{
    // Each report becomes one comma-joined string, so a test checks the whole history of
    // selections at once.
    void categoriesChanged (std::vector<juce::String> categories) override { reports.push_back (joined (categories)); }
    std::vector<std::string> reports;
};

class CategoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selector.delegate = &log;
        selector.setCategories ({ "Bass", "Lead" });
        window.place (selector, { 0, 0, 285, 60 });
    }

    void click (int i)
    {
        // Clicks at the button's centre, so the hit lands on the button and not on the space
        // between buttons.
        auto& b = *selector.buttons[static_cast<std::size_t> (i)];
        window.leftClick (b, b.getLocalBounds().getCentre().toFloat());
    }

    TestWindow window { 300, 80 };
    // Declared before selector, so the log is destroyed after the selector that points at it.
    CategoriesLog log;
    CategoriesSelector selector;
};

TEST_F (CategoriesTest, ButtonsReadTheNamesInCapitalsAndReportLowerCaseInClickOrder)
{
    ASSERT_EQ (selector.buttons.size(), 2u);
    EXPECT_EQ (selector.buttons[0]->getButtonText(), "BASS");
    EXPECT_EQ (selector.buttons[1]->getButtonText(), "LEAD");

    click (1);
    click (0);
    click (1);
    // Lead, Bass, Lead gives "lead", then "lead,bass", then "bass". A newly switched-on name goes
    // to the end, and a switched-off name is dropped.
    EXPECT_EQ (log.reports, (std::vector<std::string> { "lead", "lead,bass", "bass" }));
    EXPECT_TRUE (selector.buttons[0]->getToggleState());
    EXPECT_FALSE (selector.buttons[1]->getToggleState());
}

TEST_F (CategoriesTest, SelectingFromOutsideSwitchesButtonsSilentlyAndKeepsUnknownNames)
{
    click (0);
    log.reports.clear();

    // No report is expected here. "pads" has no button but stays in the selection.
    selector.selectCategories ({ "lead", "pads" });
    EXPECT_TRUE (log.reports.empty());
    EXPECT_FALSE (selector.buttons[0]->getToggleState());
    EXPECT_TRUE (selector.buttons[1]->getToggleState());

    // A name without a button is still part of the selection and is reported with later changes.
    click (0);
    EXPECT_EQ (log.reports, (std::vector<std::string> { "lead,pads,bass" }));
}

TEST_F (CategoriesTest, AddingCategoriesAgainAppendsButtons)
{
    // A second call keeps BASS and LEAD and adds DRUMS after them.
    selector.setCategories ({ "Drums" });
    ASSERT_EQ (selector.buttons.size(), 3u);
    EXPECT_EQ (selector.buttons[2]->getButtonText(), "DRUMS");
}

TEST (CategoriesLayout, RowsAreCentredAndBreakBeforeTheWidthIsReached)
{
    // Three names of nine characters in 285 pixels: each button 10 / 9.5 x 285 / 3 = 100 wide, so
    // two fit in the first row and the third starts a second, centred row.
    CategoriesSelector selector;
    selector.setCategories ({ "Ambient01", "Ambient02", "Ambient03" });
    selector.setBounds (0, 0, 285, 60);
    // The first row is 200 wide, so it starts at (285 - 200) / 2 = 42.5, which rounds down to 42.
    // The lone third button starts at (285 - 100) / 2 = 92.
    EXPECT_EQ (selector.buttons[0]->getBounds(), juce::Rectangle<int> (42, 0, 100, 30));
    EXPECT_EQ (selector.buttons[1]->getBounds(), juce::Rectangle<int> (142, 0, 100, 30));
    EXPECT_EQ (selector.buttons[2]->getBounds(), juce::Rectangle<int> (92, 30, 100, 30));
}

TEST (CategoriesLayout, SingleRowSharesTheWidthByTextLength)
{
    CategoriesSelector selector;
    selector.singleRow = true;
    selector.setCategories ({ "Pad", "Drums" });
    selector.setBounds (0, 0, 200, 20);
    // The figures match length plus one as each name's weight: Pad 4 and Drums 6 of 10, so 200
    // gives 80 and 120.
    EXPECT_EQ (selector.buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 80, 20));
    EXPECT_EQ (selector.buttons[1]->getBounds(), juce::Rectangle<int> (80, 0, 120, 20));
}

TEST (CategoriesLayout, ANameWiderThanTheSelectorGetsARowOfItsOwn)
{
    CategoriesSelector selector;
    selector.setCategories ({ "An extraordinarily long category name" });
    selector.setBounds (0, 0, 100, 60);
    // The over-wide button closes the still empty first row; it lands in the second of two rows.
    EXPECT_EQ (selector.buttons[0]->getY(), 30);
    // Two rows share the 60-pixel height, so the empty first row still takes 30.
    EXPECT_EQ (selector.buttons[0]->getHeight(), 30);
}

TEST (CategoriesLayout, NoCategoriesPlaceNothing)
{
    CategoriesSelector selector;
    selector.setBounds (0, 0, 100, 40);
    // With no names, no buttons exist, and setBounds adds no children.
    EXPECT_EQ (selector.getNumChildComponents(), 0);
}
} // namespace
