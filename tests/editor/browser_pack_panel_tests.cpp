/*
 * Tests the pack info panel on its own. setPack fills the name, count and description labels and
 * decides whether the picture and link button show. The tests check label texts for several
 * counts, visibility across packs set one after another, exact bounds at 300 x 400, and accent
 * pixels in a snapshot of the count.
 */
#include "editor/browser/PresetPackInfoView.h"
#include "support/ControlTestRig.h"

#include <OstrelBinaryData.h>

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// Loads an image embedded in the binary data, so the tests have a real picture to pass to setPack.
juce::Image userPicture()
{
    return juce::ImageFileFormat::loadFrom (OstrelBinaryData::UserPresets_png, OstrelBinaryData::UserPresets_pngSize);
}
} // namespace

TEST (PackPanel, ShowsNameCountAndDescription)
{
    struct Case
    {
        int count;
        const char* shown;
    };
    // A count of zero or below shows an empty label. Positive counts always read "N presets", so 1
    // gives "1 presets".
    const Case cases[] = { { 0, "" }, { -3, "" }, { 1, "1 presets" }, { 12, "12 presets" } };
    PresetPackInfoView view;
    for (const auto& c : cases)
    {
        // One view is reused for every case, so each call must fully overwrite the previous count
        // text.
        view.setPack ("Warm Drums", c.count, "Punchy drum bus settings.", juce::URL(), {});
        EXPECT_EQ (view.nameLabel->getText(), "Warm Drums");
        EXPECT_EQ (view.countLabel->getText(), c.shown) << c.count;
        EXPECT_EQ (view.descriptionLabel->getText(), "Punchy drum bus settings.");
    }
}

TEST (PackPanel, PictureAndLinkFollowThePack)
{
    PresetPackInfoView view;
    // The link button is already visible on a freshly built view, before any pack is set.
    EXPECT_TRUE (view.webLinkButton->isVisible()) << "before the first pack";

    const juce::URL first ("https://packs.example/warm-drums");
    view.setPack ("Warm Drums", 12, "", first, userPicture());
    EXPECT_TRUE (view.picture->isVisible());
    EXPECT_TRUE (view.webLinkButton->isVisible());
    EXPECT_EQ (view.link, first);

    // A pack with no URL and an empty image hides both the picture and the link button.
    view.setPack ("User Presets", 0, "Your own amazing presets!", juce::URL(), {});
    EXPECT_FALSE (view.picture->isVisible());
    EXPECT_FALSE (view.webLinkButton->isVisible());
    EXPECT_EQ (view.link, first) << "a pack without a link keeps the link shown before";

    // Setting a pack with a link and picture again brings both back, so hiding them is not
    // permanent.
    view.setPack ("Warm Drums", 12, "", first, userPicture());
    EXPECT_TRUE (view.picture->isVisible());
    EXPECT_TRUE (view.webLinkButton->isVisible());
}

TEST (PackPanel, LayoutAt300By400)
{
    // Margin 15, inner width 270, picture area 91.8: the picture 84 x 84 at (18, 18).
    PresetPackInfoView view;
    view.setBounds (0, 0, 300, 400);
    EXPECT_EQ (view.picture->getBounds(), juce::Rectangle<int> (18, 18, 84, 84));
    // The name label covers y 15 to 106, the height of the picture area, and the description
    // starts at y 106, just below it.
    EXPECT_EQ (view.nameLabel->getBounds(), juce::Rectangle<int> (106, 15, 178, 91));
    // The link button lies over the picture's lower right corner.
    EXPECT_TRUE (view.picture->getBounds().contains (view.webLinkButton->getBounds().getTopLeft()));
    // The button's right edge sits within 25 pixels of the picture's right edge, or beyond it.
    EXPECT_GT (view.webLinkButton->getRight(), view.picture->getRight() - 25);
    EXPECT_EQ (view.descriptionLabel->getY(), 106);
}

TEST (PackPanel, LooksFinished)
{
    TestWindow window (300, 400);
    window.setMetrics (editorMetrics (330.0f));
    PresetPackInfoView view;
    window.place (view);
    view.setPack ("User Presets", 7, "Your own amazing presets!", juce::URL ("https://packs.example/user"),
                  userPicture());
    const auto image = snapshot (window);
    saveArtefact (image, "browser_pack_panel", "editor");

    // The count is drawn in the accent colour.
    EXPECT_GT (countPixels (
                   image, [] (juce::Colour c) { return coloursNear (c, juce::Colour (0xff00b8f8), 40); },
                   view.countLabel->getBounds()),
               20);
}
