/*
 * Gives the grid and the grains the same content area. The grains layer is added second, so it
 * draws over the grid.
 */
#include "controls/library/views/PelomarViewContainer.h"

PelomarViewContainer::PelomarViewContainer (ParameterUI* slot, std::string title)
    : UIContainer (slot, std::move (title)),
      background (std::make_unique<PelomarViewBackground>()),
      grains (std::make_unique<GrainsComponent>())
{
    addAndMakeVisible (*background);
    addAndMakeVisible (*grains); // on top
}

void PelomarViewContainer::resized()
{
    UIContainer::resized();
    const auto area = contentBounds();
    background->setBounds (area);
    grains->setBounds (area);
}
