#include "controls/library/more/multiband/MultibandCompressorContainer.h"
#include "library_more_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ostrel::test;

namespace
{
class MultibandTest : public ::testing::Test
{
protected:
    MultibandTest()
    {
        window.setMetrics (editorMetrics (330.0f));
        make (BandLevels);
    }

    void make (int slot)
    {
        std::vector<Parameter*> linked;
        for (int i = LowLower; i <= HighUpper; ++i)
            linked.push_back (rig.parameter (i));
        control = std::make_unique<MultibandCompressorContainer> (rig.slot (slot), linked, "Bands");
        control->delegate = &delegate;
        control->attachToState (rig.state());
        window.place (*control, { 0, 0, 360, 240 });
        rig.clearUndo();
    }

    MultibandCompressorBandContainer& band (int i) { return *control->bands[static_cast<std::size_t> (i)]; }
    MultibandCompressorBandView& view (int i = 0) { return *band (i).view; }
    // The height in the view at which a level in dB (range -60 .. 0) sits.
    float yOf (float dB, int i = 0)
    {
        return (1.0f - (dB + 60.0f) / 60.0f) * static_cast<float> (view (i).getHeight());
    }
    float dBPerPixel() { return 60.0f / static_cast<float> (view().getHeight()); }

    void drag (float fromDB, float toDB)
    {
        window.press (view(), { 20.0f, yOf (fromDB) }, leftButton);
        window.drag (view(), { 20.0f, 0.5f * (yOf (fromDB) + yOf (toDB)) }, leftButton);
        window.drag (view(), { 20.0f, yOf (toDB) }, leftButton);
        window.release (view(), { 20.0f, yOf (toDB) });
    }

    MoreRig rig;
    TestWindow window { 360, 240 };
    RecordingDelegate delegate;
    std::unique_ptr<MultibandCompressorContainer> control;
};

TEST_F (MultibandTest, BandsCoverTheControlSideBySide)
{
    const char* const names[] = { "LOW", "MID", "HIGH" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (band (i).getBounds(), juce::Rectangle<int> (i * 120, 0, 120, 240)) << i;
        EXPECT_EQ (band (i).name, names[i]);
        EXPECT_EQ (band (i).lowerParameter, rig.parameter (LowLower + 2 * i));
        EXPECT_EQ (band (i).upperParameter, rig.parameter (LowUpper + 2 * i));
        EXPECT_GT (view (i).getY(), static_cast<int> (band (i).titleHeight) - 1);
    }
    EXPECT_FALSE (control->titleLabel->isVisible()); // the bands' titles are the ones shown
}

// Band 0 starts with its lower line at -40 dB and its upper line at -20 dB.
TEST_F (MultibandTest, DragsMoveTheLinesTheyGrip)
{
    struct Case
    {
        const char* what;
        float from, to;
        float lower, upper;
    };
    const Case cases[] = {
        { "above the upper line: only the upper one", -10.0f, -16.0f, -40.0f, -26.0f },
        { "the upper line pushes the lower one down", -10.0f, -35.0f, -45.0f, -45.0f },
        { "between the lines: both", -30.0f, -25.0f, -35.0f, -15.0f },
        { "near the lower line: only the lower one", -38.0f, -48.0f, -50.0f, -20.0f },
        { "below the lower line, pushing the upper one up", -50.0f, -20.0f, -10.0f, -10.0f },
        { "between, dragged beyond the range: the upper one held at its end", -30.0f, 20.0f, -10.0f, 0.0f },
    };
    for (const auto& k : cases)
    {
        rig.set (LowLower, -40.0f);
        rig.set (LowUpper, -20.0f);
        rig.clearUndo();
        HostLog log (rig.processor());
        drag (k.from, k.to);
        const float tolerance = 1.5f * dBPerPixel();
        EXPECT_NEAR (rig.value (LowLower), k.lower, tolerance) << k.what;
        EXPECT_NEAR (rig.value (LowUpper), k.upper, tolerance) << k.what;
        EXPECT_LE (rig.value (LowLower), rig.value (LowUpper)) << k.what;
        EXPECT_TRUE (log.writesInsideGestures()) << k.what;
        EXPECT_TRUE (view().dragTargets.empty());

        EXPECT_TRUE (rig.undoLast()) << k.what; // the whole drag is one step
        EXPECT_NEAR (rig.value (LowLower), -40.0f, 1.0e-3f) << k.what;
        EXPECT_NEAR (rig.value (LowUpper), -20.0f, 1.0e-3f) << k.what;
    }
}

TEST_F (MultibandTest, HoverHighlightsTheLinesAPressWouldTake)
{
    const struct
    {
        float dB;
        bool upper, lower;
    } cases[] = { { -5.0f, true, false },
                  { -22.0f, true, false },
                  { -30.0f, true, true },
                  { -39.0f, false, true },
                  { -55.0f, false, true } };
    for (const auto& k : cases)
    {
        window.press (view(), { 20.0f, yOf (k.dB) }, {}); // a move without buttons
        EXPECT_EQ (view().hover[0], k.upper) << k.dB;
        EXPECT_EQ (view().hover[1], k.lower) << k.dB;
    }
    view().mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &view(), &view(), juce::Time(), {}, juce::Time(), 0, false));
    EXPECT_FALSE (view().hover[0] || view().hover[1]);
}

