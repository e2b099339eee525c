/*
 * These are toggle buttons, one per category, whose on-states make up the selected list reported
 * to a delegate. setCategories builds the buttons with upper-case labels. selectCategories sets
 * their states from outside without notifying. A click adds or removes the lower-cased name and
 * passes the whole list on. resized places the buttons either across one row or in centred rows.
 */
#include "editor/browser/CategoriesSelector.h"

#include "controls/Palette.h"
#include "editor/browser/TruncatedBounds.h"

#include <algorithm>

CategoriesSelector::~CategoriesSelector()
{
    // The look is detached from every button before the buttons go, so no button still uses it
    // when it is destroyed.
    for (auto& b : buttons)
        b->setLookAndFeel (nullptr);
    buttons.clear();
}

void CategoriesSelector::setCategories (const std::vector<juce::String>& names)
{
    // Buttons are added to those already there rather than replacing them; each name gives one
    // button, duplicates included.
    for (const auto& name : names)
    {
        const auto text = name.toUpperCase();
        auto button = std::make_unique<juce::ToggleButton> (text);
        button->setName (text);
        button->setClickingTogglesState (true);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::backgroundRaised));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::accent));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        button->setLookAndFeel (&look);

        auto* raw = button.get();
        // The handler keeps the name as given, and buttonClicked lower-cases it.
        raw->onClick = [this, name, raw] { buttonClicked (name, *raw); };
        addAndMakeVisible (raw);
        buttons.push_back (std::move (button));
    }
}

void CategoriesSelector::selectCategories (const std::vector<juce::String>& names)
{
    for (auto& b : buttons)
    {
        // A button matches when its upper-cased label, lower-cased again, is in names. So "bass"
        // turns on BASS but "Bass" does not; the list is then kept exactly as given.
        const auto key = b->getButtonText().toLowerCase();
        const bool on = std::find (names.begin(), names.end(), key) != names.end();
        b->setToggleState (on, juce::dontSendNotification);
    }
    selected = names;
}

void CategoriesSelector::buttonClicked (const juce::String& category, juce::ToggleButton& button)
{
    // Turning a button on appends its key even if the key is already there; turning it off removes
    // every copy. The delegate always gets the whole list.
    const auto key = category.toLowerCase();
    if (button.getToggleState())
        selected.push_back (key);
    else
        selected.erase (std::remove (selected.begin(), selected.end(), key), selected.end());

    if (delegate != nullptr)
        delegate->categoriesChanged (selected);
}

void CategoriesSelector::resized()
{
    // A button weighs its text length + 1. In one row the buttons share the whole width by weight.
    // In rows a button is weight / 9.5 of a third of the width; a row takes buttons until the next
    // would reach the width (one wider than the whole width still closes the row before it), each
    // row is centred, and the rows share the height equally.
    area = getLocalBounds();
    // With no buttons there is nothing to place, and the single-row total weight would be zero.
    if (buttons.empty())
        return;

    const auto bounds = area.toFloat();
    auto weight = [] (const juce::ToggleButton& b) { return static_cast<float> (b.getButtonText().length() + 1); };
    auto place = [] (juce::ToggleButton& button, juce::Rectangle<float> row, float left, float width)
    { button.setBounds (truncatedBounds (row.withX (left).withWidth (width))); };

    if (singleRow)
    {
        float totalWeight = 0.0f;
        for (auto& b : buttons)
            totalWeight += weight (*b);

        float left = bounds.getX();
        for (auto& b : buttons)
        {
            // For example, PAD (weight 4) and LEAD (weight 5) across 900 pixels get 400 and 500,
            // placed left to right.
            const float width = weight (*b) / totalWeight * bounds.getWidth();
            place (*b, bounds, left, width);
            left += width;
        }
        return;
    }

    struct Placed
    {
        juce::ToggleButton* button;
        float width;
    };
    std::vector<std::vector<Placed>> rows (1);
    float usedWidth = 0.0f;
    for (auto& b : buttons)
    {
        // At a width of 300, a four-letter label (weight 5) is 5 / 9.5 × 100 ≈ 52.6 wide. Five of
        // them use about 263, and a sixth would reach about 316, which is 300 or more, so it
        // starts the second row.
        const float width = weight (*b) / 9.5f * bounds.getWidth() / 3.0f;
        if (usedWidth + width >= bounds.getWidth())
        {
            rows.emplace_back();
            usedWidth = 0.0f;
        }
        rows.back().push_back ({ b.get(), width });
        usedWidth += width;
    }

    const float rowCount = static_cast<float> (rows.size());
    const float rowHeight = bounds.getHeight() / rowCount;
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        float rowWidth = 0.0f;
        for (const auto& placed : rows[k])
            rowWidth += placed.width;

        // Row k starts at k / rowCount of the height, an empty first row included. area is the
        // local bounds, so the centring offset is measured from x 0.
        const auto row = bounds.withY (static_cast<float> (k) / rowCount * bounds.getHeight()).withHeight (rowHeight);
        float left = (bounds.getWidth() - rowWidth) / 2.0f;
        for (const auto& placed : rows[k])
        {
            place (*placed.button, row, left, placed.width);
            left += placed.width;
        }
    }
}
