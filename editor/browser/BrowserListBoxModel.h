#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct PresetItem;
class BrowserListBoxModel;

// Told when a row of one of the browser's lists is chosen or a preset's star is toggled.
class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;
    virtual void itemSelected (BrowserListBoxModel* model, PresetItem* item, int row) = 0;
    virtual void favouriteToggled (PresetItem* item) = 0;
};

// Told by a row when its preset's star was toggled.
class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;
    virtual void favouriteToggled (PresetItem* item) = 0;
};

// The button at the left of a row: a favourite star for a preset, an icon of the pack's kind for a
// pack. It replaces the toggle button's drawing entirely.
class BrowserItemButton : public juce::ToggleButton
{
public:
    BrowserItemButton() = default;
    ~BrowserItemButton() override = default;

    void paint (juce::Graphics& g) override;

    PresetItem* item = nullptr; // not owned

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserItemButton)
};

// One row of a browser list: the item's name beside its button. The row itself ignores clicks so
// that a click beside the button selects the row in the list.
class BrowserListBoxItem : public juce::Component
{
public:
    explicit BrowserListBoxItem (BrowserListBoxItemDelegate* itemDelegate);
    ~BrowserListBoxItem() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The star of a preset row was clicked: the preset's favourite mark follows the star.
    void starClicked();

    BrowserListBoxItemDelegate* delegate; // not owned
    PresetItem* item = nullptr;           // not owned
    std::unique_ptr<BrowserItemButton> button;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListBoxItem)
};

// The model of both browser lists: packs and categories in one, presets in the other. The items
// belong to the processor, which keeps them alive while the editor exists.
class BrowserListBoxModel : public juce::ListBoxModel, public BrowserListBoxItemDelegate
{
public:
    BrowserListBoxModel() = default;
    ~BrowserListBoxModel() override = default;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool rowIsSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void favouriteToggled (PresetItem* item) override;

    void setItems (const std::vector<PresetItem*>& newItems);

    BrowserListBoxModelDelegate* delegate = nullptr; // not owned
    std::vector<PresetItem*> items;

private:
    bool isValidRow (int row) const noexcept { return row >= 0 && static_cast<std::size_t> (row) < items.size(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListBoxModel)
};
