/*
 * Splits a multiband control into three band containers side by side. Each band is given two
 * linked parameters, two floats of the control's display entry, the state and the delegate.
 * Colour, inactivity and refresh ticks are forwarded to each band.
 */
#include "controls/library/more/multiband/MultibandCompressorContainer.h"

#include "controls/DisplaySource.h"

MultibandCompressorContainer::MultibandCompressorContainer (ParameterBase* slot, std::vector<Parameter*> linked,
                                                            std::string title)
    : UIContainer (slot, std::move (title))
{
    needsTimerRefresh = true;
    // The bands cover the whole control and carry the titles; the control's own would be drawn
    // through the middle band's.
    titleLabel->setVisible (false);

    static const char* const names[numBands] = { "LOW", "MID", "HIGH" };
    // Band i takes linked[2i] as lower and linked[2i+1] as upper, so MID gets entries 2 and 3; a
    // missing entry gives a null parameter, and that band's view then draws only its frame.
    auto linkedAt = [&linked] (std::size_t i) { return i < linked.size() ? linked[i] : nullptr; };
    for (std::size_t i = 0; i < static_cast<std::size_t> (numBands); ++i)
    {
        auto band =
            std::make_unique<MultibandCompressorBandContainer> (linkedAt (2 * i), linkedAt (2 * i + 1), names[i]);
        addAndMakeVisible (*band);
        bands.push_back (std::move (band));
    }
}

void MultibandCompressorContainer::resized()
{
    UIContainer::resized();
    // Widths are truncated: a width of 100 gives bands at 0, 33 and 66, each 33 wide.
    const float c = static_cast<float> (getWidth()) / static_cast<float> (bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds (static_cast<int> (static_cast<float> (i) * c), 0, static_cast<int> (c), getHeight());
}

void MultibandCompressorContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    // A slot without a parameter gets a default-constructed display source.
    const auto display = parameter != nullptr ? DisplaySource::find (state, parameter->index) : DisplaySource {};
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        // A band whose two floats the display entry does not hold shows no live values.
        const int first = 2 * static_cast<int> (i);
        bands[i]->displayValues = display.slice (first, 2);
        bands[i]->attachToState (state);
        bands[i]->delegate = delegate;
    }
}

void MultibandCompressorContainer::setAccentColour (juce::Colour colour)
{
    for (auto& band : bands)
        band->setAccentColour (colour);
}

void MultibandCompressorContainer::setInactive (bool isInactive)
{
    for (auto& band : bands)
        band->setInactive (isInactive);
}

void MultibandCompressorContainer::refresh()
{
    for (auto& band : bands)
        band->refresh();
}
