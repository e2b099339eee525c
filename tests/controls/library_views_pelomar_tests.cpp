#include "controls/library/views/PelomarViewContainer.h"
#include "library_views_support.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ostrel::test;
using namespace ostrel::test::library;

TEST (PelomarProjection, WorldPointsToScreen)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float x, y, z;
        juce::Point<float> screen;
    } cases[] = {
        { 0.0f, 0.0f, 1.0f, { 100.0f, 50.0f } }, // straight ahead: the centre
        { 1.0f, 1.0f, 1.0f, { 200.0f, 0.0f } },  // top right corner
        { -3.0f, -4.0f, 14.0f, { (1.0f - 3.0f / 14.0f) * 100.0f, (1.0f - (1.0f - 4.0f / 14.0f) * 0.5f) * 100.0f } },
        { 3.0f, -4.0f, 0.1f, { 31.0f * 100.0f, 20.5f * 100.0f } }, // the near end of a floor line
        { 1.0f, 1.0f, 0.0f, { -1.0f, -1.0f } },                    // no depth
        { nan, 0.0f, 1.0f, { -1.0f, -1.0f } },                     // no number
    };
    for (const auto& c : cases)
    {
        const auto p = pelomarProjection (c.x, c.y, c.z, 200.0f, 100.0f);
        EXPECT_NEAR (p.x, c.screen.x, 1.0e-3f) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR (p.y, c.screen.y, 1.0e-3f) << c.x << " " << c.y << " " << c.z;
    }
}

TEST (PelomarGrains, OpacityFollowsDepthAndWidthFollowsLife)
{
    const struct
    {
        float depth;
        int alpha;
    } depths[] = { { 0.0f, 255 }, { 50000.0f, 128 }, { 99000.0f, 3 }, { 100000.0f, 0 }, { 250000.0f, 0 } };
    for (const auto& c : depths)
        EXPECT_EQ (GrainsComponent::alphaForDepth (c.depth), c.alpha) << c.depth;

    const struct
    {
        float progress, length, fade, factor;
    } lives[] = {
        { 0.0f, 2000.0f, 1.0f, -1.0f }, // born: no width
        { 1.0f, 2000.0f, 1.0f, -1.0f }, // dead: no width
        { 0.5f, 2000.0f, 1.0f, 1.0f },  // mid-life: full width
        { 0.5f, 0.0f, 0.0f, 1.0f },
        { 1.0f / 44.0f, 2000.0f, 1.0f, 0.0f }, // halfway through the fade-in window (1/22 long)
    };
    for (const auto& c : lives)
        EXPECT_NEAR (GrainsComponent::fadeFactor (c.progress, c.length, c.fade), c.factor, 1.0e-4f)
            << c.progress << " " << c.length << " " << c.fade;
}

TEST (PelomarView, LaysTheGrainsOverTheGridInTheContentArea)
{
    ViewsProcessor proc;
    TestWindow window (320, 240);
    window.setMetrics (editorMetrics (330.0f));
    PelomarViewContainer pelomar (&proc.grainsSlot, "Grains");
    pelomar.attachToState (proc.state);
    window.place (pelomar, { 0, 0, 300, 200 });

    EXPECT_FALSE (pelomar.needsTimerRefresh);
    ASSERT_EQ (pelomar.getNumChildComponents(), 3); // title, grid, grains on top
    EXPECT_EQ (pelomar.getChildComponent (1), pelomar.background.get());
    EXPECT_EQ (pelomar.getChildComponent (2), pelomar.grains.get());
    EXPECT_FALSE (pelomar.grains->isOpaque());
    EXPECT_TRUE (pelomar.grains->grains.empty());
    ASSERT_EQ (pelomar.grains->colours.size(), 4u);
    EXPECT_EQ (pelomar.grains->colours[3], juce::Colour (Palette::accent));

    const auto area = pelomar.grains->getBounds();
    EXPECT_EQ (area, pelomar.background->getBounds());
    EXPECT_EQ (area.getX(), static_cast<int> (pelomar.leftPadding()));
    EXPECT_EQ (area.getY(), static_cast<int> (pelomar.titleHeight + pelomar.topPadding()));
    EXPECT_NEAR (area.getBottom(), 200.0f - pelomar.bottomPadding(), 1.5f);
}

