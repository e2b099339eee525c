#include "controls/ContainerBuilder.h"

#include "controls/curve/CompressorViewContainer.h"
#include "controls/filter/DoubleFilterContainer.h"
#include "controls/library/more/adsr/ADSRContainer.h"
#include "controls/library/more/dropdown/DropdownListContainer.h"
#include "controls/library/more/multiband/MultibandCompressorContainer.h"
#include "controls/library/more/sequencer/StepSequencerContainer.h"
#include "controls/library/more/veskal/VeskalViewContainer.h"
#include "controls/library/more/waveshaper/WaveshaperViewContainer.h"
#include "controls/library/pads/FilterContainer.h"
#include "controls/library/pads/XYControlContainer.h"
#include "controls/library/pads/XYControlView.h"
#include "controls/library/pads/QuarnelXYControlContainer.h"
#include "controls/library/pads/XYMidiContainer.h"
#include "controls/library/sequence/CurveSequencerContainer.h"
#include "controls/library/sequence/MPECurveContainer.h"
#include "controls/library/sequence/MultiOscilloscopeContainer.h"
#include "controls/library/sequence/SimpleButtonContainer.h"
#include "controls/library/sequence/WavetableViewContainer.h"
#include "controls/library/views/DoubleSliderContainer.h"
#include "controls/library/views/MutableContainer.h"
#include "controls/library/views/PelomarViewContainer.h"
#include "controls/library/views/PhaserViewContainer.h"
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

std::vector<Parameter*> linkedParameters (const std::vector<ParameterBase*>& linked)
{
    std::vector<Parameter*> result;
    for (auto* slot : linked)
        result.push_back (asParameter (slot));
    return result;
}
} // namespace

UIContainer* ContainerBuilder::createContainer (ParameterBase* parameter, std::string name, int type,
                                                std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                                std::vector<juce::Colour> colours)
{
    auto* p = asParameter (parameter);
    auto* u = dynamic_cast<ParameterUI*> (parameter);
    auto l = [&linked] (std::size_t i) { return i < linked.size() ? asParameter (linked[i]) : nullptr; };

    switch (type)
    {
        case 0: return new SliderContainer (p, std::move (name), std::move (labels));
        case 1:
            if (linked.empty())
                return nullptr;
            return new DoubleSliderContainer (p, l (0), std::move (name), std::move (colours));
        case 2: return new KnobContainer (p, std::move (name), std::move (labels));
        case 3:
            if (labels.empty())
                return nullptr;
            return new WaveformKnobContainer (p, std::move (name), labels.front());
        case 4: return new OnOffContainer (p, std::move (name), std::move (labels));
        case 5: return new SimpleButtonContainer (p, std::move (name));
        case 6:
            if (linked.empty())
                return nullptr;
            return new XYControlContainer<XYControlView> (p, l (0), std::move (name));
        case 7:
            if (linked.size() < 2)
                return nullptr;
            return new QuarnelXYControlContainer (p, l (0), l (1), std::move (name));
        case 8:
            if (linked.empty())
                return nullptr;
            return new XYMidiContainer (p, l (0), std::move (name));
        case 9:
            if (linked.empty())
                return nullptr;
            return new FilterContainer (p, l (0), std::move (name));
        case 10:
            if (linked.size() < 5)
                return nullptr;
            return new DoubleFilterContainer (p, l (0), l (1), l (2), l (3), l (4), std::move (name));
        case 11: return new RadioContainer (p, std::move (name), std::move (labels));
        case 12: return new PeakMeterContainer (u, std::move (name));
        case 13: return new DropdownListContainer (parameter, std::move (name), std::move (labels), std::move (colours));
        case 14: return new MultiOscilloscopeContainer (u, std::move (name));
        case 15: return new PelomarViewContainer (u, std::move (name));
        case 16:
            // sixteen steps: the main parameter and fifteen linked ones
            if (linked.size() < 15)
                return nullptr;
            return new StepSequencerContainer (p, linkedParameters (linked), std::move (name));
        case 17:
            // sixteen steps: the main parameter and fifteen linked ones
            if (linked.size() < 15)
                return nullptr;
            return new CurveSequencerContainer (p, linkedParameters (linked), std::move (name));
        case 18:
            // none, or a vertical and a horizontal parameter
            if (linked.size() == 1)
                return nullptr;
            return new WaveshaperViewContainer (p, std::move (name), l (0), l (1));
        case 19:
            if (linked.empty())
                return nullptr;
            return new PhaserViewContainer (p, l (0), std::move (name));
        case 20:
        {
            // three parameters at least: the main one and two linked
            if (linked.size() < 2)
                return nullptr;
            auto all = linkedParameters (linked);
            all.insert (all.begin(), p);
            return new MutableContainer (std::move (all), std::move (name));
        }
        case 21:
            // attack, decay, sustain and release at least
            if (linked.size() < 3)
                return nullptr;
            return new ADSRContainer (p, linkedParameters (linked), std::move (name));
        case 22: return new VeskalViewContainer (u, std::move (name));
        case 23:
            if (linked.empty())
                return nullptr;
            return new WavetableViewContainer (p, l (0), std::move (name));
        case 24: return new MPECurveContainer (p, std::move (name), l (0)); // no switch when nothing is linked
        case 25:
            if (linked.size() < 2)
                return nullptr;
            return new CompressorViewContainer (u, l (0), l (1), std::move (name));
        case 26:
            // the lower and upper parameter of three bands
            if (linked.size() < 6)
                return nullptr;
            return new MultibandCompressorContainer (u, linkedParameters (linked), std::move (name));

        default: return nullptr;
    }
}
