#include "editor/browser/Dialog.h"

#include "controls/Palette.h"

void Dialog::paint (juce::Graphics& g)
{
    const float corner = 0.015f * static_cast<float> (getHeight());

    // The backdrop dims the whole dialog, which covers the browser's panel.
    g.setColour (juce::Colour (Palette::background).withAlpha (static_cast<juce::uint8> (128)));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    g.setColour (juce::Colour (Palette::accentDark));
    const float dx = 0.1f * panel.getWidth();
    const float dy = 0.1f * panel.getHeight();
    const juce::Rectangle<float> grown (panel.getX() - dx, panel.getY() - dy, std::max (0.0f, panel.getWidth() + 2.0f * dx),
                                        std::max (0.0f, panel.getHeight() + 2.0f * dy));
    g.fillRoundedRectangle (grown, corner);
}

void Dialog::styleButton (juce::TextButton& button, juce::LookAndFeel& buttonLook)
{
    button.setLookAndFeel (&buttonLook);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::backgroundRaised));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accent));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
}
