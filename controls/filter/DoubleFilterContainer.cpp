/*
 * Hosts a DoubleFilterView and connects it to the host state. attachToState resolves the six slots
 * to host parameters and routes changes on them through listeners into the view's
 * parameterChanged. It also attaches both switches, seeds the on flags, looks up the four
 * published display values and lays the view out again. Colour and inactive changes are forwarded
 * to the view and its switches, and each clears the cached response path so the next paint
 * rebuilds with the new look.
 */
#include "controls/filter/DoubleFilterContainer.h"

#include "controls/Palette.h"

DoubleFilterContainer::DoubleFilterContainer (Parameter* lowCutoff, Parameter* lowResonance, Parameter* lowSwitch,
                                              Parameter* highCutoff, Parameter* highResonance, Parameter* highSwitch,
                                              std::string title)
    : UIContainer (lowCutoff, std::move (title)),
      view (std::make_unique<DoubleFilterView> (lowCutoff, lowResonance, lowSwitch, highCutoff, highResonance,
                                                highSwitch))
{
    needsTimerRefresh = true;
    addAndMakeVisible (*view);
    // Called by its qualified name, so the switches get their shades of the default accent before
    // any attach.
    DoubleFilterContainer::setAccentColour (accentColour);
}

DoubleFilterContainer::~DoubleFilterContainer() = default;

void DoubleFilterContainer::resized()
{
    UIContainer::resized();
    view->setBounds (contentBounds());
}

void DoubleFilterContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    // Drops earlier follows first, so a repeated attach starts again from this state's parameters.
    listeners.clear();
    for (std::size_t k = 0; k < view->spans.size(); ++k)
    {
        const auto& identifier = view->spans[k].identifier;
        // A slot with an empty identifier gets no host parameter; valueOf then falls back to the
        // slot's default or the span minimum.
        view->hostParameters[k] = identifier.empty() ? nullptr : state.getParameter (juce::String (identifier));
        listeners.follow (view->hostParameters[k], static_cast<int> (k));
    }
    view->lowPassSwitch->attachToState (state);
    view->highPassSwitch->attachToState (state);
    view->state = &state;
    // Seeded from the current values so the switches' on state is right before any change arrives;
    // 0.5 splits on from off.
    view->lowPassOn.store (view->valueOf (DoubleFilterView::lowPassSwitchSlot) >= 0.5f);
    view->highPassOn.store (view->valueOf (DoubleFilterView::highPassSwitchSlot) >= 0.5f);

    // Slot indices in the order of displaySources.
    const int displayed[] = { DoubleFilterView::lowPassCutoff, DoubleFilterView::lowPassResonance,
                              DoubleFilterView::highPassCutoff, DoubleFilterView::highPassResonance };
    for (std::size_t k = 0; k < 4; ++k)
    {
        const auto* slot = view->slots[static_cast<std::size_t> (displayed[k])];
        // A missing slot gets an empty source, which keeps the view from showing any published
        // response.
        view->displaySources[k] = slot != nullptr ? DisplaySource::find (state, slot->index) : DisplaySource {};
    }
    // Handle positions depend on the parameters just found, so the path is dropped and resized
    // recomputes the handles.
    view->responsePath.clear();
    view->resized();
}

void DoubleFilterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
    // Applies the channel function to red, green and blue, and keeps the alpha.
    auto scaled = [colour] (float (*channel) (juce::uint8))
    {
        return juce::Colour (static_cast<juce::uint8> (channel (colour.getRed())),
                             static_cast<juce::uint8> (channel (colour.getGreen())),
                             static_cast<juce::uint8> (channel (colour.getBlue())), colour.getAlpha());
    };
    // Darkened: each channel is multiplied by 5/6, so 240 becomes 200.
    view->highPassSwitch->setAccentColour (scaled ([] (juce::uint8 c) { return static_cast<float> (c) * 0.8333333f; }));
    // Lightened: the distance to 255 shrinks by 5/6, so 60 becomes 92.5, stored as 92.
    view->lowPassSwitch->setAccentColour (
        scaled ([] (juce::uint8 c) { return 255.0f - (255.0f - static_cast<float> (c)) * 0.8333333f; }));
    view->responsePath.clear();
}

void DoubleFilterContainer::setInactive (bool isInactive)
{
    view->inactive = isInactive;
    view->lowPassSwitch->setInactive (isInactive);
    view->highPassSwitch->setInactive (isInactive);
    view->responsePath.clear();
    // Run after the view and switches have been updated.
    UIContainer::setInactive (isInactive);
}

void DoubleFilterContainer::refresh()
{
    view->refresh();
}
