/*
 * Tests ButtonLookAndFeel and PresetButtonLookAndFeel by drawing buttons and checking pixels in
 * the resulting images. The SwitchLook fixture puts one juce::ToggleButton, with the look under
 * test attached, into a TestWindow set to editor metrics. Each switch test sets public flags on
 * the look (inactive, useCustomColours, squareButton, iconMode and others) before calling render,
 * so the flags must be set before drawing. The free tests either call drawButtonBackground
 * directly into a cleared Image or snapshot preset buttons, detaching the look once their images
 * are taken.
 */
#include "controls/ButtonLookAndFeel.h"
#include "controls/PresetButtonLookAndFeel.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// Shorthand for one pixel's colour, which keeps the pixel expectations below on one line.
juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// Images match only when their bounds are equal and every pixel has the same ARGB value, so a
// one-step antialiasing difference counts as a mismatch.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Bounds are checked first so the pixel loop never reads outside the smaller image.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A switch in an editor window at its reference height, drawn with the look under test.
class SwitchLook : public ::testing::Test
{
protected:
    // Metrics are set before the button is placed, then the button sits at 10,10 with size 80x30
    // in the 100x50 window, which makes the switch images 80x30.
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        button.setLookAndFeel (&look);
        window.place (button, { 10, 10, 80, 30 });
    }
    // Clears the button's pointer to the look, so the button holds no reference to the fixture's
    // look after the test.
    void TearDown() override { button.setLookAndFeel (nullptr); }

    // Reuses the one button, so each call overwrites the previous text and toggle state, and
    // dontSendNotification keeps listeners from firing while it is set up for the snapshot.
    juce::Image render (const juce::String& text, bool on)
    {
        button.setButtonText (text);
        button.setToggleState (on, juce::dontSendNotification);
        return snapshot (button);
    }

    TestWindow window { 100, 50 };
    // A member rather than a local so each test can change its flags before render draws with it.
    ButtonLookAndFeel look;
    juce::ToggleButton button;
};

TEST_F (SwitchLook, EmptyTextReadsOnOrOffAndOwnTextStays)
{
    // Declarators run left to right, so the on image is taken before the off image even though
    // both come from the same button.
    const auto emptyOn = render ("", true), emptyOff = render ("", false);
    EXPECT_TRUE (sameImage (emptyOn, render ("ON", true)));
    EXPECT_TRUE (sameImage (emptyOff, render ("OFF", false)));
    EXPECT_FALSE (sameImage (emptyOn, render ("SC", true)));
    EXPECT_FALSE (sameImage (emptyOff, render ("SC", false)));
    saveArtefact (emptyOn, "switch-on");
    saveArtefact (emptyOff, "switch-off");

    // On: filled with the accent, black text. Off: an accent outline around accent text.
    EXPECT_EQ (pixel (emptyOn, 2, 2), juce::Colour (Palette::accent));
    // Needs more than 10 opaque pixels darker than brightness 0.6, which only text drawn over the
    // accent fill can supply.
    EXPECT_GT (countPixels (emptyOn, [] (juce::Colour c) { return c.getAlpha() == 0xff && c.getBrightness() < 0.6f; }),
               10)
        << "dark text on the fill";
    // At (5,15), on the left side inside any outline at mid-height, an off switch leaves the pixel
    // fully transparent.
    EXPECT_EQ (pixel (emptyOff, 5, 15).getAlpha(), 0) << "an off switch is not filled";
    // The region is the top pixel row, 80 wide; more than 70 strongly opaque pixels there means
    // the outline runs along almost the whole edge, leaving at most 9 for the rounded corners.
    EXPECT_GT (countPixels (emptyOff, [] (juce::Colour c) { return c.getAlpha() > 0x80; }, { 0, 0, 80, 1 }), 70)
        << "outline along the top edge";
    // With no ink at all, the default transparent colour is compared and the check fails;
    // otherwise the top-centre pixel at (40,0) has its antialiasing alpha set to 1 and must be
    // within 4 of the accent.
    EXPECT_TRUE (coloursNear (boundsOfPixels (emptyOff, isInk).isEmpty() ? juce::Colour()
                                                                         : pixel (emptyOff, 40, 0).withAlpha (1.0f),
                              juce::Colour (Palette::accent), 4));
}

