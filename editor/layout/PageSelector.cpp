/*
 * Builds one toggle per page name and reports a click to the delegate by the button's index. All
 * toggles share radio group 1, so turning one on turns the others off; resized gives every button
 * an equal share of the width.
 */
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

void PageSelector::setPages (std::vector<std::string> names, int selected)
{
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Capturing the index by value lets each button's handler report its own page.
        auto& button = *buttons.emplace_back (std::make_unique<juce::ToggleButton> (names[i]));
        button.setLookAndFeel (&look);
        button.setRadioGroupId (1);
        addAndMakeVisible (button);
        const int index = static_cast<int> (i);
        // Without a notification, the starting state runs no onClick, so the delegate is not told
        // about the initial page.
        if (index == selected)
            button.setToggleState (true, juce::dontSendNotification);
        button.onClick = [this, index]
        {
            if (delegate != nullptr)
                delegate->pageSelected (index);
        };
    }
    // Lays out the new buttons at once, since the component may already have its size.
    resized();
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;

    const auto inner = getLocalBounds().reduced (1);
    // Inside a 1-pixel border, 4 buttons in a 202-pixel-wide selector get 200 / 4 = 50 pixels
    // each, at x 1, 51, 101 and 151.
    const float b = static_cast<float> (inner.getWidth()) / static_cast<float> (buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (static_cast<int> (1.0f + static_cast<float> (i) * b), 1, static_cast<int> (b),
                               inner.getHeight());
}
