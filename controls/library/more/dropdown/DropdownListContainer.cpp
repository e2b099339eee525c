/*
 * Builds a stepped-choice control from a parameter's text function or from given labels, and keeps
 * its label and pop-up list in step with the parameter. Host changes arrive through
 * parameterChanged, which only stores the index and raises pending; refresh, on the message
 * thread, takes the flag and shows the choice without notifications. Writes come only from
 * selectionChanged (a list pick) and stepBy (the arrows), and both end in writeIndex. An item's
 * index and its parameter value differ by firstValue.
 */
#include "controls/library/more/dropdown/DropdownListContainer.h"

#include <algorithm>
#include <cmath>

DropdownListContainer::DropdownListContainer (ParameterBase* slot, std::string title, std::vector<std::string> labels,
                                              std::vector<juce::Colour> colours)
    : UIContainer (slot, std::move (title)),
      parameter (dynamic_cast<Parameter*> (slot)),
      valueLabel (std::make_unique<juce::Label>()),
      comboBox (std::make_unique<juce::ComboBox>()),
      previousButton (std::make_unique<CustomArrowButton> ("previous", 0.5f, accentColour)),
      nextButton (std::make_unique<CustomArrowButton> ("next", 0.0f, accentColour))
{
    needsTimerRefresh = true;
    lookAndFeel.itemColour = accentColour;

    if (parameter != nullptr && parameter->textFunction != nullptr)
    {
        // Items cover every whole number from the truncated minimum up to the maximum: min -1.5
        // and max 2 give firstValue -1 and four items, for -1, 0, 1 and 2.
        firstValue = static_cast<int> (std::trunc (parameter->min));
        for (int i = firstValue; static_cast<float> (i) <= parameter->max; ++i)
            items.add (juce::String (parameter->textFunction (i)));
    }
    else
    {
        // Without a text function firstValue stays 0, so the label at position i stands for value
        // i.
        for (const auto& label : labels)
            items.add (spacedLabel (label));
    }

    useItemColours = ! colours.empty();
    itemColours = std::move (colours);
    rebuildItems();

    valueLabel->setJustificationType (juce::Justification::centred);
    valueLabel->setInterceptsMouseClicks (false, false);
    valueLabel->setColour (juce::Label::textColourId, accentColour);
    comboBox->setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (*valueLabel);
    addAndMakeVisible (*comboBox);
    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);

    previousButton->onClick = [this] { stepBy (-1); };
    nextButton->onClick = [this] { stepBy (1); };
    comboBox->onChange = [this] { selectionChanged(); };
}

DropdownListContainer::~DropdownListContainer()
{
    if (state != nullptr && parameter != nullptr)
        state->removeParameterListener (juce::String (parameter->name), this);
    // The listener goes first so no callback posts into a control being destroyed; the
    // look-and-feel is detached so the combo box keeps no pointer to a member destroyed with this
    // object.
    comboBox->clear (juce::dontSendNotification);
    comboBox->setLookAndFeel (nullptr);
}

juce::String DropdownListContainer::spacedLabel (const std::string& label)
{
    std::string spaced;
    spaced.reserve (label.size() * 2);
    for (std::size_t i = 0; i < label.size(); ++i)
    {
        // Every capital after the first character gets a blank, runs included: "ABC" becomes "A B
        // C".
        if (i > 0 && label[i] >= 'A' && label[i] <= 'Z')
            spaced.push_back (' ');
        spaced.push_back (label[i]);
    }
    return juce::String (spaced);
}

juce::Colour DropdownListContainer::colourOfItem (int item) const
{
    if (! useItemColours)
        return accentColour;
    // One colour per item is expected; an item beyond the list keeps the accent colour.
    const auto i = static_cast<std::size_t> (item);
    return i < itemColours.size() ? itemColours[i] : accentColour;
}

void DropdownListContainer::rebuildItems()
{
    // Rebuilding forgets the selection; it comes back silently, so that the list still ticks the
    // current choice and nothing is written.
    const int selected = comboBox->getSelectedId();
    comboBox->clear (juce::dontSendNotification);
    auto* menu = comboBox->getRootMenu();
    for (int i = 0; i < items.size(); ++i)
        menu->addColouredItem (i + 1, items[i], colourOfItem (i), true, false, juce::Image());
    if (selected != 0)
        comboBox->setSelectedId (selected, juce::dontSendNotification);
}

void DropdownListContainer::setItemColours (std::vector<juce::Colour> colours)
{
    useItemColours = true;
    itemColours = std::move (colours);
    rebuildItems();
}

void DropdownListContainer::attachToState (juce::AudioProcessorValueTreeState& s)
{
    if (parameter == nullptr)
    {
        pending = true;
        return;
    }

    const juce::String id (parameter->name);
    // The current value is fed through parameterChanged, so the first refresh shows it; without a
    // host parameter only pending is raised, and refresh shows whatever currentIndex holds.
    s.addParameterListener (id, this);
    hostParameter = s.getParameter (id);
    if (hostParameter != nullptr)
        parameterChanged (id, HostParameterWrite::realValue (*hostParameter));
    else
        pending = true;
    state = &s;
}

