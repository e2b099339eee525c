#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class UIContainer;

// One control's place in a section column: heights in the section's height units, width as a
// multiple of its column's width (a cell may span the columns to its right).
struct SectionCell
{
    int parameterIndex = -1;
    float heightWeight = 1.0f;
    float gapBefore = 0.0f;
    float widthFactor = 1.0f;
};

struct SectionColumn
{
    std::vector<SectionCell> cells; // top to bottom
    float widthWeight = 1.0f;
};

// A titled, tinted group of controls laid out in weighted columns of weighted cells. The editor
// puts the controls in (`containers`); the section lays them out but never owns them.
class Section : public juce::Component
{
public:
    Section (std::vector<SectionColumn> sectionColumns, std::string sectionName, juce::Colour sectionColour,
             std::map<int, std::vector<int>> alternateIndices);
    ~Section() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // True when a cell or an alternate of a cell shows this parameter index.
    bool contains (int index) const;
    // Gives every placed control the section colour and hides the alternates.
    void attachContainers();

    juce::Colour colour;
    std::string name; // upper case
    std::vector<SectionColumn> columns;
    std::unique_ptr<juce::Label> titleLabel;
    juce::Rectangle<int> content;
    float titleHeight = 0.0f;
    std::map<int, UIContainer*> containers; // not owned
    std::map<int, std::vector<int>> alternates;

private:
    UIContainer* containerAt (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Section)
};
