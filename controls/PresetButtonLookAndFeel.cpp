/*
 * Paints rounded buttons and pill-shaped toggles in the colours their owner set, choosing a
 * pressed, highlighted or plain fill. It also supplies fonts on the embedded light typeface, sized
 * from the button or label height.
 */
#include "controls/PresetButtonLookAndFeel.h"

#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "controls/UIMetrics.h"

#include <algorithm>

namespace
{
// A highlighted button is lightened a little (brighter by 0.08).
juce::Colour highlight (juce::Colour c)
{
    return Palette::brighter (c, 0.08f);
}
} // namespace

void PresetButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    auto c = button.findColour (juce::TextButton::buttonColourId);
    // A pressed button takes the on colour and skips the highlight; only a button that is hovered
    // but not pressed is lightened.
    if (down)
        c = button.findColour (juce::TextButton::buttonOnColourId);
    else if (highlighted)
        c = highlight (c);

    const int w = button.getWidth(), h = button.getHeight();
    // Integer division: the corner is a quarter of the height rounded down, so a 30-pixel button
    // gets a corner of 7.
    const float corner = static_cast<float> (h / 4);
    const juce::Rectangle<float> bounds (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    g.setColour (c);
    g.fillRoundedRectangle (bounds, corner);

    auto outline = button.findColour (juce::TextButton::textColourOnId);
    // A disabled button keeps its fill, but its outline is darkened by 0.4.
    if (! button.isEnabled())
        outline = Palette::darker (outline, 0.4f);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, corner, 2.0f);
}

juce::Font PresetButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return SharedTypeface::light (static_cast<float> (buttonHeight) * 0.7f);
}

juce::Font PresetButtonLookAndFeel::getLabelFont (juce::Label& label)
{
    return SharedTypeface::light (static_cast<float> (label.getHeight()) * 0.8f);
}

void PresetButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    auto c = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                        : juce::TextButton::buttonColourId);
    if (highlighted)
        c = highlight (c);

    // Inset by 2 pixels at each side and 1 at the top and bottom, never below zero size; a corner
    // of half the inset height makes the ends fully round.
    const juce::Rectangle<int> box (2, 1, std::max (0, button.getWidth() - 4), std::max (0, button.getHeight() - 2));
    const float corner = static_cast<float> (box.getHeight() / 2);
    g.setColour (c);
    g.fillRoundedRectangle (box.toFloat(), corner);

    const auto border = button.findColour (juce::TextButton::textColourOffId);
    // A fully transparent black border colour means no border is drawn.
    if (border != juce::Colour (0x00000000))
    {
        g.setColour (border);
        g.drawRoundedRectangle (box.toFloat(), corner, 0.04f * static_cast<float> (box.getHeight()));
    }

    auto font = UIMetrics::forComponent (&button).getSharedFont();
    // The text is no taller than 0.8 of the box or the scaled shared font, whichever is smaller,
    // and stays within the framework's height range.
    font.setHeight (
        juce::jlimit (0.1f, 10000.0f, std::min (font.getHeight(), 0.8f * static_cast<float> (box.getHeight()))));
    g.setFont (font);
    g.setColour (juce::Colour (Palette::white));
    g.drawFittedText (button.getButtonText(), box, juce::Justification::centred, 2, 0.0f);
}
