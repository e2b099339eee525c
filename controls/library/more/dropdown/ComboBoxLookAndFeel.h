#pragma once

#include "controls/CommonLookAndFeel.h"

// The look of the dropdown list: the combo box itself draws nothing (the control shows its choice
// in a label of its own), and the pop-up list is a dark panel shaded in the item colour whose
// items are filled in their own colours, the current one brightest.
class ComboBoxLookAndFeel : public CommonLookAndFeel
{
public:
    ComboBoxLookAndFeel() = default;
    ~ComboBoxLookAndFeel() override = default;

    // juce::ComboBox::LookAndFeelMethods
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override {}
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    // The fill of an item whose own colour (or the list's) is `base`: unchanged for the current
    // item, brightened for the one under the pointer, darkened for the rest; always at alpha 178.
    static juce::Colour itemFill (juce::Colour base, bool isTicked, bool isHighlighted) noexcept;
    // At least one column per twenty items.
    static int minimumColumns (int numItems) noexcept { return numItems / 20 + 1; }

    juce::Colour itemColour { Palette::accent };
};
