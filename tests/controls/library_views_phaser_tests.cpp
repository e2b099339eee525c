#include "controls/library/views/PhaserViewContainer.h"
#include "core/params/ParameterMappings.h"
#include "library_views_support.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::library;

TEST (PhaserViewGeometry, GridLinesSitOnTheirNotes)
{
    PhaserViewContainer phaser (nullptr, nullptr, "Phaser");
    const struct
    {
        float frequency, proportion;
    } cases[] = {
        { 20.0f, 0.0199f },    { 100.0f, 0.2428f },   { 1000.0f, 0.5617f },
        { 10000.0f, 0.8806f }, { 20000.0f, 0.9766f }, { 10.0f, 0.0f }, // below the shown range: at the left edge
        { 40000.0f, 1.0f },                                            // above it: at the right edge
    };
    for (const auto& c : cases)
        EXPECT_NEAR (phaser.gridProportion (c.frequency), c.proportion, 1.0e-4f) << c.frequency;

    // 70, 700 and 7000 Hz have no line.
    for (const int missing : { 70, 700, 7000 })
        EXPECT_EQ (std::count (phaser.minorGrid.begin(), phaser.minorGrid.end(), missing), 0);
    EXPECT_EQ (phaser.minorGrid.size(), 22u);
}

TEST (PhaserViewGeometry, NotchesSpreadSymmetricallyAroundTheirCentre)
{
    PhaserViewContainer phaser (nullptr, nullptr, "Phaser");
    const float centre = 69.0f; // 440 Hz
    const float atCentre = (centre - 13.0f) / 125.0f;
    // One notch per row sits exactly at its centre, whatever the spread.
    for (const float spread : { 0.0f, 24.0f, 60.0f })
        EXPECT_FLOAT_EQ (phaser.notchProportion (0, 1, centre, spread), atCentre) << spread;

    // Three notches: the middle one at the centre, the outer ones mirrored; a wider spread value
    // draws them closer together.
    const float low = phaser.notchProportion (0, 3, centre, 24.0f), high = phaser.notchProportion (2, 3, centre, 24.0f);
    EXPECT_FLOAT_EQ (phaser.notchProportion (1, 3, centre, 24.0f), atCentre);
    EXPECT_NEAR (atCentre - high, low - atCentre, 1.0e-5f);
    EXPECT_GT (low, atCentre); // offsets are negated: the first notch lies above the centre
    EXPECT_NEAR (low - atCentre, std::atanh (2.0f / 3.0f) * 1.3f / 125.0f, 1.0e-5f);
    EXPECT_LT (phaser.notchProportion (0, 3, centre, 48.0f) - atCentre, low - atCentre);
}

class PhaserViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        phaser =
            std::make_unique<PhaserViewContainer> (proc.parameter ("Amount"), proc.parameter ("LowEdge"), "Phaser");
        phaser->attachToState (proc.state);
        phaser->delegate = &delegate;
        window.place (*phaser, { 0, 0, 500, 200 });
        proc.startHistory();
    }

    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
    ViewsProcessor proc;
    LastEntryDelegate delegate;
    TestWindow window { 520, 220 };
    std::unique_ptr<PhaserViewContainer> phaser;
};

TEST_F (PhaserViewTest, AHorizontalDragRetunesByMusicalIntervals)
{
    EXPECT_FALSE (phaser->needsTimerRefresh);
    EXPECT_EQ (phaser->stateParameter, &proc.host ("LowEdge"));
    const float w = static_cast<float> (phaser->getWidth());
    const float octave = 12.0f / 127.0f * w; // 127 semitones across the full width

    NamedHostLog log (proc);
    window.press (*phaser, { 100.0f, 100.0f }, left);
    EXPECT_FLOAT_EQ (phaser->noteAtPress, frequencyToNote (100.0f));
    window.drag (*phaser, { 100.0f + octave, 180.0f }, left); // up an octave; the vertical move is ignored
    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f * std::exp2 (std::round (octave) / octave), 0.5f);
    window.drag (*phaser, { 100.0f - 2.0f * octave, 10.0f }, left);
    EXPECT_NEAR (proc.real ("LowEdge"), 25.0f, 0.5f);
    window.drag (*phaser, { 100.0f, 100.0f }, left); // back at the press: the value at the press
    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f, 0.01f);
    window.drag (*phaser, { -300.0f, 100.0f }, left); // past the left edge, below the range: limited by it
    EXPECT_FLOAT_EQ (proc.real ("LowEdge"), 20.0f);
    window.release (*phaser, { -300.0f, 100.0f });

    EXPECT_EQ (log.events.front(), "begin LowEdge");
    EXPECT_EQ (log.events.back(), "end LowEdge");
    EXPECT_EQ (log.count ("begin LowEdge"), 1);
    EXPECT_TRUE (proc.undo());
    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f, 0.01f);
    EXPECT_FALSE (proc.undo()); // one step for the whole drag
}

