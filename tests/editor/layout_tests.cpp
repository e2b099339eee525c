/*
 * Checks how the editor's layout splits pages, sections and cells by weight, how a section names
 * itself and swaps alternate controls, how the page selector lays out and reports clicks, and how
 * a design's enable and visibility rules reach the controls. The compressor's own design is
 * reached through EditorRig. Two small designs defined here, one with two pages and rules and one
 * with a labelled dropdown, drive an Editor over a TestProcessorRig. Rules are applied on the
 * editor's timer tick, so tests that change a host parameter call timerCallback before checking
 * the controls.
 */
#include "EditorRig.h"

#include "controls/ContainerBuilder.h"
#include "controls/library/LibraryContainerBuilder.h"
#include "controls/library/more/dropdown/DropdownListContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "core/params/CompressorParameterList.h"
#include "editor/design/CompressorDesign.h"
#include "editor/layout/Page.h"
#include "editor/layout/PageSelector.h"
#include "editor/layout/Section.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ostrel::test;

namespace
{
// What a section computes for its cells: the unit width and height of its content.
struct Units
{
    // unitW and unitH are the pixel size of one grid unit; x0 and y0 are the grid's top-left
    // corner, which lies below the section's title strip.
    float unitW, unitH, x0, y0;
};

// Mirrors the section's own arithmetic: the content width is split into widthUnits columns, and
// the content height less titleHeight into heightUnits rows. For example, content of 150 by 250 at
// (0, 0) with a title of 25 over a 3 by 3 grid gives units of 50 by 75 and a grid origin of (0,
// 25).
Units unitsOf (const Section& s, float widthUnits, float heightUnits)
{
    return { static_cast<float> (s.content.getWidth()) / widthUnits,
             (static_cast<float> (s.content.getHeight()) - s.titleHeight) / heightUnits,
             static_cast<float> (s.content.getX()), static_cast<float> (s.content.getY()) + s.titleHeight };
}
} // namespace

// The expected bounds imply row weights of 3, 9 and 2, summing to the page's 14: at 700 pixels one
// weight unit is 50 pixels, so the sections take 150, 450 and 100 side by side. With a total
// height of 1, each spans the full 250.
TEST (Layout, TheEffectPageSharesItsWidthThreeNineTwo)
{
    EditorRig e;
    auto* design = dynamic_cast<CompressorDesign*> (e.editor->design.get());
    auto& page = *design->effectPage;
    EXPECT_EQ (page.name, "EFFECT");
    EXPECT_FLOAT_EQ (page.maxRowWidth, 14.0f);
    EXPECT_FLOAT_EQ (page.totalHeight, 1.0f);

    page.setSize (700, 250);
    EXPECT_EQ (design->sourceSection->getBounds(), juce::Rectangle<int> (0, 0, 150, 250));
    EXPECT_EQ (design->compressorSection->getBounds(), juce::Rectangle<int> (150, 0, 450, 250));
    EXPECT_EQ (design->outputSection->getBounds(), juce::Rectangle<int> (600, 0, 100, 250));
}

