#include "controls/ContainerBuilder.h"

#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/meter/PeakMeterContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "controls/switches/RadioContainer.h"

namespace
{
Parameter* asParameter (ParameterBase* slot)
{
    return dynamic_cast<Parameter*> (slot);
}
} // namespace

UIContainer* ContainerBuilder::createContainer (ParameterBase* parameter, std::string name, int type,
                                                std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                                std::vector<juce::Colour>)
{
    auto* p = asParameter (parameter);
    auto* u = dynamic_cast<ParameterUI*> (parameter);
    auto l = [&linked] (std::size_t i) { return i < linked.size() ? asParameter (linked[i]) : nullptr; };

    switch (type)
    {
        case 0: return new SliderContainer (p, std::move (name), std::move (labels));
        case 2: return new KnobContainer (p, std::move (name), std::move (labels));
        case 3:
            if (labels.empty())
                return nullptr;
            return new WaveformKnobContainer (p, std::move (name), labels.front());
        case 4: return new OnOffContainer (p, std::move (name), std::move (labels));
        case 10:
            if (linked.size() < 5)
                return nullptr;
            return new DoubleFilterContainer (p, l (0), l (1), l (2), l (3), l (4), std::move (name));
        case 11: return new RadioContainer (p, std::move (name), std::move (labels));
        case 12: return new PeakMeterContainer (u, std::move (name));
        case 25:
            if (linked.size() < 2)
                return nullptr;
            return new CompressorViewContainer (u, l (0), l (1), std::move (name));

        // The library's other controls (double slider, simple button, XY pads, dropdown list,
        // oscilloscope, sequencers, views, mutable, ADSR, multiband) are not built yet.
        default: return nullptr;
    }
}