TEST_F (SwitchLook, InactiveSwitchesAreDimmedButOnTextStaysBlack)
{
    // Set before render, so both the off and the on image below are drawn in the inactive style.
    look.inactive = true;
    const auto off = render ("", false);
    EXPECT_EQ (countPixels (off, [] (juce::Colour c) { return c.getAlpha() > 0x67; }), 0) << "nothing above alpha 0x66";
    // At least 21 pixels with alpha of 0x40 or more show that the outline and text are dimmed
    // rather than left out.
    EXPECT_GT (countPixels (off, [] (juce::Colour c) { return c.getAlpha() >= 0x40; }), 20)
        << "outline and text still drawn";

    const auto on = render ("", true);
    // The on fill must be within 3 of Palette::dimmed applied to the accent; the message prints
    // the actual colour on failure.
    EXPECT_TRUE (coloursNear (pixel (on, 2, 2), Palette::dimmed (juce::Colour (Palette::accent)), 3))
        << pixel (on, 2, 2).toDisplayString (true);
    // Dark pixels with alpha of at least 0xa0 show that the dimming does not reach the on switch's
    // text.
    EXPECT_GT (countPixels (on, [] (juce::Colour c) { return c.getAlpha() >= 0xa0 && c.getBrightness() < 0.3f; }), 5)
        << "black text at full alpha";
    saveArtefact (off, "switch-off-inactive");
    saveArtefact (on, "switch-on-inactive");
}

TEST_F (SwitchLook, PageSelectorStyleShadesOffButtonsAndFillsOnButtons)
{
    // The four custom colours show up in the expectations below: colours[3] at alpha 0x33 along
    // the bottom of the off button, and colours[2] as the opaque on fill.
    look.useCustomColours = true;
    look.colours[0] = juce::Colour (0xff1d1d1d);
    look.colours[1] = juce::Colour (0xffffffff);
    look.colours[2] = juce::Colour (0xffeee2df);
    look.colours[3] = juce::Colour (0xff00b8f8);
    look.outline = false;
    look.gradient = true;
    look.fontFromHeight = true;

    const auto off = render ("PAGE", false);
    saveArtefact (off, "page-button-off");
    // The top row and the bottom row of the off button differ in colour at the same 0x33 alpha, so
    // the off shading is a vertical gradient ending in colours[3].
    EXPECT_TRUE (coloursNear (pixel (off, 1, 0), juce::Colour (0x33004963u), 6))
        << pixel (off, 1, 0).toDisplayString (true);
    EXPECT_TRUE (coloursNear (pixel (off, 1, 29), juce::Colour (0x3300b8f8u), 10))
        << pixel (off, 1, 29).toDisplayString (true);
    // The left edge at mid-height has the same 0x33 alpha as the fill, so no outline is drawn over
    // it.
    EXPECT_EQ (pixel (off, 0, 15).getAlpha(), 0x33) << "no outline";
    const auto text =
        boundsOfPixels (off, [] (juce::Colour c) { return c.getAlpha() > 0xc0 && c.getBrightness() > 0.9f; });
    ASSERT_FALSE (text.isEmpty()) << "white text";
    // With the font taken from the 30-pixel height, the white text must be more than 8 pixels
    // tall.
    EXPECT_GT (text.getHeight(), 8) << "text sized from the button height (0.6 x 30)";

    const auto on = render ("PAGE", true);
    saveArtefact (on, "page-button-on");
    // The on fill at (1,1) is exactly colours[2] at full alpha, with no gradient.
    EXPECT_EQ (pixel (on, 1, 1), juce::Colour (0xffeee2df));
    EXPECT_GT (countPixels (on, [] (juce::Colour c) { return c.getAlpha() == 0xff && c.getBrightness() < 0.5f; }), 10)
        << "dark text on the light fill";
}