TEST (Layout, SourceAndCompressorCellsFollowTheirWeights)
{
    EditorRig e;
    auto* design = dynamic_cast<CompressorDesign*> (e.editor->design.get());

    const auto& source = *design->sourceSection;
    // The source section's grid is 3 units wide and 3 high.
    const auto u = unitsOf (source, 3.0f, 3.0f);
    // The low-pass control fills the top two rows across all three columns. Expected sizes follow
    // the layout's rule of scaled units plus one pixel, truncated, so with a unitW of 40 a 3-unit
    // width is 121.
    EXPECT_EQ (e.control (CompressorParam::LowPassFilterFrequency)->getBounds(),
               juce::Rectangle<int> (static_cast<int> (u.x0), static_cast<int> (u.y0),
                                     static_cast<int> (3.0f * u.unitW + 1.0f), static_cast<int> (2.0f * u.unitH + 1.0f))
                   .withX (source.content.getX()));
    // The third grid row starts after two unit heights. The three bottom controls must share it
    // and run left to right in the listed order; starting previousX at -1 lets the first pass even
    // at x 0.
    const int bottomRow = static_cast<int> (u.y0 + 2.0f * u.unitH);
    int previousX = -1;
    for (const int index : { CompressorParam::Sidechain, CompressorParam::SourceGain, CompressorParam::SourceListen })
    {
        EXPECT_EQ (e.control (index)->getY(), bottomRow);
        EXPECT_GT (e.control (index)->getX(), previousX);
        previousX = e.control (index)->getX();
    }

    const auto& compressor = *design->compressorSection;
    // The compressor grid is 8.6 units wide and 3 high. The view sits after a 3-unit column, is 4
    // units wide and 2.35 rows tall, and the knee fills the remaining 0.65 rows below it (2.35 +
    // 0.65 = 3).
    const auto c = unitsOf (compressor, 8.6f, 3.0f);
    auto* view = e.control (CompressorParam::CompressorView);
    auto* knee = e.control (CompressorParam::Knee);
    EXPECT_EQ (view->getWidth(), static_cast<int> (4.0f * c.unitW + 1.0f));
    EXPECT_EQ (view->getHeight(), static_cast<int> (2.35f * c.unitH + 1.0f));
    EXPECT_EQ (view->getX(), static_cast<int> (c.x0 + 3.0f * c.unitW));
    EXPECT_EQ (knee->getX(), view->getX());
    EXPECT_EQ (knee->getY(), static_cast<int> (c.y0 + 2.35f * c.unitH));
    EXPECT_EQ (knee->getHeight(), static_cast<int> (0.65f * c.unitH + 1.0f));
    // The gain-reduction meter's column is 0.6 wide and ends the section.
    EXPECT_EQ (e.control (CompressorParam::CompressionMeter)->getWidth(), static_cast<int> (0.6f * c.unitW + 1.0f));
}

TEST (Layout, SectionsUpperCaseTheirNamesAndHideAlternates)
{
    ScopedSharedMetrics metrics;
    // One row holding a single cell for parameter 1, a lower-case name, a colour, and a map naming
    // parameters 2 and 3 as alternates of parameter 1. contains() answers for main and alternate
    // parameters alike.
    Section section ({ { { { 1, 1.0f, 0.0f, 1.0f } }, 1.0f } }, "dynamics", juce::Colour (0xffff0000),
                     { { 1, { 2, 3 } } });
    EXPECT_EQ (section.name, "DYNAMICS");
    EXPECT_EQ (section.titleLabel->getText(), "DYNAMICS");
    EXPECT_TRUE (section.contains (1));
    EXPECT_TRUE (section.contains (3)); // an alternate
    EXPECT_FALSE (section.contains (4));

    TestProcessorRig rig;
    ContainerBuilder builder;
    auto main = builder.createContainer (rig.slot (1), "Main", ContainerType::onOff, {}, {}, {});
    auto alternate = builder.createContainer (rig.slot (2), "Alt", ContainerType::onOff, {}, {}, {});
    section.addAndMakeVisible (*main);
    section.addAndMakeVisible (*alternate);
    // The containers map is filled by hand, so attachContainers can find both controls by
    // parameter index.
    section.containers[1] = main.get();
    section.containers[2] = alternate.get();
    // attachContainers shows the main control, hides its alternate and gives both the section's
    // colour.
    section.attachContainers();
    EXPECT_TRUE (main->isVisible());
    EXPECT_FALSE (alternate->isVisible());
    EXPECT_EQ (main->accentColour, juce::Colour (0xffff0000));
    EXPECT_EQ (alternate->accentColour, juce::Colour (0xffff0000));

    // Layout gives an alternate the same cell as its main control, so a later visibility switch
    // needs no new cell.
    section.setSize (200, 100);
    EXPECT_EQ (alternate->getBounds(), main->getBounds()); // both take the cell
    // The containers are declared after the section, so they are destroyed before it. Detaching
    // them here leaves the section with no children that refer to them.
    section.removeAllChildren();
}

namespace
{
// Records each index the selector reports, in call order, so a test can check both what was chosen
// and how many times.
struct PageLog : public PageSelectorDelegate
{
    void pageSelected (int index) override { chosen.push_back (index); }
    std::vector<int> chosen;
};
} // namespace

