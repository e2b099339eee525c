/*
 * Turns a design's requested container type into a control bound to its parameter slots.
 * createContainer casts the slots once through castSlots and then switches on the type. Each
 * control gets the cast it needs: the main slot as a Parameter or as a ParameterUI, and linked
 * slots by index. The casts yield null for a slot of another kind, and that null is passed on to
 * the control's constructor unchecked.
 */
#include "controls/ContainerBuilder.h"

#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/meter/PeakMeterContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"

Parameter* ContainerBuilder::asParameter (ParameterBase* slot)
{
    // dynamic_cast also gives null for a null slot, so callers need not test for null first.
    return dynamic_cast<Parameter*> (slot);
}

Parameter* ContainerBuilder::Slots::linkedAt (std::size_t index) const
{
    // The bounds check makes indices past the end give null instead of reading outside the vector.
    return index < linked.size() ? asParameter (linked[index]) : nullptr;
}

ContainerBuilder::Slots ContainerBuilder::castSlots (ParameterBase* parameter,
                                                     const std::vector<ParameterBase*>& linked)
{
    // Slots keeps a reference to linked, so it must not outlive the vector it was built from; here
    // that vector is createContainer's own argument.
    return { asParameter (parameter), dynamic_cast<ParameterUI*> (parameter), linked };
}

std::unique_ptr<UIContainer> ContainerBuilder::createContainer (ParameterBase* parameter, std::string name,
                                                                ContainerType type, std::vector<ParameterBase*> linked,
                                                                std::vector<std::string> labels,
                                                                std::vector<juce::Colour> colours)
{
    const auto slots = castSlots (parameter, linked);

    switch (type)
    {
        case ContainerType::slider:
            return std::make_unique<SliderContainer> (slots.parameter, std::move (name), std::move (labels));
        case ContainerType::knob:
            return std::make_unique<KnobContainer> (slots.parameter, std::move (name), std::move (labels));
        case ContainerType::onOff:
            return std::make_unique<OnOffContainer> (slots.parameter, std::move (name), std::move (labels));
        case ContainerType::doubleFilter:
            // The double filter takes five linked slots in order. A slot of the wrong kind still
            // arrives as null through linkedAt; only the count is checked here.
            if (linked.size() < 5)
                return nullptr;
            return std::make_unique<DoubleFilterContainer> (slots.parameter, slots.linkedAt (0), slots.linkedAt (1),
                                                            slots.linkedAt (2), slots.linkedAt (3), slots.linkedAt (4),
                                                            std::move (name));
        case ContainerType::radio:
            return std::make_unique<RadioContainer> (slots.parameter, std::move (name), std::move (labels));
        // The peak meter takes the main slot as a ParameterUI, not as a Parameter.
        case ContainerType::peakMeter: return std::make_unique<PeakMeterContainer> (slots.display, std::move (name));
        case ContainerType::compressorView:
            // The compressor view reads the main slot as a ParameterUI, and linked slots 0 and 1
            // as Parameters.
            if (linked.size() < 2)
                return nullptr;
            return std::make_unique<CompressorViewContainer> (slots.display, slots.linkedAt (0), slots.linkedAt (1),
                                                              std::move (name));

        // Reached for none and for every type this builder does not make.
        default: return nullptr;
    }
}

// This builder ignores both arguments, so no control gets item colours from it.
void ContainerBuilder::setItemColours (UIContainer&, std::vector<juce::Colour>) const {}