TEST_F (SwitchLook, SquareSwitchIsACentredSquare)
{
    look.squareButton = true;
    const auto on = render ("", true);
    // Counts only pixels exactly equal to the accent, so antialiased edges fall outside the
    // bounds.
    const auto filled = boundsOfPixels (on, [] (juce::Colour c) { return c == juce::Colour (Palette::accent); });
    // The square's side is the button height, 30, centred in the 80-wide button: left edge (80 -
    // 30) / 2 = 25.
    EXPECT_EQ (filled, juce::Rectangle<int> (25, 0, 30, 30));
}

TEST_F (SwitchLook, IconModeDrawsTheNamedIconInsteadOfText)
{
    look.iconMode = true;
    // Matches bright, nearly grey, mostly opaque pixels, which is the icon's ink.
    auto whiteInk = [] (juce::Colour c)
    { return c.getAlpha() > 0x80 && c.getBrightness() > 0.9f && c.getSaturation() < 0.1f; };
    // Each of the fifteen names must both draw more than 20 white pixels and give a non-empty path
    // from switchIcon at 80x30.
    for (const char* name : { "sin", "tri", "saw", "isaw", "sqr", "rand", "lowpass", "hipass", "bandpass", "notch",
                              "lowshelf", "stop", "rampUpAndDown", "rampDown", "rampUp" })
    {
        const auto image = render (name, false);
        EXPECT_GT (countPixels (image, whiteInk), 20) << name;
        EXPECT_FALSE (ButtonLookAndFeel::switchIcon (name, 80.0f, 30.0f).isEmpty()) << name;
    }
    saveArtefact (render ("lowpass", false), "switch-icon-lowpass");
    // A name that differs only by case draws no white ink at all in icon mode.
    EXPECT_EQ (countPixels (render ("Sin", false), whiteInk), 0) << "names match exactly";
    // An empty name gives an empty path.
    EXPECT_TRUE (ButtonLookAndFeel::switchIcon ("", 80.0f, 30.0f).isEmpty());
}

TEST (ButtonBackground, HighlightLightensPressWhitensInactiveDims)
{
    struct Case
    {
        const char* look;
        juce::uint32 background;
        bool highlighted, down, inactive;
        juce::uint32 expected;
    };
    // For the preset look the drawn colours come from the button's colour ids, not from the colour
    // argument: the pressed case draws buttonOnColourId.
    const Case cases[] = {
        { "button", 0xff000000, false, false, false, 0xff000000 },
        { "button", 0xff000000, true, false, false, 0xff484848 }, // 72 each
        { "button", 0xff000000, true, true, false, 0xffffffff },  // pressed wins
        { "button", 0xff000000, false, false, true, 0x66000000 },
        { "preset", 0xff000000, true, false, false, 0xff121212 }, // 18 each
        { "preset", 0xff000000, false, true, false, 0xff00ff00 }, // the on colour
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (60, 24);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (c.background));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff00ff00));
        // The final true clears the image, so any pixel the background leaves alone reads as
        // transparent.
        juce::Image image (juce::Image::ARGB, 60, 24, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        if (juce::String (c.look) == "button")
        {
            ButtonLookAndFeel look;
            look.inactive = c.inactive;
            // ButtonLookAndFeel receives the background as an argument, and inactive turns full
            // alpha into 0x66 with the colour unchanged.
            look.drawButtonBackground (g, button, juce::Colour (c.background), c.highlighted, c.down);
        }
        else
        {
            PresetButtonLookAndFeel look;
            // The preset look is passed a default colour, so its expected results come from the
            // colours set on the button.
            look.drawButtonBackground (g, button, juce::Colour(), c.highlighted, c.down);
        }
        // Samples the centre of the 60x24 image; the message prints the flags as digits.
        EXPECT_EQ (image.getPixelAt (30, 12).getARGB(), c.expected)
            << c.look << " " << c.highlighted << c.down << c.inactive;
    }
}