// The bands cover the whole control: a right click reaches the band only, never also the control
// itself, whose display-only slot has nothing to edit.
TEST_F (MultibandTest, RightClickEditsTheBandsTwoParametersOnly)
{
    window.rightClick (view (1), { 20.0f, 20.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "MID LOWER");
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (MidLower));
    EXPECT_EQ (delegate.calls[0][1].displayName, "MID UPPER");
    EXPECT_EQ (delegate.calls[0][1].parameter, rig.parameter (MidUpper));
    EXPECT_EQ (rig.value (MidLower), -40.0f);
    EXPECT_EQ (rig.value (MidUpper), -20.0f);

    window.rightClick (band (2), { 5.0f, 5.0f }); // on the band's title
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[1][0].parameter, rig.parameter (HighLower));
}

TEST_F (MultibandTest, RefreshCopiesEachBandsTwoLiveValues)
{
    DisplayValue* d = rig.display (BandLevels);
    for (int i = 0; i < 6; ++i)
        d[i] = -50.0f + 5.0f * static_cast<float> (i);
    control->refresh();
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (view (b).shownValues[0], d[2 * b].load()) << b;
        EXPECT_EQ (view (b).shownValues[1], d[2 * b + 1].load()) << b;
    }
}

// Live levels come from the audio side: past the band's scale (even infinite or huge) they are
// drawn at its ends, and one that is not a number keeps the level shown last, so no geometry is
// ever built from them unchecked.
TEST_F (MultibandTest, LiveLevelsOutsideTheScaleAreDrawnAtItsEnds)
{
    DisplayValue* d = rig.display (BandLevels);
    const float infinity = std::numeric_limits<float>::infinity();
    const float published[6] = { -12.0f, -30.0f, -infinity, infinity, 1.0e30f, -1.0e30f };
    for (int i = 0; i < 6; ++i)
        d[i] = published[i];
    control->refresh();
    const float expected[6] = { -12.0f, -30.0f, -60.0f, 0.0f, 0.0f, -60.0f };
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (view (i / 2).shownValues[i % 2], expected[i]) << i;

    for (int i = 0; i < 6; ++i)
        d[i] = std::nanf ("");
    control->refresh();
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (view (i / 2).shownValues[i % 2], expected[i]) << i;

    // The middle band's live bar fills its whole height.
    const auto image = snapshot (*control);
    const auto area = view (1).getBounds() + band (1).getPosition();
    const auto bar = boundsOfPixels (
        image, [] (juce::Colour p) { return coloursNear (p, juce::Colour (Palette::accent), 3); }, area);
    EXPECT_NEAR (bar.getHeight(), area.getHeight(), 2);
}

// A display entry shorter than three bands' values is not read past its end.
TEST_F (MultibandTest, AShortDisplayEntryGivesNoLiveValues)
{
    make (ShortDisplay);
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE (band (b).displayValues.isEmpty()) << b;
    control->refresh();
    (void) snapshot (*control);
}

TEST_F (MultibandTest, RendersLinesAreasAndLiveLevels)
{
    DisplayValue* d = rig.display (BandLevels);
    const float levels[6] = { -12.0f, -30.0f, -6.0f, -10.0f, -50.0f, -55.0f };
    for (int i = 0; i < 6; ++i)
        d[i] = levels[i];
    control->refresh();
    const auto image = snapshot (*control);
    saveArtefact (image, "multiband_active");

    auto at = [this, &image] (int b, float x, float dB)
    {
        const auto p = view (b).getBounds().getPosition() + band (b).getPosition();
        return image.getPixelAt (p.x + static_cast<int> (x), p.y + static_cast<int> (yOf (dB, b)));
    };
    const juce::Colour accent (Palette::accent);
    // Below the lower line: the accent brightened at alpha 102; above the upper line: darkened.
    EXPECT_TRUE (coloursNear (at (0, 10, -50), juce::Colour (0x6648ccfa), 3));
    EXPECT_TRUE (coloursNear (at (0, 10, -10), juce::Colour (0x660083b1), 3));
    EXPECT_EQ (at (0, 10, -30).getAlpha(), 0); // nothing between the lines
    // The live bar (accent) up to the band's second value, the orange marker at its first.
    const float mid = 0.5f * static_cast<float> (view (0).getWidth());
    EXPECT_TRUE (coloursNear (at (0, mid, -32), accent, 3));
    EXPECT_EQ (at (0, mid, -28).getAlpha() == 0 || ! coloursNear (at (0, mid, -28), accent, 3), true);
    EXPECT_GT (countPixels (image, [] (juce::Colour p) { return coloursNear (p, juce::Colour (Palette::orange), 3); }),
               20);

    control->setInactive (true);
    const auto dimmed = snapshot (*control);
    saveArtefact (dimmed, "multiband_inactive");
    auto dimAt = [this, &dimmed] (int b, float x, float dB)
    {
        const auto p = view (b).getBounds().getPosition() + band (b).getPosition();
        return dimmed.getPixelAt (p.x + static_cast<int> (x), p.y + static_cast<int> (yOf (dB, b)));
    };
    EXPECT_EQ (dimAt (0, 10, -50).getAlpha(), 26);
    EXPECT_EQ (dimAt (0, 10, -10).getAlpha(), 26);
    EXPECT_EQ (
        countPixels (dimmed, [] (juce::Colour p) { return coloursNear (p, juce::Colour (Palette::orange), 20); }), 0);
    EXPECT_FALSE (coloursNear (dimAt (0, mid, -32), accent, 3));
    // The lines at half strength: the brightest pixel on the lower line is white at alpha 128 over the area.
    int lineAlpha = 0;
    for (int dy = -2; dy <= 2; ++dy)
        lineAlpha = std::max (lineAlpha, static_cast<int> (dimAt (0, 10, -40.0f + dy * dBPerPixel()).getAlpha()));
    EXPECT_NEAR (lineAlpha, 128 + (255 - 128) * 26 / 255, 12);
}
} // namespace
