#pragma once

#include "controls/ContainerType.h"
#include "controls/UIContainer.h"

#include <string>
#include <vector>

// Makes the control of a container type for a parameter slot, so that the editor needs to know
// only the types its design names. The slots are cast to the kinds each control needs.
class ContainerBuilder
{
public:
    ContainerBuilder() = default;
    virtual ~ContainerBuilder() = default;

    // A new control owned by the caller, or null: for `none` or a value outside the enumeration
    // and for a description with fewer linked slots than the type needs (a design error, not
    // turned into a half-bound control).
    virtual UIContainer* createContainer (ParameterBase* parameter, std::string name, ContainerType type,
                                          std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                          std::vector<juce::Colour> colours);
};