TEST (PresetButtonLook, DisabledButtonsDarkenTheOutlineOnly)
{
    PresetButtonLookAndFeel look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 100, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff202020));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeee2df));
    const auto enabled = snapshot (button);
    button.setEnabled (false);
    const auto disabled = snapshot (button);
    button.setLookAndFeel (nullptr);

    // The top edge at (50,0) is the outline, drawn in textColourOnId.
    EXPECT_EQ (enabled.getPixelAt (50, 0), juce::Colour (0xffeee2df));
    // For example the red channel 0xee (238) times 0.71428573 is about 170, which is 0xaa.
    EXPECT_EQ (disabled.getPixelAt (50, 0), juce::Colour (0xffaaa19f)); // each channel x 0.71428573
    // The centre keeps buttonColourId in both states, so disabling changes only the outline.
    EXPECT_EQ (enabled.getPixelAt (50, 15), juce::Colour (0xff202020));
    EXPECT_EQ (disabled.getPixelAt (50, 15), juce::Colour (0xff202020));
    saveArtefact (enabled, "preset-button-enabled");
    saveArtefact (disabled, "preset-button-disabled");
}

TEST (PresetButtonLook, ToggleBoxesShrinkToNothingOnTinyButtons)
{
    PresetButtonLookAndFeel look;
    const juce::Colour fill (0xffff0000);
    // Heights 1 to 4 cover the point at which the box stops being drawn.
    for (int height : { 1, 2, 3, 4 })
    {
        juce::ToggleButton button;
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 40, height);
        button.setColour (juce::TextButton::buttonColourId, fill);
        // A transparent off text colour keeps the text out of the ink bounds, so only the box is
        // measured.
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        const auto image = snapshot (button);
        button.setLookAndFeel (nullptr);
        const auto drawn = boundsOfPixels (image, isInk);
        // The box is inset 2 pixels at the sides and 1 at the top and bottom: height 3 gives
        // (2,1,36,1), height 4 gives (2,1,36,2), and at 2 or less nothing remains.
        if (height <= 2)
            EXPECT_TRUE (drawn.isEmpty()) << height;
        else
            EXPECT_EQ (drawn, juce::Rectangle<int> (2, 1, 36, height - 2)) << height;
    }
}

TEST (PresetButtonLook, ToggleOutlineOnlyWithAnOffTextColour)
{
    PresetButtonLookAndFeel look;
    TestWindow window (120, 24);
    window.setMetrics (editorMetrics (330.0f));
    // Builds a new button for each call and sets its colours after the toggle state and before the
    // snapshot.
    auto render = [&] (juce::Colour offText, bool on)
    {
        juce::ToggleButton button ("FAVOURITES");
        button.setLookAndFeel (&look);
        window.place (button);
        button.setToggleState (on, juce::dontSendNotification);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2d2d2d));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff00b8f8));
        button.setColour (juce::TextButton::textColourOffId, offText);
        auto image = snapshot (button);
        button.setLookAndFeel (nullptr);
        return image;
    };
    const auto plain = render (juce::Colour (0x00000000), false);
    const auto outlined = render (juce::Colour (0xff54bd61), false);
    // The box spans x 2..117 and y 1..22 with round ends; its left end's flat middle is at x = 2.
    EXPECT_EQ (plain.getPixelAt (60, 1), juce::Colour (0xff2d2d2d)) << "no outline";
    // The outline colour has far more green than red, while the grey fill has equal channels, so a
    // green lead of more than 0x20 at the top edge means the outline was drawn.
    const auto edge = outlined.getPixelAt (60, 1);
    EXPECT_GT (edge.getGreen(), edge.getRed() + 0x20)
        << "green outline over the grey fill: " << edge.toDisplayString (true);
    // Text is drawn white even though the off text colour here is transparent, so that colour
    // controls only the outline.
    EXPECT_GT (countPixels (plain, [] (juce::Colour c) { return c.getAlpha() > 0xc0 && c.getBrightness() > 0.9f; }), 10)
        << "white text";
    saveArtefact (outlined, "preset-toggle-outlined");
    saveArtefact (render (juce::Colour (0x00000000), true), "preset-toggle-on");
}
} // namespace
