/*
 * A column of choice buttons bound to one host parameter through a listener. attachToState stores
 * the parameter and registers the listener. parameterChanged turns each value into an index and
 * raises a flag, then refresh consumes the flag and lights that button. A click goes through
 * choose, which lights the button at once and writes the value; the listener's echo later relights
 * the same button.
 */
#include "controls/switches/RadioContainer.h"

#include "controls/HostParameterWrite.h"
#include "controls/switches/RadioLayout.h"

RadioContainer::RadioContainer (Parameter* slot, std::string title, std::vector<std::string> labels)
    : UIContainer (slot, std::move (title))
{
    needsTimerRefresh = true;
    look.accentColour = accentColour;
    look.inactive = inactive;
    look.squareButton = false;

    if (! labels.empty())
    {
        for (std::size_t i = 0; i < labels.size(); ++i)
            addButton (static_cast<int> (i), juce::String (labels[i]));
    }
    else if (slot != nullptr && slot->textFunction != nullptr)
    {
        int i = 0;
        // For example, min 0 and max 2 give three buttons, labelled by the hook's text for 0, 1
        // and 2.
        for (int v = static_cast<int> (slot->min); static_cast<float> (v) <= slot->max; ++v)
            addButton (i++, juce::String (slot->textFunction (v)));
    }
}

RadioContainer::~RadioContainer()
{
    // The listener is removed only if attachToState got as far as registering it, which is also
    // when state is set.
    if (state != nullptr && parameter != nullptr)
        state->removeParameterListener (juce::String (parameter->name), this);
}

void RadioContainer::addButton (int i, const juce::String& text)
{
    auto button = std::make_unique<LeftClickToggleButton>();
    addAndMakeVisible (*button);
    button->setLookAndFeel (&look);
    button->setButtonText (text);
    // The container decides which button is lit; a click only reports the choice.
    button->setClickingTogglesState (false);
    button->setToggleable (true);
    button->onClick = [this, i] { choose (i); };
    buttons.push_back (std::move (button));
}

void RadioContainer::resized()
{
    UIContainer::resized();
    const auto& m = metrics();
    const float gap = 0.5f * m.scaledStroke();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const int count = numButtons();
    for (int i = 0; i < count; ++i)
        buttons[static_cast<std::size_t> (i)]->setBounds (RadioLayout::buttonBounds (
            i, count, w, h, titleHeight, leftPadding(), rightPadding(), topPadding(), bottomPadding(), gap));
}

void RadioContainer::attachToState (juce::AudioProcessorValueTreeState& newState)
{
    if (parameter == nullptr)
        return;
    const juce::String id (parameter->name);
    hostParameter = newState.getParameter (id);
    if (hostParameter == nullptr)
        return;

    newState.addParameterListener (id, this);
    state = &newState;
    // The current value takes the same path as any later change, so the matching button lights on
    // the first refresh.
    parameterChanged (id, HostParameterWrite::realValue (*hostParameter));
}

void RadioContainer::parameterChanged (const juce::String&, float newValue)
{
    // The index is stored before the flag is released, so a refresh that acquires the flag sees
    // this index; two changes between ticks leave only the later one.
    pendingIndex.store (RadioLayout::indexForValue (newValue, numButtons(), normalised), std::memory_order_relaxed);
    pending.store (true, std::memory_order_release);
}

void RadioContainer::refresh()
{
    if (! pending.exchange (false, std::memory_order_acquire))
        return;
    const int i = pendingIndex.load (std::memory_order_relaxed);
    // An index out of range, such as -1 for a non-finite value, lights nothing and leaves the
    // previous button lit.
    if (i >= 0 && i < numButtons())
        light (i);
}

void RadioContainer::choose (int i)
{
    if (i < 0 || i >= numButtons())
        return;

    light (i);
    if (hostParameter == nullptr)
        return;

    // The transaction is begun before the write so that this choice undoes on its own.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();

    ChangeGesture gesture;
    gesture.begin ({ hostParameter });
    HostParameterWrite::setReal (*hostParameter, RadioLayout::valueForIndex (i, numButtons(), normalised));
}

void RadioContainer::light (int i)
{
    for (int k = 0; k < numButtons(); ++k)
        buttons[static_cast<std::size_t> (k)]->setToggleState (k == i, juce::dontSendNotification);
}

int RadioContainer::litButton() const
{
    for (int k = 0; k < numButtons(); ++k)
        if (buttons[static_cast<std::size_t> (k)]->getToggleState())
            return k;
    return -1;
}

void RadioContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    look.accentColour = colour;
}

void RadioContainer::setInactive (bool isInactive)
{
    look.inactive = isInactive;
    UIContainer::setInactive (isInactive);
    for (auto& b : buttons)
        b->repaint();
}
