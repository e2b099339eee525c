/*
 * Lays sections out in weighted rows. The constructor adds each section as a child and sums the
 * weights once; resized walks the entries in order, turning those sums into pixel bounds and
 * starting a new row whenever the row number changes.
 */
#include "editor/layout/Page.h"

#include "editor/layout/Section.h"

#include <algorithm>
#include <map>

Page::Page (std::vector<PageEntry> pageEntries, std::string pageName)
    : entries (std::move (pageEntries)),
      name (std::move (pageName))
{
    // The maps are keyed by row number. A row's height weight is that of its last entry, because
    // each later entry of the row overwrites it.
    std::map<int, float> rowWidths;
    std::map<int, float> rowHeights;
    for (const auto& entry : entries)
    {
        if (entry.section != nullptr)
            addAndMakeVisible (*entry.section);
        rowWidths[entry.row] += entry.widthWeight;
        rowHeights[entry.row] = entry.heightWeight;
    }

    // The widest row's sum spans the full page width, and narrower rows leave space on the right:
    // with rows summing 3 and 2, the second row fills two thirds.
    for (const auto& [row, width] : rowWidths)
        maxRowWidth = std::max (maxRowWidth, width);
    for (const auto& [row, height] : rowHeights)
        totalHeight += height;
}

Page::~Page() = default;

void Page::resized()
{
    // With no entries or zero weights, the divisions below would be by zero.
    if (maxRowWidth <= 0.0f || totalHeight <= 0.0f)
        return;

    float x = 0.0f, y = 0.0f, previousHeight = 0.0f;
    int previousRow = 0;
    for (const auto& entry : entries)
    {
        const float w = static_cast<float> (getWidth()) * entry.widthWeight / maxRowWidth;
        const float h = static_cast<float> (getHeight()) * entry.heightWeight / totalHeight;
        // A new row number moves down by the height of the previous row's last entry and back to
        // the left edge.
        if (entry.row != previousRow)
        {
            x = 0.0f;
            y += previousHeight;
        }
        if (entry.section != nullptr)
            entry.section->setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w),
                                      static_cast<int> (h));
        previousRow = entry.row;
        previousHeight = h;
        x += w;
    }
}