TEST_F (PhaserViewTest, TheRightButtonNeitherRetunesNorOpensTheControlEditor)
{
    NamedHostLog log (proc);
    window.press (*phaser, { 100.0f, 100.0f }, right);
    window.drag (*phaser, { 300.0f, 100.0f }, right);
    window.release (*phaser, { 300.0f, 100.0f });
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (delegate.calls, 0);
    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f, 0.01f);
}

TEST (PhaserViewUnbound, APointerWithoutAFrequencyInTheStateDoesNothing)
{
    ViewsProcessor proc;
    TestWindow window (300, 120);
    PhaserViewContainer phaser (proc.parameter ("Amount"), nullptr, "Phaser");
    window.place (phaser);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    window.press (phaser, { 50.0f, 50.0f }, left); // not even attached
    window.drag (phaser, { 150.0f, 50.0f }, left);
    window.release (phaser, { 150.0f, 50.0f });
    phaser.attachToState (proc.state);
    EXPECT_EQ (phaser.stateParameter, nullptr);
    window.press (phaser, { 50.0f, 50.0f }, left);
    window.drag (phaser, { 150.0f, 50.0f }, left);
    window.release (phaser, { 150.0f, 50.0f });
    EXPECT_FLOAT_EQ (proc.real ("Amount"), 0.5f);
}

TEST_F (PhaserViewTest, RendersThePinchedOutlineGridAndNotches)
{
    auto image = snapshot (*phaser);
    saveArtefact (image, "library_phaser_view");
    const int w = phaser->getWidth(), h = phaser->getHeight();
    EXPECT_FALSE (phaser->outline.isEmpty());

    // The pinch: at the centre column nothing is drawn near the top and bottom edges, while at
    // the sides the outline runs from top to bottom.
    EXPECT_EQ (image.getPixelAt (w / 2, h / 12).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (w / 2, h - h / 12).getAlpha(), 0);
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, h / 4), juce::Colour (Palette::white), 24));
    EXPECT_TRUE (coloursNear (image.getPixelAt (w - 2, h / 4), juce::Colour (Palette::white), 24));
    // A strong grid line at 1000 Hz, fainter lines at 2000 Hz, nothing in between.
    auto alphaAt = [&] (float p, int y)
    { return image.getPixelAt (static_cast<int> (p * static_cast<float> (w)), y).getAlpha(); };
    const int y = h / 3;
    EXPECT_NEAR (alphaAt (phaser->gridProportion (1000.0f), y), 0x66, 0x20);
    EXPECT_NEAR (alphaAt (phaser->gridProportion (2000.0f), y), 0x1a, 0x10);
    EXPECT_EQ (alphaAt ((phaser->gridProportion (1000.0f) + phaser->gridProportion (2000.0f)) / 2.0f, y), 0);
    // No notch data, no notches.
    EXPECT_EQ (
        countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 0xc0 && c.getRed() > c.getBlue() + 60; }), 0);

    // Notches at 440 Hz in the top half and 4400 Hz in the bottom half.
    const float centres[] = { 69.0f, 69.0f + 12.0f * std::log2 (10.0f) };
    const float spreads[] = { 24.0f, 24.0f };
    phaser->notchCentres = centres;
    phaser->notchSpreads = spreads;
    image = snapshot (*phaser);
    saveArtefact (image, "library_phaser_view_notches");
    auto opaqueAt = [&] (float note, int row)
    {
        const int x = static_cast<int> ((note - 13.0f) / 125.0f * static_cast<float> (w));
        return image.getPixelAt (x, row == 0 ? h / 3 : h - h / 3);
    };
    EXPECT_EQ (opaqueAt (centres[0], 0).getAlpha(), 0xff);
    EXPECT_EQ (opaqueAt (centres[1], 1).getAlpha(), 0xff);
    EXPECT_LT (opaqueAt (centres[0], 1).getAlpha(), 0x80); // each row only in its own half
    EXPECT_LT (opaqueAt (centres[1], 0).getAlpha(), 0x80);

    // A resize rebuilds the outline for the new size.
    phaser->setSize (300, 120);
    EXPECT_TRUE (phaser->outline.isEmpty());
    (void) snapshot (*phaser);
    EXPECT_EQ (phaser->outline.getBounds().getRight(), 299.0f);
}
