#include "editor/browser/Dialog.h"

#include "controls/Palette.h"

void Dialog::paint (juce::Graphics& g)
{
    const float corner = 0.015f * static_cast<float> (getHeight());

    // The backdrop dims the whole dialog, which covers the browser's panel.
    g.setColour (juce::Colour (Palette::background).withAlpha (static_cast<juce::uint8> (128)));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    // The dark frame reaches a tenth of the panel's width and height beyond each of its sides.
    g.setColour (juce::Colour (Palette::accentDark));
    g.fillRoundedRectangle (panel.expanded (0.1f * panel.getWidth(), 0.1f * panel.getHeight()), corner);
}

void Dialog::styleButton (juce::TextButton& button, juce::LookAndFeel& buttonLook)
{
    button.setLookAndFeel (&buttonLook);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::backgroundRaised));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accent));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
}
