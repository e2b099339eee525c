#pragma once

#include "controls/ContainerType.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// How one parameter index appears in the editor: which control the container builder makes for
// it, its name, the further parameters it shows and its option texts. The editor writes `colour`
// (the colour of the section that holds the control) while it places the controls.
struct ControlDescription
{
    ControlDescription() = default;
    ControlDescription (std::string controlName, ContainerType type, std::vector<int> linkedIndices = {},
                        std::vector<std::string> optionLabels = {}, std::vector<bool> borderFlags = { false, false },
                        std::vector<juce::Colour> itemColours = {})
        : name (std::move (controlName)),
          containerType (type),
          linked (std::move (linkedIndices)),
          labels (std::move (optionLabels)),
          borders (std::move (borderFlags)),
          colours (std::move (itemColours))
    {
    }

    bool operator== (const ControlDescription& other) const
    {
        return name == other.name && containerType == other.containerType && linked == other.linked
               && labels == other.labels && borders == other.borders && colours == other.colours
               && colour == other.colour;
    }
    bool operator!= (const ControlDescription& other) const { return ! operator== (other); }

    std::string name;
    ContainerType containerType = ContainerType::none;
    std::vector<int> linked;
    std::vector<std::string> labels;
    std::vector<bool> borders { false, false };
    std::vector<juce::Colour> colours;
    juce::Colour colour { 0xff000000 };
};

// Rules by which a design dims or hides controls after the values of parameters. The design keeps
// the records; the editor updates their values from parameter changes and deletes them when it
// goes.
struct RuleCondition
{
    juce::String parameterIdentifier;
    std::vector<int> allowedValues;
    int currentValue = 0;
};

// Its targets are active only while every condition's parameter has one of its allowed values.
struct EnableRule
{
    std::vector<RuleCondition> conditions;
    std::vector<int> targets;
    bool dirty = false;
};

// Shows exactly the group of controls whose position equals the parameter's value.
struct VisibilityRule
{
    juce::String parameterIdentifier;
    std::vector<std::vector<int>> groups;
    bool dirty = false;
    int currentValue = 0;
};
