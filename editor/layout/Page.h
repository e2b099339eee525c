#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

class Section;

// A section's place on a page: its share of its row's width, the row, and the share of the page
// height the row takes (the last entry of a row decides it).
struct PageEntry
{
    Section* section = nullptr; // not owned
    float widthWeight = 1.0f;
    int row = 0;
    float heightWeight = 1.0f;
};

// Sections in weighted rows. Entries of one row follow each other; rows stack in entry order.
class Page : public juce::Component
{
public:
    Page (std::vector<PageEntry> pageEntries, std::string pageName);
    ~Page() override;

    void resized() override;

    std::vector<PageEntry> entries;
    std::string name;
    float maxRowWidth = 0.0f;
    float totalHeight = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};
