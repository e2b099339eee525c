/*
 * Tests the PluginHeader on its own, placed on an editor-sized test window with its browser and
 * about box laid over the content area below it. The header is given the rig's processor to read
 * preset state from and a HeaderLog as delegate, so each request the header forwards shows up as
 * one string in log.events. The tests drive it with clicks, or with direct calls to its delegate
 * methods. They then check the name text with its modified mark, the order of forwarded events,
 * which overlay is visible, the layout arithmetic at a 330-pixel window, and the rendered icons
 * and logos, which are saved as artefacts.
 */
#include "BrowserTestSupport.h"
#include "controls/IconPath.h"
#include "core/presets/PresetRecords.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/header/PluginHeader.h"
#include "editor/overlays/AboutOverlay.h"
#include "support/ControlTestRig.h"

#include <OstrelBinaryData.h>

#include <gtest/gtest.h>

#include <memory>

using namespace ostrel::test;

namespace
{
// juce::parseXML gives a null pointer when the text is not well-formed XML, so a broken logo shows
// up as a null drawable in LooksFinished.
std::unique_ptr<juce::XmlElement> svg (const char* data, int size)
{
    return juce::parseXML (juce::String::fromUTF8 (data, size));
}

// The header as the editor sets it up: on top of an editor-sized window, with the browser and the
// about box added to the window over the content area.
class HeaderTest : public ::testing::Test
{
protected:
    // Both logos are parsed in the initialiser list before the header that takes their raw
    // pointers. This works because makerLogo and productLogo are declared before header, and
    // members are built in declaration order and destroyed in reverse, so both pointers outlive
    // the header.
    HeaderTest()
        : makerLogo (svg (OstrelBinaryData::OstrelLogo_svg, OstrelBinaryData::OstrelLogo_svgSize)),
          productLogo (svg (OstrelBinaryData::CompressorLogo_svg, OstrelBinaryData::CompressorLogo_svgSize)),
          header (productLogo.get(), {}, {}, makerLogo.get(), {}, false, "zizezaroduvedu")
    {
        window.setMetrics (editorMetrics (330.0f));
        window.place (header, { 0, 0, 830, 32 });
        // Added hidden, as children of the window rather than of the header, so the toggle tests
        // start with neither overlay showing.
        window.addChildComponent (*header.browser);
        window.addChildComponent (*header.aboutOverlay);
        // Both overlays fill the window below the 32-pixel header: 32 + 298 = 330, the window's
        // height.
        header.browser->setBounds (0, 32, 830, 298);
        header.aboutOverlay->setBounds (0, 32, 830, 298);
        // Set after construction; the header reads these only when a name is updated or a button
        // is pressed.
        header.processor = &rig.processor();
        header.delegate = &log;
    }

    void click (juce::Component& c) { window.leftClick (c, c.getLocalBounds().getCentre().toFloat()); }

