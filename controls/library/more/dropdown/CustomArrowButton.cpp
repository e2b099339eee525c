/*
 * An arrow button that draws its own triangle. The constructor builds a unit triangle pointing
 * right and rotates it about its centre by direction, a fraction of a full turn. arrowIn fits that
 * triangle into a square inside the button, and paintButton draws a shadow and then fills it.
 * Right-button presses are withheld from the button from press to release.
 */
#include "controls/library/more/dropdown/CustomArrowButton.h"

CustomArrowButton::CustomArrowButton (const juce::String& name, float direction, juce::Colour arrowColour)
    : juce::ArrowButton (name, direction, arrowColour),
      colour (arrowColour)
{
    path.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    path.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * direction, 0.5f, 0.5f));
}

juce::Path CustomArrowButton::arrowIn (bool down) const
{
    const float offset = down ? 1.0f : 0.0f;
    // The square's side is the width less a 5-pixel margin on each side, centred vertically, and a
    // press shifts it 1 pixel right and down; width 30 gives a 20-pixel arrow at x 5.
    const float side = static_cast<float> (getWidth()) - 10.0f;
    const auto bounds = path.getBounds();
    // Returns an empty path for a button too narrow to hold the arrow, or for a path with no width
    // or height, which the scaling below would divide by.
    if (side <= 0.0f || bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return {};

    const float x = 5.0f + offset;
    const float y = (static_cast<float> (getHeight()) - side) * 0.5f + offset;
    juce::Path mapped (path);
    mapped.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                               .scaled (side / bounds.getWidth(), side / bounds.getHeight())
                               .translated (x, y));
    return mapped;
}

void CustomArrowButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto arrow = arrowIn (down);
    if (arrow.isEmpty())
        return;

    // The shadow radius drops from 4 to 2 while pressed, so the arrow looks pushed down.
    juce::DropShadow (juce::Colours::black.withAlpha (static_cast<juce::uint8> (76)), down ? 2 : 4, {})
        .drawForPath (g, arrow);
    g.setColour (colour);
    g.fillPath (arrow);
}

void CustomArrowButton::mouseDown (const juce::MouseEvent& event)
{
    // Set at the press and kept until the release, so the drags and the release of a right press
    // never reach the button.
    ignoringPress = event.mods.isRightButtonDown();
    if (! ignoringPress)
        juce::ArrowButton::mouseDown (event);
}

void CustomArrowButton::mouseDrag (const juce::MouseEvent& event)
{
    if (! ignoringPress)
        juce::ArrowButton::mouseDrag (event);
}

void CustomArrowButton::mouseUp (const juce::MouseEvent& event)
{
    if (ignoringPress)
    {
        ignoringPress = false;
        return;
    }
    juce::ArrowButton::mouseUp (event);
}