TEST (Layout, PageSelectorButtons)
{
    PageLog log;
    PageSelector selector (&log);
    // 202 by 30 leaves 200 by 28 inside a 1-pixel border, so each of the two buttons is 100 wide:
    // the first at x 1, the second at x 101.
    selector.setSize (202, 30);
    selector.setPages ({ "ONE", "TWO" }, 5); // outside the list: nothing lit
    ASSERT_EQ (selector.buttons.size(), 2u);
    EXPECT_FALSE (selector.buttons[0]->getToggleState());
    EXPECT_FALSE (selector.buttons[1]->getToggleState());
    EXPECT_EQ (selector.buttons[0]->getBounds(), juce::Rectangle<int> (1, 1, 100, 28));
    EXPECT_EQ (selector.buttons[1]->getBounds(), juce::Rectangle<int> (101, 1, 100, 28));

    selector.buttons[1]->triggerClick();
    // The click reaches the delegate through a posted message, so the queue is drained before the
    // log is read.
    deliverPostedMessages();
    EXPECT_EQ (log.chosen, std::vector<int> ({ 1 }));
}

namespace
{
// A design of two pages with an enable rule (the source gain only while the sidechain is on) and
// a visibility rule (listen or threshold by the look-ahead choice), to exercise the generic
// machinery the compressor's own design does not use.
class TwoPageDesign : public PluginDesign
{
public:
    // Parses a small inline SVG for the maker logo and fills the two rule records once; the editor
    // reads them through the getters below.
    TwoPageDesign()
    {
        maker = juce::parseXML ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" "
                                "height=\"10\" fill=\"#fff\"/></svg>");

        // One condition on the parameter named "Sidechain" with the accepted values {1}; the
        // targets are given by parameter index.
        enableRule.conditions.push_back ({ "Sidechain", { 1 }, 0 });
        enableRule.targets = { CompressorParam::SourceGain };
        // The look-ahead value picks a group by position: value 0 shows the first group (listen),
        // value 1 the second (threshold).
        visibilityRule.parameterIdentifier = "LookAhead";
        visibilityRule.groups = { { CompressorParam::SourceListen }, { CompressorParam::Threshold } };
    }
    // The order here is the order of the selector's buttons and of the indices passed to
    // pageSelected: index 1 is pageB.
    std::vector<Page*> getPages() override { return { &pageA, &pageB }; }
    // Each entry gives a control's label and container type. The look-ahead is a radio with three
    // choices labelled "0", "2" and "5".
    std::map<int, ControlDescription> getControlDescriptions() override
    {
        using T = ContainerType;
        return { { CompressorParam::Sidechain, { "Sidechain", T::onOff } },
                 { CompressorParam::SourceGain, { "Gain", T::knob } },
                 { CompressorParam::SourceListen, { "Listen", T::onOff } },
                 { CompressorParam::Threshold, { "Threshold", T::slider } },
                 { CompressorParam::LookAhead, { "Look Ahead", T::radio, {}, { "0", "2", "5" } } },
                 { CompressorParam::Ratio, { "Ratio", T::slider } },
                 { CompressorParam::Knee, { "Knee", static_cast<T> (99) } } }; // outside the types: no control
    }
    // The design owns the parsed SVG, and the editor gets a raw pointer that is valid only while
    // the design lives.
    juce::XmlElement* getMakerLogo() override { return maker.get(); }
    // The design keeps its rule records and hands out the same ones each time; the editor
    // updates their values.
    std::vector<EnableRule*> getEnableRules() override { return { &enableRule }; }
    std::vector<VisibilityRule*> getVisibilityRules() override { return { &visibilityRule }; }

    // The pages after the sections they show, so that they go before them.
    Section sectionA { { { { { CompressorParam::Sidechain, 1 }, { CompressorParam::SourceGain, 1 } }, 1.0f },
                         { { { CompressorParam::SourceListen, 2 } }, 1.0f } },
                       "first",
                       juce::Colour (0xff54bd61),
                       { { CompressorParam::SourceListen, { CompressorParam::Threshold } } } };
    // One row in which the look-ahead and the ratio take one unit each.
    Section sectionB { { { { { CompressorParam::LookAhead, 1 }, { CompressorParam::Ratio, 1 } }, 1.0f } },
                       "second",
                       juce::Colour (0xffffcc00),
                       {} };
    Page pageA { { { &sectionA, 1.0f, 0, 1.0f } }, "A" };
    Page pageB { { { &sectionB, 1.0f, 0, 1.0f } }, "B" };
    // Owns the logo that getMakerLogo hands out.
    std::unique_ptr<juce::XmlElement> maker;
    EnableRule enableRule;
    VisibilityRule visibilityRule;
};

} // namespace

