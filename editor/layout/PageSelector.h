#pragma once

#include "controls/ButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

// Told which page a person chose.
class PageSelectorDelegate
{
public:
    virtual ~PageSelectorDelegate() = default;
    virtual void pageSelected (int index) = 0;
};

// A row of radio buttons, one per page; the editor shows it only for designs with several pages.
class PageSelector : public juce::Component
{
public:
    explicit PageSelector (PageSelectorDelegate* owner);

    void resized() override;

    // One button per name; the button at `selected` starts on (none when it is outside the list).
    void setPages (std::vector<std::string> names, int selected);

    PageSelectorDelegate* delegate = nullptr; // not owned
    ButtonLookAndFeel look;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons; // declared after their look, so they go first

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageSelector)
};
