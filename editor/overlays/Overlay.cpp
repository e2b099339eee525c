/*
 * Holds the panel rectangle that resized computes and that both other methods use: paint fills it
 * and mouseDown tests presses against it, so until the first resize the panel is empty.
 */
#include "editor/overlays/Overlay.h"

#include "controls/Palette.h"

void Overlay::mouseDown (const juce::MouseEvent& event)
{
    const int x = event.x;
    const int y = event.y;
    const bool outside = x < panel.getX() || y < panel.getY() || x >= panel.getRight() || y >= panel.getBottom();
    if (outside)
        setVisible (false);
}

void Overlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::background).withAlpha (opacity));
    g.fillRoundedRectangle (panel.toFloat(), cornerSize (panel));
}

void Overlay::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // For a 500 by 400 overlay, dx is 10 and dy is 4, so the panel is {10, 4, 480, 392}.
    const int dx = static_cast<int> (0.02f * static_cast<float> (w));
    const int dy = static_cast<int> (0.01f * static_cast<float> (h));
    panel = { dx, dy, std::max (0, w - 2 * dx), std::max (0, h - 2 * dy) };
}