TEST (Layout, ADesignWithTwoPagesShowsThePageSelectorAndFollowsItsRules)
{
    ScopedSharedMetrics metrics;
    TestProcessorRig rig;
    auto& proc = rig.processor();
    // Each call builds a fresh design and container builder, so the second opening can learn the
    // chosen page only from the processor.
    auto openEditor = [&] {
        return std::make_unique<Editor> (proc, std::make_unique<TwoPageDesign>(), std::make_unique<ContainerBuilder>());
    };

    auto editor = openEditor();
    auto* design = dynamic_cast<TwoPageDesign*> (editor->design.get());
    // Metrics scale by 330/360. The selector is 25 units tall and starts 35 units down, so the
    // page begins at 35 + 25 = 60 units, 55 pixels at this scale. The selector spans the editor's
    // 830-pixel width.
    const float unit = 330.0f / 360.0f;
    EXPECT_FLOAT_EQ (editor->getUIMetrics().pageSelectorHeight, 25.0f * unit);
    EXPECT_TRUE (editor->pageSelector->isVisible());
    ASSERT_EQ (editor->pageSelector->buttons.size(), 2u);
    EXPECT_EQ (editor->pageSelector->getBounds(),
               juce::Rectangle<int> (0, static_cast<int> (35.0f * unit), 830, static_cast<int> (25.0f * unit)));
    EXPECT_EQ (design->pageA.getY(), static_cast<int> (60.0f * unit));
    EXPECT_TRUE (design->pageA.isVisible());
    // Only the current page is visible, which is page 0 on a first opening.
    EXPECT_FALSE (design->pageB.isVisible());
    EXPECT_EQ (editor->containers.count (CompressorParam::Knee), 0u); // unknown type: skipped

    // Enable rule: sidechain off dims the source gain; switching it on lifts that.
    EXPECT_TRUE (editor->containers.at (CompressorParam::SourceGain)->inactive);
    // The sidechain's host parameter goes to its normalised top; the timer tick that follows
    // applies the enable rule.
    rig.hostParameter (CompressorParam::Sidechain)->setValueNotifyingHost (1.0f);
    editor->timerCallback();
    EXPECT_FALSE (editor->containers.at (CompressorParam::SourceGain)->inactive);

    // Visibility rule: look-ahead 0 shows listen, 1 shows the threshold in its place.
    EXPECT_TRUE (editor->containers.at (CompressorParam::SourceListen)->isVisible());
    EXPECT_FALSE (editor->containers.at (CompressorParam::Threshold)->isVisible());
    auto* lookAhead = rig.hostParameter (CompressorParam::LookAhead);
    // Value 1 is converted to its normalised position, so the radio lands on its second choice and
    // selects the second visibility group.
    lookAhead->setValueNotifyingHost (lookAhead->convertTo0to1 (1.0f));
    editor->timerCallback();
    EXPECT_FALSE (editor->containers.at (CompressorParam::SourceListen)->isVisible());
    EXPECT_TRUE (editor->containers.at (CompressorParam::Threshold)->isVisible());
    // sectionA lists the threshold as an alternate of the listen control, so the threshold appears
    // in listen's cell rather than in a cell of its own.
    EXPECT_EQ (editor->containers.at (CompressorParam::Threshold)->getBounds(),
               editor->containers.at (CompressorParam::SourceListen)->getBounds());

    // A page button shows only its page and is remembered by the processor for the next opening.
    editor->pageSelected (1);
    EXPECT_FALSE (design->pageA.isVisible());
    EXPECT_TRUE (design->pageB.isVisible());
    EXPECT_EQ (proc.currentPage, 1);

    // Destroying the editor and building another checks that the page visibility and the lit
    // button both come back from proc.currentPage.
    editor.reset();
    editor = openEditor();
    design = dynamic_cast<TwoPageDesign*> (editor->design.get());
    EXPECT_FALSE (design->pageA.isVisible());
    EXPECT_TRUE (design->pageB.isVisible());
    EXPECT_TRUE (editor->pageSelector->buttons[1]->getToggleState());
    // The editor is released before the rig that owns the processor it refers to.
    editor.reset();
}

