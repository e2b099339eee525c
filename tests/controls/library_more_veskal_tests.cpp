/*
 * Tests the Veskal view in three parts: how notes and frequencies are named, how one wing is
 * coloured and outlined, and how a container built over a display slot of the test rig behaves.
 * The fixture builds the container, attaches it to the rig's state and places it in a 400 by 200
 * window. Each container test writes four display values through publish, two wing levels and two
 * frequencies. It then calls refresh before it reads wing bounds, wing values, label texts or a
 * rendered snapshot.
 */
#include "controls/library/more/veskal/NoteName.h"
#include "controls/library/more/veskal/VeskalViewContainer.h"
#include "library_more_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ostrel::test;

// Middle C (60) is in octave 4, so note n falls in octave floor(n / 12) - 1; the floor matters
// below zero, where -1 gives B-1 and -12 gives C-2.
TEST (VeskalNoteName, NamesAndOctaves)
{
    const std::pair<int, const char*> cases[] = {
        { 60, "C4" },
        { 69, "A4" },
        { 61, "C#4" },
        { 71, "B4" },
        { 0, "C-1" },
        { 11, "B-1" },
        { -1, "B-1" },
        { -12, "C-2" },
        { -240, "C-21" },
        { -1500, "C-126" },
        // Below -240, as a tiny positive frequency gives: still one of the twelve names.
        { -241, "B-21" },
        { -434, "A#-37" },
    };
    for (const auto& [note, expected] : cases)
        EXPECT_EQ (NoteName::noteName (note), juce::String (expected)) << note;
}

