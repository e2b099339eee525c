#include "controls/library/views/PelomarViewContainer.h"

PelomarViewContainer::PelomarViewContainer (ParameterUI* slot, std::string title)
    : UIContainer (slot, std::move (title)),
      background (std::make_unique<PelomarViewBackground>()),
      grains (std::make_unique<GrainsComponent>())
{
    addAndMakeVisible (*background);
    addAndMakeVisible (*grains); // on top
}

PelomarViewContainer::~PelomarViewContainer()
{
    grains.reset(); // stops its timer
    background.reset();
}

void PelomarViewContainer::resized()
{
    UIContainer::resized();
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const juce::Rectangle<int> area (static_cast<int> (left), static_cast<int> (titleHeight + top),
                                     static_cast<int> (w - left - right),
                                     static_cast<int> (h - titleHeight - top - bottom));
    background->setBounds (area);
    grains->setBounds (area);
}
