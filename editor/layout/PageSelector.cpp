#include "editor/layout/PageSelector.h"

PageSelector::PageSelector (PageSelectorDelegate* owner) : delegate (owner)
{
    look.useCustomColours = true;
    look.colours[0] = juce::Colour (0xff1d1d1d); // text when on
    look.colours[1] = juce::Colour (0xffffffff); // text when off
    look.colours[2] = juce::Colour (0xffeee2df); // fill when on
    look.colours[3] = juce::Colour (0xff00b8f8); // outline and shading when off
    look.squareButton = false;
    look.outline = false;
    look.gradient = true;
    look.fontFromHeight = true;
}

PageSelector::~PageSelector()
{
    for (auto* button : buttons)
    {
        button->setLookAndFeel (nullptr);
        delete button;
    }
    buttons.clear();
}

void PageSelector::setPages (std::vector<std::string> names, int selected)
{
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        auto* button = new juce::ToggleButton (names[i]);
        button->setLookAndFeel (&look);
        button->setRadioGroupId (1);
        buttons.push_back (button);
        addAndMakeVisible (button);
        if ((int) i == selected)
            button->setToggleState (true, juce::dontSendNotification);
        const int index = (int) i;
        button->onClick = [this, index] {
            if (delegate != nullptr)
                delegate->pageSelected (index);
        };
    }
    resized();
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;

    const auto inner = getLocalBounds().reduced (1);
    const float b = (float) inner.getWidth() / (float) buttons.size();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds ((int) (1.0f + (float) i * b), 1, (int) b, inner.getHeight());
}