    TestProcessorRig rig;
    std::unique_ptr<juce::XmlElement> makerLogo, productLogo;
    TestWindow window { 830, 330 };
    HeaderLog log;
    PluginHeader header;
};

TEST_F (HeaderTest, StartsShowingDefaultWithUndoAndRedoDisabledAndNoNotice)
{
    // Nothing has been loaded or changed yet, so the name has no mark and both history buttons
    // start disabled.
    EXPECT_EQ (header.presetNameButton->getButtonText(), "DEFAULT");
    EXPECT_FALSE (header.undoButton->isEnabled());
    EXPECT_FALSE (header.redoButton->isEnabled());
    EXPECT_FALSE (header.newVersionNotice->isVisible()) << "no update server is configured here";
    EXPECT_EQ (header.versionButton->getButtonText(), "Ostrel Compressor  v1.0.1");
    EXPECT_TRUE (header.productLogoButton->isVisible());
    EXPECT_EQ (header.bitmapLogoButton->getParentComponent(), nullptr) << "only one logo button is a child";
}

TEST_F (HeaderTest, TheNameCarriesAModifiedMark)
{
    // Marking is driven by presets.presetModified but only appears after updatePresetName;
    // setPresetName keeps an existing mark, as "*OTHER" shows.
    auto& p = rig.processor();
    header.setPresetName ("MY SOUND");
    EXPECT_EQ (header.presetNameButton->getButtonText(), "MY SOUND");

    p.presets.presetModified = true;
    header.updatePresetName();
    EXPECT_EQ (header.presetNameButton->getButtonText(), "*MY SOUND");
    header.setPresetName ("OTHER");
    EXPECT_EQ (header.presetNameButton->getButtonText(), "*OTHER");

    p.presets.presetModified = false;
    header.updatePresetName();
    EXPECT_EQ (header.presetNameButton->getButtonText(), "OTHER");

    // Saving without a loaded preset uses the name shown.
    p.presets.currentPreset = nullptr;
    p.presets.categoryFilter = { "bass" };
    header.saveRequested();
    EXPECT_EQ (log.events.back(), "save OTHER [bass]");
}

TEST_F (HeaderTest, ShowPresetMarksTheRowAndShowsTheLoadedName)
{
    // The header is given the same filtered list the processor holds, so row 3 of the browser and
    // index 3 in the store name the same preset.
    auto& p = rig.processor();
    const auto list = p.presets.getFilteredPresets();
    header.setPresetList (list);
    ASSERT_TRUE (p.presets.loadPreset (3, true));
    header.showPreset (p.presets.currentPresetIndex);
    EXPECT_EQ (header.presetNameButton->getButtonText(), list[3]->name);
    EXPECT_EQ (header.browser->presetList->getSelectedRow(), 3);

    // Right after a deletion nothing is loaded: the name shown stays.
    p.presets.currentPreset = nullptr;
    p.presets.selectedPreset = nullptr;
    header.showPreset (0);
    EXPECT_EQ (header.presetNameButton->getButtonText(), list[3]->name);
}

TEST_F (HeaderTest, ButtonsReachTheEditor)
{
    // Both start disabled, and a disabled button ignores clicks, so without this the log would
    // hold three events instead of five.
    header.undoButton->setEnabled (true);
    header.redoButton->setEnabled (true);
    juce::Component* const buttons[] = { header.previousButton.get(), header.nextButton.get(),
                                         header.randomiseButton.get(), header.undoButton.get(),
                                         header.redoButton.get() };
    for (auto* b : buttons)
        click (*b);
    // One event per click, in click order.
    EXPECT_EQ (log.events, (std::vector<std::string> { "previous", "next", "randomise", "undo", "redo" }));

    // With a null delegate the click is dropped, and the event count stays at the five logged
    // above.
    header.delegate = nullptr;
    click (*header.nextButton);
    EXPECT_EQ (log.events.size(), 5u) << "no delegate, no action";
}

TEST_F (HeaderTest, ThePresetNameOpensAndClosesTheBrowserTheLogoTheAboutBox)
{
    // The version button opens the about box; the preset name button toggles the browser, and
    // opening one overlay hides the other.
    click (*header.versionButton);
    EXPECT_TRUE (header.aboutOverlay->isVisible());

    click (*header.presetNameButton);
    EXPECT_TRUE (header.browser->isVisible());
    EXPECT_FALSE (header.aboutOverlay->isVisible()) << "opening the browser hides the about box";
    click (*header.presetNameButton);
    EXPECT_FALSE (header.browser->isVisible());
    // The second click closes the browser but logs nothing; only opening it is forwarded.
    EXPECT_EQ (log.events, (std::vector<std::string> { "opened" })) << "only the opening is reported";

    click (*header.presetNameButton);
    // The browser is open here, and the product logo closes it while opening the about box; a
    // second logo click closes the about box.
    click (*header.productLogoButton);
    EXPECT_FALSE (header.browser->isVisible());
    EXPECT_TRUE (header.aboutOverlay->isVisible());
    click (*header.productLogoButton);
    EXPECT_FALSE (header.aboutOverlay->isVisible());

    // Without a delegate the toggles still work.
    header.delegate = nullptr;
    click (*header.presetNameButton);
    EXPECT_TRUE (header.browser->isVisible());
}

TEST_F (HeaderTest, ChoosingAPackIsForwardedAndChoosesNoPreset)
{
    auto& p = rig.processor();
    auto list = p.presets.getFilteredPresets();
    // At least four presets are needed so that list[0], list[1] and list[2] exist.
    ASSERT_GE (list.size(), 4u);
    p.presets.selectedPreset = list[2];

    // Marking the selected preset's row is the editor's, and never chooses a preset.
    header.setPresetList ({ list[0], list[2], list[1] });
    header.packSelected (p.presets.packs[0], 0);
    EXPECT_EQ (log.events, (std::vector<std::string> { "pack 0" }));

    header.showPreset (1);
    EXPECT_EQ (header.browser->presetList->getSelectedRow(), 1);
    header.showPreset (-1);
    EXPECT_EQ (header.browser->presetList->getSelectedRow(), -1);
    EXPECT_EQ (log.events, (std::vector<std::string> { "pack 0" }));
}

TEST_F (HeaderTest, BrowserReportsAreForwarded)
{
    auto& p = rig.processor();
    // The delegate methods are called through the PresetBrowserDelegate interface, the way the
    // browser reaches the header.
    PresetBrowserDelegate& asBrowserDelegate = header;

    // deleteRequested with nothing loaded is dropped before it reaches the log.
    p.presets.currentPreset = nullptr;
    asBrowserDelegate.deleteRequested();
    EXPECT_TRUE (log.events.empty()) << "nothing loaded, nothing to delete";

    p.presets.currentPreset = p.presets.allPresets[1];
    asBrowserDelegate.deleteRequested();
    asBrowserDelegate.saveRequested();
    asBrowserDelegate.saveAsRequested ("New One", { "lead" });
    asBrowserDelegate.categoriesSelected ({ "bass", "lead" });
    asBrowserDelegate.searchTextChanged ("wa");
    asBrowserDelegate.favouritesChanged();
    asBrowserDelegate.presetSelected (4);
    EXPECT_EQ (log.events,
               (std::vector<std::string> { "delete", "saveCurrent", "save New One [lead]", "categories [bass,lead]",
                                           "search wa", "favourites", "preset 4" }));
    // The log delegate performs no save, so the shown name keeps its starting value.
    EXPECT_EQ (header.shownName, "DEFAULT") << "the name changes once the save has succeeded";
}

TEST_F (HeaderTest, LayoutAtTheReferenceHeight)
{
    // Window height 330: scale about 0.9, margin P about 1.8, so p = 1 and q = 3.
    EXPECT_EQ (header.presetHolder->getY(), 3);
    const int h = header.getHeight() - 6;
    EXPECT_EQ (header.presetHolder->getHeight(), h);
    const int w = 830 - 2;
    EXPECT_EQ (header.presetHolder->getWidth(), w / 4);
    EXPECT_NEAR (header.presetHolder->getBounds().getCentreX(), 415, 2) << "the preset name is centred";

    // The arrows sit q pixels below the holder's centre line.
    const int a = static_cast<int> (0.6f * static_cast<float> (h));
    EXPECT_EQ (header.previousButton->getY(),
               static_cast<int> (3.0f + (static_cast<float> (h) - 0.6f * static_cast<float> (h)) / 2.0f));
    EXPECT_EQ (header.previousButton->getWidth(), a);
    EXPECT_NEAR (header.nextButton->getRight(), header.presetHolder->getWidth(), 1);
    EXPECT_EQ (header.presetNameButton->getX(), header.previousButton->getRight() + 2);
    EXPECT_EQ (header.presetNameButton->getRight(), header.nextButton->getX() - 4);

    // The history buttons sit to the right of the holder and end before the maker logo. The
    // version label and the new-version notice share one rectangle to the left of the holder.
    EXPECT_EQ (header.undoButton->getRight(), header.redoButton->getX()) << "undo and redo touch";
    EXPECT_GT (header.randomiseButton->getX(), header.presetHolder->getRight());
    EXPECT_LE (header.redoButton->getRight(), header.makerLogoButton->getX());
    EXPECT_EQ (header.versionButton->getBounds(), header.newVersionNotice->getBounds());
    EXPECT_LT (header.versionButton->getRight(), header.presetHolder->getX());
}

TEST_F (HeaderTest, IconsAreWhiteStrokesOnTransparent)
{
    // Rendered at size 100 and scale 1 the image is 100 pixels wide. More than 500 ink pixels,
    // each with equal red and blue, is checked as white ink, not colour.
    const auto dice = PluginHeader::renderIcon (DicePath(), 100.0f, 1.0f);
    EXPECT_EQ (dice.getWidth(), 100);
    EXPECT_GT (countPixels (dice, isInk), 500);
    EXPECT_EQ (countPixels (dice, [] (juce::Colour c) { return isInk (c) && (c.getRed() != c.getBlue()); }), 0);

    // Redo is undo mirrored left to right.
    const auto undo = header.undoButton->getNormalImage();
    const auto redo = header.redoButton->getNormalImage();
    ASSERT_TRUE (undo.isValid() && redo.isValid());
    // The icon images are taken as 100 wide here. When redo mirrors undo, undo's left ink edge
    // equals 100 minus redo's right ink edge; for example, undo ink starting at x = 12 needs redo
    // ink ending at x = 88.
    const auto inkOf = [] (const juce::Image& im) { return boundsOfPixels (im, isInk); };
    EXPECT_EQ (inkOf (undo).getX(), 100 - inkOf (redo).getRight());
}

TEST_F (HeaderTest, LooksFinished)
{
    // The artefacts show the name with its modified mark, an enabled undo button, and then the
    // new-version notice made visible by hand.
    header.setPresetName ("THE BIG WALL");
    rig.processor().presets.presetModified = true;
    header.updatePresetName();
    header.undoButton->setEnabled (true);
    saveArtefact (snapshot (header, 2.0f), "header", "editor");

    header.newVersionNotice->setVisible (true);
    saveArtefact (snapshot (header, 2.0f), "header_new_version", "editor");

    // The two logos, large.
    for (auto [drawable, name] :
         { std::pair { header.productLogo.get(), "logo_product" }, std::pair { header.makerLogo.get(), "logo_maker" } })
    {
        ASSERT_NE (drawable, nullptr);
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        drawable->drawWithin (g, { 0.0f, 0.0f, 200.0f, 200.0f }, juce::RectanglePlacement::centred, 1.0f);
        EXPECT_GT (countPixels (image, isInk), 2000) << name;
        saveArtefact (image, name, "editor");
    }
}
} // namespace