TEST (PelomarView, RendersTheFloorGridAndTheGrains)
{
    ViewsProcessor proc;
    TestWindow window (320, 240);
    window.setMetrics (editorMetrics (330.0f));
    PelomarViewContainer pelomar (&proc.grainsSlot, "Grains");
    pelomar.borderFlags = { true, true }; // the container draws no ticks of its own
    window.place (pelomar, { 0, 0, 300, 200 });

    // No grains: the animation layer draws only its white outline.
    auto& grains = *pelomar.grains;
    auto layer = snapshot (grains);
    const auto inside = layer.getBounds().reduced (3);
    EXPECT_EQ (countPixels (layer, isInk, inside), 0);
    EXPECT_TRUE (coloursNear (layer.getPixelAt (0, layer.getHeight() / 2), juce::Colour (Palette::white)));

    // The grid, in the accent darkened by 0.4, converges towards the horizon at 9/14 of the height.
    const juce::Colour gridColour (0xff0083b1);
    EXPECT_EQ (Palette::darker (juce::Colour (Palette::accent), 0.4f), gridColour);
    const auto grid = snapshot (*pelomar.background);
    const auto gridInk = boundsOfPixels (grid, isInk);
    EXPECT_NEAR (gridInk.getY(), 0.642857f * static_cast<float> (grid.getHeight()), 2.0f);
    EXPECT_EQ (gridInk.getBottom(), grid.getHeight());
    EXPECT_FALSE (pelomar.background->gridPath.isEmpty());

    // A near grain is drawn opaque, a far one not at all; a grain naming no colour is skipped.
    Grain near;
    near.depth = 0.0f;
    near.length = 2000.0f;
    near.x = 0.5f; // world x 0.05: right of centre
    near.y = 0.3f; // world y -0.03: below the eye line
    near.colourIndex = 0;
    near.width = 1.0f;
    near.progress = 0.5f;
    near.towards = false;
    near.fade = 1.0f;
    Grain far = near;
    far.depth = 100000.0f;
    far.colourIndex = 1;
    Grain stray = near;
    stray.colourIndex = 9;
    grains.grains = { near, far, stray };
    const auto image = snapshot (pelomar);
    saveArtefact (image, "library_pelomar_view");

    const auto red = [] (juce::Colour c) { return c.getAlpha() == 0xff && c.getRed() > 0xf0 && c.getGreen() < 0x80; };
    const auto green = [] (juce::Colour c) { return c.getGreen() > 0xa0 && c.getRed() < 0x70 && c.getBlue() < 0x70; };
    const auto streak = boundsOfPixels (image, red);
    ASSERT_FALSE (streak.isEmpty());
    // From (0.75 w, 0.65 h) at its head back to (0.625 w, 0.575 h) half-way through its life.
    const auto area = grains.getBounds().toFloat();
    EXPECT_NEAR (static_cast<float> (streak.getCentreX()), area.getX() + 0.6875f * area.getWidth(), 3.0f);
    EXPECT_NEAR (static_cast<float> (streak.getCentreY()), area.getY() + 0.6125f * area.getHeight(), 3.0f);
    EXPECT_GT (streak.getWidth(), static_cast<int> (0.125f * area.getWidth()));
    EXPECT_EQ (countPixels (image, green), 0);
    // No border ticks from the container itself, whatever its flags.
    const int tickY = static_cast<int> (pelomar.titleHeight + (200.0f - pelomar.titleHeight) * 0.5f);
    EXPECT_FALSE (isInk (image.getPixelAt (0, tickY)));
}
