#pragma once

#include "controls/ContainerBuilder.h"

// The builder of every container type: the product's own, which it leaves to ContainerBuilder,
// and the control library's others (pads, sequencers, views, the dropdown list and the rest),
// which live in their own static library so that the product neither compiles nor links them.
// A design that asks for one of these types hands this builder to the editor.
class LibraryContainerBuilder : public ContainerBuilder
{
public:
    std::unique_ptr<UIContainer> createContainer (ParameterBase* parameter, std::string name, ContainerType type,
                                                  std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                                  std::vector<juce::Colour> colours) override;

    void setItemColours (UIContainer& control, std::vector<juce::Colour> colours) const override;
};
