#pragma once

#include "controls/ContainerType.h"
#include "controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// Makes the control of a container type for a parameter slot, so that the editor needs to know
// only the types its design names. The slots are cast to the kinds each control needs.
//
// This builder makes the types the product's design uses (slider, knob, on/off, double filter,
// radio buttons, peak meter, compressor view); LibraryContainerBuilder, in the control library's
// own target, makes the others.
class ContainerBuilder
{
public:
    ContainerBuilder() = default;
    virtual ~ContainerBuilder() = default;

    // A new control, or null: for `none`, a type this builder does not make or
    // a value outside the enumeration, and for a description with fewer linked slots than the type
    // needs (a design error, not turned into a half-bound control).
    virtual std::unique_ptr<UIContainer> createContainer (ParameterBase* parameter, std::string name,
                                                          ContainerType type, std::vector<ParameterBase*> linked,
                                                          std::vector<std::string> labels,
                                                          std::vector<juce::Colour> colours);

    // Hands one colour per item to a control that draws its items in colours (the dropdown list);
    // other controls have no items to colour.
    virtual void setItemColours (UIContainer& control, std::vector<juce::Colour> colours) const;

protected:
    // A description's slots cast to the kinds the controls take: the main slot as a Parameter and as
    // a ParameterUI (each null when the slot is another kind), and the linked slots as Parameters.
    struct Slots
    {
        Parameter* parameter;
        ParameterUI* display;
        const std::vector<ParameterBase*>& linked;

        // The linked slot at this index as a Parameter; null past the end or for another kind.
        Parameter* linkedAt (std::size_t index) const;
    };

    static Slots castSlots (ParameterBase* parameter, const std::vector<ParameterBase*>& linked);

    // The slot as a Parameter, or null when it is another kind.
    static Parameter* asParameter (ParameterBase* slot);
};
