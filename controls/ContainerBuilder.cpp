#include "controls/ContainerBuilder.h"

#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/meter/PeakMeterContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"

Parameter* ContainerBuilder::asParameter (ParameterBase* slot)
{
    return dynamic_cast<Parameter*> (slot);
}

UIContainer* ContainerBuilder::createContainer (ParameterBase* parameter, std::string name, ContainerType type,
                                                std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                                std::vector<juce::Colour> colours)
{
    auto* p = asParameter (parameter);
    auto* u = dynamic_cast<ParameterUI*> (parameter);
    auto l = [&linked] (std::size_t i) { return i < linked.size() ? asParameter (linked[i]) : nullptr; };

    switch (type)
    {
        case ContainerType::slider: return new SliderContainer (p, std::move (name), std::move (labels));
        case ContainerType::knob: return new KnobContainer (p, std::move (name), std::move (labels));
        case ContainerType::onOff: return new OnOffContainer (p, std::move (name), std::move (labels));
        case ContainerType::doubleFilter:
            if (linked.size() < 5)
                return nullptr;
            return new DoubleFilterContainer (p, l (0), l (1), l (2), l (3), l (4), std::move (name));
        case ContainerType::radio: return new RadioContainer (p, std::move (name), std::move (labels));
        case ContainerType::peakMeter: return new PeakMeterContainer (u, std::move (name));
        case ContainerType::compressorView:
            if (linked.size() < 2)
                return nullptr;
            return new CompressorViewContainer (u, l (0), l (1), std::move (name));

        default: return nullptr;
    }
}

void ContainerBuilder::setItemColours (UIContainer&, std::vector<juce::Colour>) const
{
}
