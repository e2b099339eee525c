/*
 * Puts a CompressorWindow inside a UIContainer and connects it to the host state. The constructor
 * creates and shows the window, and resized keeps it in the content bounds. attachToState gives
 * the window the state, the main slot's published values and the threshold and ratio host
 * parameters. Colour changes and refresh calls are passed on to the window.
 */
#include "controls/curve/CompressorViewContainer.h"

CompressorViewContainer::CompressorViewContainer (ParameterUI* slot, Parameter* thresholdSlot, Parameter* ratioSlot,
                                                  std::string title)
    : UIContainer (slot, std::move (title)),
      window (std::make_unique<CompressorWindow>()),
      threshold (thresholdSlot),
      ratio (ratioSlot)
{
    // The window learns of newly published values only through these periodic refresh calls.
    needsTimerRefresh = true;
    addAndMakeVisible (*window);
}

CompressorViewContainer::~CompressorViewContainer() = default;

void CompressorViewContainer::resized()
{
    UIContainer::resized();
    window->setBounds (contentBounds());
}

void CompressorViewContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    window->state = &state;
    // With no main slot the window gets an empty source, so its refresh stops at the count check
    // and never reads.
    window->sources = parameter != nullptr ? DisplaySource::find (state, parameter->index) : DisplaySource {};
    // Looked up by name; a missing slot or name leaves null, which the window's read and write
    // helpers skip.
    window->thresholdParameter = threshold != nullptr ? state.getParameter (juce::String (threshold->name)) : nullptr;
    window->ratioParameter = ratio != nullptr ? state.getParameter (juce::String (ratio->name)) : nullptr;
}

void CompressorViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window->accentColour = colour;
}

void CompressorViewContainer::refresh()
{
    window->refresh();
}
