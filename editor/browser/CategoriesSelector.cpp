#include "editor/browser/CategoriesSelector.h"

#include "controls/Palette.h"

#include <algorithm>

CategoriesSelector::~CategoriesSelector()
{
    for (auto& b : buttons)
        b->setLookAndFeel (nullptr);
    buttons.clear();
}

void CategoriesSelector::setCategories (const std::vector<juce::String>& names)
{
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
        raw->onClick = [this, name, raw] { buttonClicked (name, *raw); };
        addAndMakeVisible (raw);
        buttons.push_back (std::move (button));
    }
}

void CategoriesSelector::selectCategories (const std::vector<juce::String>& names)
{
    for (auto& b : buttons)
    {
        const auto key = b->getButtonText().toLowerCase();
        const bool on = std::find (names.begin(), names.end(), key) != names.end();
        b->setToggleState (on, juce::dontSendNotification);
    }
    selected = names;
}

void CategoriesSelector::buttonClicked (const juce::String& category, juce::ToggleButton& button)
{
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
    area = getLocalBounds();
    const float w = static_cast<float> (area.getWidth());
    const float h = static_cast<float> (area.getHeight());
    if (buttons.empty())
        return;

    // A button's share of the width follows its text length plus one.
    auto weight = [] (const juce::ToggleButton& b) { return static_cast<float> (b.getButtonText().length() + 1); };

    if (singleRow)
    {
        float total = 0.0f;
        for (auto& b : buttons)
            total += weight (*b);

        float x = 0.0f;
        for (auto& b : buttons)
        {
            const float bw = weight (*b) / total * w;
            b->setBounds (static_cast<int> (x) + area.getX(), area.getY(), static_cast<int> (bw), static_cast<int> (h));
            x += bw;
        }
        return;
    }

    // Rows: fill a row until the next button would reach the width, then centre it and start the
    // next. A button wider than the whole width closes the current row even when it is empty.
    struct Placed { juce::ToggleButton* button; float width; };
    std::vector<std::vector<Placed>> rows (1);
    float used = 0.0f;
    for (auto& b : buttons)
    {
        const float bw = weight (*b) / 9.5f * w / 3.0f;
        if (used + bw >= w)
        {
            rows.emplace_back();
            used = 0.0f;
        }
        rows.back().push_back ({ b.get(), bw });
        used += bw;
    }

    const float rowCount = static_cast<float> (rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        float rowWidth = 0.0f;
        for (const auto& p : rows[k])
            rowWidth += p.width;

        float x = (w - rowWidth) / 2.0f;
        const float y = static_cast<float> (k) / rowCount * h;
        for (const auto& p : rows[k])
        {
            p.button->setBounds (static_cast<int> (x) + area.getX(), static_cast<int> (y) + area.getY(),
                                 static_cast<int> (p.width), static_cast<int> (h / rowCount));
            x += p.width;
        }
    }
}
