/*
 * Supplies the dropdown list's fonts and the drawing of its pop-up menu. The menu options get a
 * minimum column count taken from the number of items. The background is the palette background
 * with a vertical itemColour gradient over it. Each item is filled with itemFill of its own text
 * colour, or of itemColour when it has none, and then shows its icon or centred white text.
 */
#include "controls/library/more/dropdown/ComboBoxLookAndFeel.h"

#include "controls/SharedTypeface.h"

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return SharedTypeface::light (20.0f);
}

juce::PopupMenu::Options ComboBoxLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Keeps the base options and adds only the column minimum; 45 items give 45 / 20 + 1 = 3
    // columns.
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withMinimumNumColumns (minimumColumns (box.getNumItems()));
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (Palette::background));
    // The gradient runs from alpha 13 at the top to 64 at the bottom, over the opaque background
    // filled first.
    g.setGradientFill (juce::ColourGradient (itemColour.withAlpha (static_cast<juce::uint8> (13)), 0.0f, 0.0f,
                                             itemColour.withAlpha (static_cast<juce::uint8> (64)), 0.0f,
                                             static_cast<float> (height), false));
    g.fillRect (0, 0, width, height);
}

juce::Colour ComboBoxLookAndFeel::itemFill (juce::Colour base, bool isTicked, bool isHighlighted) noexcept
{
    auto shade = [&base] (auto rule)
    {
        return juce::Colour (static_cast<juce::uint8> (rule (base.getRed())),
                             static_cast<juce::uint8> (rule (base.getGreen())),
                             static_cast<juce::uint8> (rule (base.getBlue())), base.getAlpha());
    };

    juce::Colour fill = base;
    // Highlighted items move each channel a sixth of the way toward white (135 becomes 255 - 120 *
    // 5/6 = 155); other items that are not ticked are halved (200 becomes 100).
    if (! isTicked && isHighlighted)
        fill = shade ([] (juce::uint8 v) { return static_cast<int> (255.0f - (255.0f - v) * 0.8333333f); });
    else if (! isTicked)
        fill = shade ([] (juce::uint8 v) { return static_cast<int> (v * 0.5f); });
    return fill.withAlpha (static_cast<juce::uint8> (178));
}

void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                             const juce::String&, const juce::Drawable* icon,
                                             const juce::Colour* textColour)
{
    // A colour the menu passes for this item takes precedence over the list's itemColour.
    const auto base = textColour != nullptr ? *textColour : itemColour;
    g.setColour (itemFill (base, isTicked, isHighlighted));
    g.fillRect (area);

    const juce::Rectangle<float> box (0.0f, 0.0f, static_cast<float> (area.getWidth()),
                                      static_cast<float> (area.getHeight()));
    // An item with an icon shows only the icon and no text.
    if (icon != nullptr)
    {
        icon->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colour (Palette::white));
    // The last argument turns on ellipses, so text too long for the item is shortened rather than
    // overflowing.
    g.drawText (text, area, juce::Justification::centred, true);
}

void ComboBoxLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colour (Palette::white));
    g.drawText (sectionName, area, juce::Justification::centredLeft, true);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return SharedTypeface::light (22.0f);
}