namespace
{
// A design with one dropdown whose items are labels naming other parameters: each item takes the
// colour of the section that shows the parameter it names.
class DropdownDesign : public PluginDesign
{
public:
    std::vector<Page*> getPages() override { return { &page }; }
    std::map<int, ControlDescription> getControlDescriptions() override
    {
        using T = ContainerType;
        return { { CompressorParam::Threshold, { "Threshold", T::slider } },
                 { CompressorParam::Ratio, { "Ratio", T::slider } },
                 { CompressorParam::MakeUp, { "Source", T::dropdownList } } };
    }
    juce::XmlElement* getMakerLogo() override { return maker.get(); }

    // The page after the sections it shows, so that it goes before them.
    Section green { { { { { CompressorParam::Threshold, 1 }, { CompressorParam::MakeUp, 1 } }, 1.0f } },
                    "green",
                    juce::Colour (0xff54bd61),
                    {} };
    Section yellow { { { { { CompressorParam::Ratio, 1 } }, 1.0f } }, "yellow", juce::Colour (0xffffcc00), {} };
    Page page { { { &green, 1.0f, 0, 1.0f }, { &yellow, 1.0f, 0, 1.0f } }, "P" };
    std::unique_ptr<juce::XmlElement> maker { juce::parseXML (
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>") };
};
} // namespace

TEST (Layout, DropdownItemsTakeTheColourOfTheParameterTheyName)
{
    ScopedSharedMetrics metrics;
    TestProcessorRig rig;
    auto& proc = rig.processor();

    // The compressor's own ranges carry no labelled values; this one is lent to MakeUp for the test.
    std::vector<ValueLabel> labels { { "Threshold", nullptr }, { "Ratio", nullptr }, { "NoSuchParameter", nullptr } };
    auto* makeUp = proc.kernel->parameterList->parameterAt (CompressorParam::MakeUp);
    // The parameter now points at the local labels, so they must outlive the editor that reads
    // them. The third name matches no parameter of the design.
    makeUp->valueLabels = &labels;

    auto editor = std::make_unique<Editor> (proc, std::make_unique<DropdownDesign>(),
                                            std::make_unique<LibraryContainerBuilder>());
    // With LibraryContainerBuilder the dropdown description yields a DropdownListContainer, which
    // the cast checks.
    auto* dropdown = dynamic_cast<DropdownListContainer*> (editor->containers.at (CompressorParam::MakeUp).get());
    ASSERT_NE (dropdown, nullptr);
    EXPECT_TRUE (dropdown->useItemColours);
    // All three labels become items, including the one that names no parameter.
    ASSERT_EQ (dropdown->items.size(), 3);
    EXPECT_EQ (dropdown->items[0], "Threshold");
    // The first two take the colours of the sections that show Threshold and Ratio; the unmatched
    // label gets the third colour.
    const std::vector<juce::Colour> expected { juce::Colour (0xff54bd61), juce::Colour (0xffffcc00),
                                               juce::Colour (0xffeee2df) };
    EXPECT_EQ (dropdown->getItemColours(), expected);

    // The editor goes first. Then the pointer to the local labels is reset, so the parameter list
    // keeps nothing that refers to the vector once it is gone.
    editor.reset();
    makeUp->valueLabels = nullptr;
}

TEST (Layout, AutomationOnAnotherThreadReachesTheRulesAtTheNextTick)
{
    ScopedSharedMetrics metrics;
    TestProcessorRig rig;
    auto editor = std::make_unique<Editor> (rig.processor(), std::make_unique<TwoPageDesign>(),
                                            std::make_unique<ContainerBuilder>());
    // The sidechain starts off, so the enable rule has dimmed the source gain.
    ASSERT_TRUE (editor->containers.at (CompressorParam::SourceGain)->inactive);

    // A host automates on its audio thread: the editor's listener must leave the controls alone
    // there, and the message thread's timer applies the rule.
    std::thread audio ([&] { rig.hostParameter (CompressorParam::Sidechain)->setValueNotifyingHost (1.0f); });
    // Joining makes sure the audio-thread write has finished before the checks. The unchanged
    // control below then shows that the listener only raised a flag.
    audio.join();
    EXPECT_TRUE (editor->containers.at (CompressorParam::SourceGain)->inactive);
    // rulesPending is the atomic flag the listener sets. timerCallback applies the rules on the
    // message thread and clears it.
    EXPECT_TRUE (editor->rulesPending.load());
    editor->timerCallback();
    EXPECT_FALSE (editor->containers.at (CompressorParam::SourceGain)->inactive);
    EXPECT_FALSE (editor->rulesPending.load());
}
