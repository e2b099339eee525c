/*
 * Paints a tinted panel with an upper-case title and places controls in weighted columns below the
 * title. The editor fills containers, keyed by parameter index. Cells whose index has no container
 * are skipped, so layout also works before any are set. Alternates are keyed by a cell's parameter
 * index and get that cell's bounds, and attachContainers hides them and colours every placed
 * control.
 */
#include "editor/layout/Section.h"

#include "controls/UIContainer.h"
#include "controls/UIMetrics.h"

#include <algorithm>

Section::Section (std::vector<SectionColumn> sectionColumns, std::string sectionName, juce::Colour sectionColour,
                  std::map<int, std::vector<int>> alternateIndices)
    : colour (sectionColour),
      name (std::move (sectionName)),
      columns (std::move (sectionColumns)),
      titleLabel (std::make_unique<juce::Label>()),
      alternates (std::move (alternateIndices))
{
    // Upper-cases ASCII letters only; every other byte is left unchanged.
    for (auto& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char> (c - 'a' + 'A');

    titleLabel->setText (name, juce::dontSendNotification);
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setColour (juce::Label::textColourId, colour);
    // The title passes mouse events on to whatever lies beneath it.
    titleLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*titleLabel);
}

Section::~Section() = default;

bool Section::contains (int index) const
{
    for (const auto& column : columns)
        for (const auto& c : column.cells)
            if (c.parameterIndex == index)
                return true;

    // Also finds indices listed only as alternates of a cell.
    for (const auto& [cellIndex, list] : alternates)
        if (std::find (list.begin(), list.end(), index) != list.end())
            return true;

    return false;
}

UIContainer* Section::containerAt (int index) const
{
    const auto found = containers.find (index);
    return found != containers.end() ? found->second : nullptr;
}

void Section::attachContainers()
{
    for (const auto& column : columns)
        for (const auto& c : column.cells)
        {
            if (auto* control = containerAt (c.parameterIndex))
                control->setAccentColour (colour);

            // Cells without alternates need nothing more here.
            const auto alt = alternates.find (c.parameterIndex);
            if (alt == alternates.end())
                continue;
            for (const int index : alt->second)
                if (auto* control = containerAt (index))
                {
                    control->setVisible (false);
                    control->setAccentColour (colour);
                }
        }
}

void Section::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The gradient runs from alpha 3 at the top to alpha 54 at the bottom, inset one pixel on each
    // side. Taking the max keeps tiny sizes from producing negative rectangles.
    const float bottom = std::max (0.0f, h - 2.0f);
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (static_cast<juce::uint8> (3)), 0.0f, 1.0f,
                                             colour.withAlpha (static_cast<juce::uint8> (54)), 0.0f, bottom, false));
    g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, std::max (0.0f, w - 2.0f), bottom));
}

void Section::resized()
{
    const auto& metrics = UIMetrics::forComponent (this);
    const float s = metrics.scaledMetric (metrics.padding);
    // The side margin is twice the top and bottom margin.
    const int dx = static_cast<int> (2.0f * s);
    const int dy = static_cast<int> (s);
    content = { dx, dy, std::max (0, getWidth() - 2 * dx), std::max (0, getHeight() - 2 * dy) };

    auto font = metrics.getSharedFont();
    // The title font is 1.5 times the shared font, clamped to a positive height, and the title row
    // is 1.1 times that height.
    font = font.withHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() * 1.5f));
    titleLabel->setFont (font);
    titleHeight = font.getHeight() * 1.1f;
    titleLabel->setBounds (content.getX(), content.getY(), content.getWidth(), static_cast<int> (titleHeight));

    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
    for (const auto& column : columns)
    {
        totalWidth += column.widthWeight;
        float columnHeight = 0.0f;
        for (const auto& c : column.cells)
            columnHeight += c.heightWeight + c.gapBefore;
        totalHeight = std::max (totalHeight, columnHeight);
    }
    if (totalWidth <= 0.0f || totalHeight <= 0.0f)
        return;

    // Example: columns weighted 1 and 2 in 300 pixels give unitW 100. A column with two cells of
    // weight 1 and a gap of 0.5 before the second sums to 2.5, so 250 pixels under the title give
    // unitH 100.
    const float unitW = static_cast<float> (content.getWidth()) / totalWidth;
    const float unitH = (static_cast<float> (content.getHeight()) - titleHeight) / totalHeight;

    float left = 0.0f;
    for (const auto& column : columns)
    {
        float above = 0.0f;
        for (const auto& c : column.cells)
        {
            const float u = above + c.gapBefore;
            // Adding 1 before truncating makes adjacent cells overlap by up to a pixel rather than
            // leave gaps. In the example above, the second cell starts 150 pixels below the title.
            const juce::Rectangle<int> bounds (
                static_cast<int> (static_cast<float> (content.getX()) + left * unitW),
                static_cast<int> (static_cast<float> (content.getY()) + titleHeight + u * unitH),
                static_cast<int> (c.widthFactor * column.widthWeight * unitW + 1.0f),
                static_cast<int> (c.heightWeight * unitH + 1.0f));
            if (auto* control = containerAt (c.parameterIndex))
                control->setBounds (bounds);

            // Alternates take exactly the same bounds as their cell.
            const auto alt = alternates.find (c.parameterIndex);
            if (alt != alternates.end())
                for (const int index : alt->second)
                    if (auto* control = containerAt (index))
                        control->setBounds (bounds);

            // The next cell starts below this cell and its gap.
            above = u + c.heightWeight;
        }
        left += column.widthWeight;
    }
}