// A label is note name, deviation in semitones and hertz on three lines; 450 Hz is 12 · log2(450 /
// 440) ≈ +0.39 above A4, while 0 Hz and a negative frequency both take the C-126 name.
TEST (VeskalNoteName, FrequencyLabels)
{
    const std::pair<float, const char*> cases[] = {
        { 440.0f, "A4\n-0.00\n440.0Hz" },    { 0.0f, "C-126\n0.00\n0.0Hz" },   { -20.0f, "C-126\n0.00\n-20.0Hz" },
        { 261.6256f, "C4\n-0.00\n261.6Hz" }, { 450.0f, "A4\n+0.39\n450.0Hz" },
    };
    for (const auto& [hertz, expected] : cases)
        EXPECT_EQ (NoteName::frequencyLabel (hertz), juce::String (expected)) << hertz;

    // Frequencies that leave the usual notes far behind still give a label.
    for (float hertz : { 1.0e-12f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (NoteName::frequencyLabel (hertz).upToFirstOccurrenceOf ("\n", false, false).length() > 1, true)
            << hertz;
}

TEST (VeskalWingLook, ColourDarkensWithTheValue)
{
    VeskalWing upper (1), lower (2);
    EXPECT_EQ (upper.fillColour(), juce::Colour (Palette::accent));
    EXPECT_EQ (lower.fillColour(), juce::Colour (Palette::white));
    upper.value = lower.value = 1.0f;
    // Expected darkening at value 1: factor = 1 / (2 - cos 1) ≈ 1 / 1.4597 ≈ 0.685, so a channel
    // of 0xf8 (248) drops to 169 and one of 0xb8 (184) to 126.
    const float factor = 1.0f / (2.0f - std::cos (1.0f));
    EXPECT_EQ (upper.fillColour(),
               juce::Colour (0, static_cast<juce::uint8> (0xb8 * factor), static_cast<juce::uint8> (0xf8 * factor)));
    EXPECT_EQ (lower.fillColour().getRed(), static_cast<int> (255 * factor));
    lower.value = -1.0f; // below the range: as an open wing
    EXPECT_EQ (lower.fillColour(), juce::Colour (Palette::white));

    // The left wings are the right ones mirrored.
    VeskalWing left (0), right (1);
    // Both outlines are built for a 200 by 100 box, so mirroring about x = 100 puts the left
    // wing's x at 200 minus the right wing's right edge.
    const auto l = left.outline (200.0f, 100.0f).getBounds();
    const auto r = right.outline (200.0f, 100.0f).getBounds();
    EXPECT_NEAR (l.getX(), 200.0f - r.getRight(), 1.0e-3f);
    EXPECT_NEAR (l.getWidth(), r.getWidth(), 1.0e-3f);
}

namespace
{
// Builds the container over the VeskalLevels slot in a 400 by 200 window with editor metrics; make
// can rebuild it over another slot.
class VeskalTest : public ::testing::Test
{
protected:
    VeskalTest()
    {
        window.setMetrics (editorMetrics (330.0f));
        make (VeskalLevels);
    }

    void make (int slot)
    {
        // Assigning the new container to the unique_ptr destroys the one built before.
        control = std::make_unique<VeskalViewContainer> (rig.slot (slot), "Veskal");
        control->attachToState (rig.state());
        window.place (*control, { 0, 0, 400, 200 });
    }

    // Writes into the slot's display buffer: index 0 is the level of the upper wings (0 and 1),
    // index 1 that of the lower wings (2 and 3), and indices 2 and 3 are the frequencies of the
    // left and right labels.
    void publish (float a, float b, float f1, float f2)
    {
        DisplayValue* d = rig.display (VeskalLevels);
        d[0] = a;
        d[1] = b;
        d[2] = f1;
        d[3] = f2;
    }

    MoreRig rig;
    TestWindow window { 400, 200 };
    std::unique_ptr<VeskalViewContainer> control;
};

TEST_F (VeskalTest, WingsOpenToAQuarterAndCloseToAPixel)
{
    ASSERT_EQ (control->wings.size(), 4u);
    publish (0.0f, 1.0f, 0.0f, 0.0f);
    control->refresh();
    // Value 0 (upper wings): a quarter of the width each, meeting at the centre.
    EXPECT_EQ (control->wings[0]->getBounds(), juce::Rectangle<int> (100, 0, 99, 200));
    EXPECT_EQ (control->wings[1]->getBounds(), juce::Rectangle<int> (200, 0, 100, 200));
    // Value 1 (lower wings): about one pixel wide.
    EXPECT_EQ (control->wings[2]->getWidth(), 1);
    EXPECT_EQ (control->wings[3]->getWidth(), 0);
    EXPECT_EQ (control->wings[2]->value, 1.0f);
    EXPECT_EQ (control->wings[0]->value, 0.0f);

    publish (0.5f, 0.5f, 0.0f, 0.0f);
    control->refresh();
    // At value 0.5 each side spans half of its quarter: the right wing runs from the centre at 200
    // to 250, the left from 150 to 199, one pixel short of the centre as at value 0.
    EXPECT_EQ (control->wings[0]->getBounds(), juce::Rectangle<int> (150, 0, 49, 200));
    EXPECT_EQ (control->wings[3]->getBounds(), juce::Rectangle<int> (200, 0, 50, 200));
}

// The audio side may publish anything: a wing value past an end (even an infinite or huge one)
// draws as that end, and one that is not a number leaves the wing as it was.
TEST_F (VeskalTest, WingValuesOutsideTheirRangeDrawAtItsEnds)
{
    publish (0.5f, 0.5f, 440.0f, 440.0f);
    control->refresh();
    // Kept so the NaN case at the end can show that wing 2 has not moved from here.
    const auto halfOpen = control->wings[2]->getBounds();

    const float infinity = std::numeric_limits<float>::infinity();
    publish (1.0e30f, infinity, 440.0f, 440.0f);
    control->refresh();
    publish (1.0f, 1.0f, 0.0f, 0.0f);
    // A second container fed the in-range end values 1 and 1 is the reference that the clamped
    // control must match wing for wing, in bounds and in colour.
    VeskalViewContainer closed (rig.slot (VeskalLevels), "Closed");
    closed.attachToState (rig.state());
    window.place (closed, { 0, 0, 400, 200 });
    closed.refresh();
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (control->wings[i]->getBounds(), closed.wings[i]->getBounds()) << i;
        EXPECT_EQ (control->wings[i]->fillColour(), closed.wings[i]->fillColour()) << i;
        EXPECT_GE (control->wings[i]->getX(), 0) << i;
        EXPECT_LE (control->wings[i]->getRight(), 400) << i;
    }
    // Takes the reference container back out of the window, so only the fixture's control stays
    // placed.
    window.removeChildComponent (&closed);

    publish (-1.0e30f, -infinity, 440.0f, 440.0f);
    control->refresh();
    EXPECT_EQ (control->wings[0]->getBounds(), juce::Rectangle<int> (100, 0, 99, 200)); // open
    EXPECT_EQ (control->wings[3]->fillColour(), juce::Colour (Palette::white));

    publish (0.5f, 0.5f, 440.0f, 440.0f);
    control->refresh();
    // NaN in both wing slots: the previous 0.5 stays, unlike the infinities above, which are drawn
    // at the ends.
    publish (std::nanf (""), std::nanf (""), 440.0f, 440.0f);
    control->refresh();
    EXPECT_EQ (control->wings[2]->getBounds(), halfOpen);
    EXPECT_EQ (control->wings[2]->value, 0.5f);
}

TEST_F (VeskalTest, LabelsShowNoteDeviationAndHertzWhenTheyChange)
{
    publish (0.0f, 0.0f, 440.0f, 1000.0f);
    control->refresh();
    EXPECT_EQ (control->leftLabel->getText(), "A4\n-0.00\n440.0Hz");
    // 1000 Hz is 69 + 12 · log2(1000 / 440) ≈ 83.21 semitones, so the nearest note is 83, B5, with
    // +0.21 left over.
    EXPECT_EQ (control->rightLabel->getText(), "B5\n+0.21\n1000.0Hz");
    EXPECT_EQ (control->leftLabel->findColour (juce::Label::textColourId), juce::Colour (Palette::green));
    EXPECT_EQ (control->rightLabel->findColour (juce::Label::textColourId), juce::Colour (Palette::accent));

    // An unchanged value is not rewritten (a text set in between stays), a changed one is.
    control->leftLabel->setText ("kept", juce::dontSendNotification);
    publish (0.0f, 0.0f, 440.0f, 1000.5f);
    control->refresh();
    EXPECT_EQ (control->leftLabel->getText(), "kept");
    EXPECT_TRUE (control->rightLabel->getText().endsWith ("1000.5Hz"));
}

TEST_F (VeskalTest, LabelsSitInTheLowerCorners)
{
    // Label height is 18% of the 200-pixel view height, 36 pixels; each label is a quarter of the
    // 400-pixel width wide and sits at a bottom corner.
    const int c = static_cast<int> (0.18f * 200.0f);
    EXPECT_EQ (control->leftLabel->getBounds(), juce::Rectangle<int> (0, 200 - c, 100, c));
    EXPECT_EQ (control->rightLabel->getBounds(), juce::Rectangle<int> (300, 200 - c, 100, c));
    // Font height is 0.3 of the label height: 0.3 × 36 = 10.8.
    EXPECT_NEAR (control->labelFont.getHeight(), 0.3f * 0.18f * 200.0f, 0.01f);
}

// An entry that holds fewer values than the view shows is not read past its end.
TEST_F (VeskalTest, AShortDisplayEntryIsNotReadPastItsEnd)
{
    make (ShortDisplay);
    // Over this slot both value lists stay empty, so refresh and a paint run with nothing to read.
    EXPECT_TRUE (control->displayValues.isEmpty());
    EXPECT_TRUE (control->labelValues.isEmpty());
    control->refresh();
    (void) snapshot (*control);
}

TEST_F (VeskalTest, RendersFourWingsAndTwoLabels)
{
    publish (0.2f, 0.6f, 440.0f, 3520.0f);
    control->refresh();
    const auto image = snapshot (*control);
    saveArtefact (image, "veskal_view");

    const juce::Colour upper = control->wings[0]->fillColour(), lower = control->wings[2]->fillColour();
    // The bounding box of every pixel within 2 of a wing colour locates that wing pair in the
    // snapshot.
    const auto upperInk = boundsOfPixels (image, [upper] (juce::Colour p) { return coloursNear (p, upper, 2); });
    const auto lowerInk = boundsOfPixels (image, [lower] (juce::Colour p) { return coloursNear (p, lower, 2); });
    ASSERT_FALSE (upperInk.isEmpty());
    ASSERT_FALSE (lowerInk.isEmpty());
    EXPECT_LT (upperInk.getCentreY(), lowerInk.getCentreY()); // upper wings above the lower ones
    EXPECT_NEAR (upperInk.getCentreX(), 200, 3);              // symmetric about the centre
    EXPECT_GT (upperInk.getWidth(), lowerInk.getWidth());     // the lower wings are more closed
    // The left label shows 440 Hz, whose text was green in the labels test; more than ten fairly
    // opaque near-green pixels in its box show the text was drawn.
    EXPECT_GT (countPixels (
                   image,
                   [] (juce::Colour p) {
                       return p.getAlpha() > 0x40
                              && coloursNear (p.withAlpha (1.0f), juce::Colour (Palette::green), 40);
                   },
                   control->leftLabel->getBounds()),
               10);
}
} // namespace
