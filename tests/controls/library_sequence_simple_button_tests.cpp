/*
 * Checks the simple button container bound to the warp parameter. Its text keeps the given case,
 * no title row is drawn, and the button fills the padded area. Left clicks reach clickTarget only
 * once one is set. A right click goes to the delegate with an upper-case name and counts as no
 * click. setAccentColour colours the button's fill and leaves the container's accentColour
 * unchanged. Setting the control inactive leaves no solid red pixels in the snapshot.
 */
#include "controls/library/sequence/SimpleButtonContainer.h"
#include "library_sequence_support.h"

#include <gtest/gtest.h>

using namespace ostrel::test;
using namespace ostrel::test::sequence;

namespace
{
// A button listener that counts clicks and keeps the button from the latest one, so the test can
// check what the container forwards.
struct ClickCounter : public juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override
    {
        ++clicks;
        last = b;
    }
    int clicks = 0;
    juce::Button* last = nullptr;
};
} // namespace

TEST (SimpleButton, ShowsItsNameAndPassesClicksOn)
{
    SequenceRig rig;
    SimpleButtonContainer control (rig.parameter (warp), "Load Table");
    TestWindow window (160, 60);
    window.setMetrics (editorMetrics (330.0f));
    window.place (control);
    control.attachToState (rig.state());

    EXPECT_EQ (control.button->getButtonText(), "Load Table") << "the name keeps its own letter case";
    // With no title, titleHeight is 0 and the button takes the whole padded area below.
    EXPECT_FALSE (control.showTitle);
    EXPECT_EQ (control.titleHeight, 0.0f);
    EXPECT_FALSE (control.titleLabel->isVisible());
    const float left = control.leftPadding(), top = control.topPadding();
    EXPECT_EQ (control.button->getBounds(),
               juce::Rectangle<float> (left, top, 160.0f - 2.0f * left, 60.0f - 2.0f * top).toNearestInt());

    const auto centre = control.button->getLocalBounds().getCentre().toFloat();
    // The counter is created after this click, so the single click counted below comes from the
    // second press alone.
    window.leftClick (*control.button, centre); // no click target yet: nothing happens

    ClickCounter target;
    control.clickTarget = &target;
    window.leftClick (*control.button, centre);
    EXPECT_EQ (target.clicks, 1);
    // The listener receives the container's own button.
    EXPECT_EQ (target.last, control.button.get());

    // A right click opens the control editor and is not a click.
    RecordingDelegate delegate;
    control.delegate = &delegate;
    window.rightClick (*control.button, centre);
    // The count is still 1, because the right click went to the delegate only.
    EXPECT_EQ (target.clicks, 1);
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (warp));
    // The delegate gets the name in upper case, while the button text above kept "Load Table" as
    // given.
    EXPECT_EQ (delegate.calls[0][0].displayName, "LOAD TABLE");
}

TEST (SimpleButton, AccentColourFillsTheButtonOnly)
{
    SequenceRig rig;
    SimpleButtonContainer control (rig.parameter (warp), "Reset");
    control.borderFlags = { true, true };
    TestWindow window (160, 60);
    window.setMetrics (editorMetrics (330.0f));
    window.place (control);

    control.setAccentColour (juce::Colour (Palette::red));
    EXPECT_EQ (control.button->findColour (juce::TextButton::buttonColourId), juce::Colour (Palette::red));
    // Only the button's buttonColourId changes; the container's accentColour stays at the palette
    // accent.
    EXPECT_EQ (control.accentColour, juce::Colour (Palette::accent)) << "the ticks keep the base accent";

    const auto image = snapshot (control);
    saveArtefact (image, "library_sequence_simple_button");
    const auto inside = control.button->getBounds().reduced (4);
    const auto red = [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::red), 4); };
    // Inside the button, reduced by 4 pixels to skip its edges, more than half the pixels must be
    // within 4 of the red fill.
    EXPECT_GT (countPixels (image, red, inside), inside.getWidth() * inside.getHeight() / 2);
    // The black text in the middle: pixels well darker than the fill.
    EXPECT_GT (countPixels (
                   image, [] (juce::Colour c) { return c.getRed() < 128 && c.getAlpha() > 200; }, inside),
               20);
    // The left tick in the base accent colour.
    EXPECT_GT (countPixels (
                   image, [] (juce::Colour c) { return coloursNear (c, juce::Colour (Palette::accent), 30); },
                   juce::Rectangle<int> (0, 0, 2, 60)),
               0);

    // Setting the control inactive sets look.inactive, and the next snapshot must show the change.
    control.setInactive (true);
    EXPECT_TRUE (control.look.inactive);
    const auto dimmed = snapshot (control);
    // Once inactive, not one pixel inside the button stays within 4 of the solid red.
    EXPECT_EQ (countPixels (dimmed, red, inside), 0) << "dimmed drawing is translucent";
}
