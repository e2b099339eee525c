#pragma once

#include "controls/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Told when the user switches a category button of a selector on or off.
class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;
    // The names switched on, in lower case, in the order they were switched on or given.
    virtual void categoriesChanged (std::vector<juce::String> categories) = 0;
};

// A row of toggle buttons, one per preset category. In the preset browser it filters the list and
// lays its buttons out in centred rows; in the save-as dialog it picks the categories of the preset
// being saved and lays them out as one row. Buttons read the names in upper case; the selection
// holds them in lower case, and every comparison is made on lower-case text.
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector() = default;
    ~CategoriesSelector() override;

    // Appends one button per name; buttons already present stay.
    void setCategories (const std::vector<juce::String>& names);
    // Each button is switched on exactly when the names hold its text in lower case, without
    // reporting anything; the selection becomes the names, even those without a button.
    void selectCategories (const std::vector<juce::String>& names);

    void resized() override;

    CategoriesSelectorDelegate* delegate = nullptr; // not owned
    std::vector<juce::String> selected;
    bool singleRow = false;
    PresetButtonLookAndFeel look;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    juce::Rectangle<int> area;

private:
    void buttonClicked (const juce::String& category, juce::ToggleButton& button);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoriesSelector)
};