// Example: with firstValue -1, a value of 1.6 rounds to 2 and is stored as index 3.
void DropdownListContainer::parameterChanged (const juce::String&, float newValue)
{
    // The index is stored before the flag, so the timer never shows a stale index for a fresh flag.
    currentIndex.store (static_cast<int> (std::roundf (newValue)) - firstValue, std::memory_order_relaxed);
    pending.store (true, std::memory_order_release);
}

void DropdownListContainer::refresh()
{
    if (! pending.exchange (false, std::memory_order_acquire))
        return;

    const int index = currentIndex.load (std::memory_order_relaxed);
    // An index outside the items (a value below firstValue or past the last item) shows an empty
    // text.
    valueLabel->setText (index >= 0 && index < items.size() ? items[index] : juce::String(),
                         juce::dontSendNotification);
    // Showing the current choice is not a pick: no change message, so a value that moved on in
    // the meantime (automation, an arrow) is never written back by a late notification.
    comboBox->setSelectedId (index + 1, juce::dontSendNotification);
}

void DropdownListContainer::selectionChanged()
{
    const int id = comboBox->getSelectedId();
    if (id <= 0) // nothing selected: nothing was picked
        return;
    currentIndex = id - 1;
    // Picking the choice already held writes nothing and opens no undo transaction; currentIndex
    // is still updated so the arrows step from the picked item.
    if (hostParameter == nullptr || HostParameterWrite::realValue (*hostParameter) == valueOfItem (id - 1))
        return;

    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    writeIndex (id - 1);
}

void DropdownListContainer::stepBy (int delta)
{
    const int n = items.size();
    if (n == 0)
        return;

    // Out of range wraps by direction: with 4 items, index 3 plus 1 becomes 0 and index 0 minus 1
    // becomes 3.
    int index = currentIndex.load() + delta;
    if (index < 0 || index >= n)
        index = delta < 0 ? n - 1 : 0;
    currentIndex = index;
    writeIndex (index);
}

void DropdownListContainer::writeIndex (int index)
{
    if (hostParameter == nullptr)
        return;
    // One begin/end pair per write, so the host sees each pick or step as a separate touch of the
    // parameter.
    gesture.begin ({ hostParameter });
    HostParameterWrite::setReal (*hostParameter, static_cast<float> (valueOfItem (index)));
    gesture.end();
}

void DropdownListContainer::resized()
{
    UIContainer::resized();
    const auto& m = metrics();
    const float stroke = m.scaledStroke();
    const float f = 2.0f * stroke;
    const float t = titleHeight;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight()) - t;
    // Arrow size a is the smallest of a stroke-scaled 18, 80% of the height under the title and a
    // quarter of the width: stroke 1, width 200 and height 60 with a 20 title give h 40 and a =
    // min(18, 32, 50) = 18, so the label spans 160 from x 20.
    const float a = std::min ({ 18.0f * stroke, 0.8f * h, 0.25f * w });

    auto set = [] (juce::Component& c, float x, float y, float width, float height)
    { c.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (width), static_cast<int> (height)); };
    set (*previousButton, f, t, a, h);
    set (*nextButton, w - a, t, a, h);
    set (*valueLabel, a + f, t, w - 2.0f * a - 2.0f * f, h - f);
    // The combo box covers the whole area under the title; the arrows, added after it, sit in
    // front, so presses on them step instead of opening the list.
    set (*comboBox, 0.0f, t, w, h);
    valueLabel->setFont (m.getSharedFont());
}

void DropdownListContainer::setAccentColour (juce::Colour colour)
{
    // Decided before the base call, which may change accentColour, and only for items drawn in the
    // accent colour; items with colours of their own are not rebuilt.
    const bool recolourItems = ! useItemColours && colour != accentColour;
    UIContainer::setAccentColour (colour);
    if (recolourItems)
        rebuildItems();

    // Label, arrows and look-and-feel take the dimmed colour while inactive; the list items are
    // built from undimmed colours.
    const auto used = inactive ? Palette::dimmed (colour) : colour;
    lookAndFeel.itemColour = used;
    lookAndFeel.accentColour = used;
    valueLabel->setColour (juce::Label::textColourId, used);
    previousButton->colour = used;
    nextButton->colour = used;
    previousButton->repaint();
    nextButton->repaint();
}

void DropdownListContainer::setInactive (bool isInactive)
{
    UIContainer::setInactive (isInactive);
    lookAndFeel.inactive = isInactive;
    // Re-applies the current colour so the dimming follows the new state; the colour is unchanged,
    // so the items are not rebuilt.
    setAccentColour (accentColour);
}
