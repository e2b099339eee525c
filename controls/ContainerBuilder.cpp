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

std::unique_ptr<UIContainer> ContainerBuilder::createContainer (ParameterBase* parameter, std::string name,
                                                                ContainerType type, std::vector<ParameterBase*> linked,
                                                                std::vector<std::string> labels,
                                                                std::vector<juce::Colour> colours)
{
    auto* p = asParameter (parameter);
    auto* u = dynamic_cast<ParameterUI*> (parameter);
    auto l = [&linked] (std::size_t i) { return i < linked.size() ? asParameter (linked[i]) : nullptr; };

    switch (type)
    {
        case ContainerType::slider: return std::make_unique<SliderContainer> (p, std::move (name), std::move (labels));
        case ContainerType::knob: return std::make_unique<KnobContainer> (p, std::move (name), std::move (labels));
        case ContainerType::onOff: return std::make_unique<OnOffContainer> (p, std::move (name), std::move (labels));
        case ContainerType::doubleFilter:
            if (linked.size() < 5)
                return nullptr;
            return std::make_unique<DoubleFilterContainer> (p, l (0), l (1), l (2), l (3), l (4), std::move (name));
        case ContainerType::radio: return std::make_unique<RadioContainer> (p, std::move (name), std::move (labels));
        case ContainerType::peakMeter: return std::make_unique<PeakMeterContainer> (u, std::move (name));
        case ContainerType::compressorView:
            if (linked.size() < 2)
                return nullptr;
            return std::make_unique<CompressorViewContainer> (u, l (0), l (1), std::move (name));

        default: return nullptr;
    }
}

void ContainerBuilder::setItemColours (UIContainer&, std::vector<juce::Colour>) const {}
