/*
 * Chooses and builds the control library's container for a requested type, after checking that
 * enough linked parameters came with it; it returns null when too few did. castSlots gives typed
 * views of the main and linked parameters. linkedParameters turns the whole linked list into
 * Parameter pointers for the containers that take a row of them. Types this switch does not handle
 * go to ContainerBuilder::createContainer, and setItemColours passes colours on only to dropdown
 * lists.
 */
#include "controls/library/LibraryContainerBuilder.h"

#include "controls/library/more/adsr/ADSRContainer.h"
#include "controls/library/more/dropdown/DropdownListContainer.h"
#include "controls/library/more/multiband/MultibandCompressorContainer.h"
#include "controls/library/more/sequencer/StepSequencerContainer.h"
#include "controls/library/more/veskal/VeskalViewContainer.h"
#include "controls/library/more/waveshaper/WaveshaperViewContainer.h"
#include "controls/library/pads/FilterContainer.h"
#include "controls/library/pads/QuarnelXYControlContainer.h"
#include "controls/library/pads/XYControlContainer.h"
#include "controls/library/pads/XYControlView.h"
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
#include "controls/sliders/SliderContainer.h"

namespace
{
// dynamic_cast keeps every position: a linked slot that is not a Parameter becomes a null entry
// instead of being dropped, so indices still line up with linked.
std::vector<Parameter*> linkedParameters (const std::vector<ParameterBase*>& linked)
{
    std::vector<Parameter*> result;
    for (auto* slot : linked)
        result.push_back (dynamic_cast<Parameter*> (slot));
    return result;
}
} // namespace

std::unique_ptr<UIContainer> LibraryContainerBuilder::createContainer (ParameterBase* parameter, std::string name,
                                                                       ContainerType type,
                                                                       std::vector<ParameterBase*> linked,
                                                                       std::vector<std::string> labels,
                                                                       std::vector<juce::Colour> colours)
{
    // Computed once before the switch; each case below takes only the typed pointers it needs from
    // it.
    const auto slots = castSlots (parameter, linked);

    switch (type)
    {
        // Each failed count check returns null instead of a container, so callers must handle a
        // missing result for these types.
        case ContainerType::doubleSlider:
            if (linked.empty())
                return nullptr;
            return std::make_unique<DoubleSliderContainer> (slots.parameter, slots.linkedAt (0), std::move (name),
                                                            std::move (colours));
        // Needs at least one label; only the first one is used, to name the waveform.
        case ContainerType::waveformKnob:
            if (labels.empty())
                return nullptr;
            return std::make_unique<WaveformKnobContainer> (slots.parameter, std::move (name), labels.front());
        case ContainerType::simpleButton:
            return std::make_unique<SimpleButtonContainer> (slots.parameter, std::move (name));
        case ContainerType::xyPad:
            if (linked.empty())
                return nullptr;
            return std::make_unique<XYControlContainer<XYControlView>> (slots.parameter, slots.linkedAt (0),
                                                                        std::move (name));
        case ContainerType::quarnelXY:
            if (linked.size() < 2)
                return nullptr;
            return std::make_unique<QuarnelXYControlContainer> (slots.parameter, slots.linkedAt (0), slots.linkedAt (1),
                                                                std::move (name));
        case ContainerType::xyMidi:
            if (linked.empty())
                return nullptr;
            return std::make_unique<XYMidiContainer> (slots.parameter, slots.linkedAt (0), std::move (name));
        case ContainerType::filterPad:
            if (linked.empty())
                return nullptr;
            return std::make_unique<FilterContainer> (slots.parameter, slots.linkedAt (0), std::move (name));
        // Takes the untyped parameter rather than slots.parameter, together with every label and
        // colour.
        case ContainerType::dropdownList:
            return std::make_unique<DropdownListContainer> (parameter, std::move (name), std::move (labels),
                                                            std::move (colours));
        // Display-only containers take slots.display and ignore linked altogether.
        case ContainerType::multiOscilloscope:
            return std::make_unique<MultiOscilloscopeContainer> (slots.display, std::move (name));
        case ContainerType::pelomarView:
            return std::make_unique<PelomarViewContainer> (slots.display, std::move (name));
        case ContainerType::stepSequencer:
            // sixteen steps: the main parameter and fifteen linked ones
            if (linked.size() < 15)
                return nullptr;
            // Linked parameters beyond the fifteenth are passed on as well, since linkedParameters
            // copies all of them.
            return std::make_unique<StepSequencerContainer> (slots.parameter, linkedParameters (linked),
                                                             std::move (name));
        case ContainerType::curveSequencer:
            // sixteen steps: the main parameter and fifteen linked ones
            if (linked.size() < 15)
                return nullptr;
            return std::make_unique<CurveSequencerContainer> (slots.parameter, linkedParameters (linked),
                                                              std::move (name));
        case ContainerType::waveshaperView:
            // none, or a vertical and a horizontal parameter
            if (linked.size() == 1)
                return nullptr;
            return std::make_unique<WaveshaperViewContainer> (slots.parameter, std::move (name), slots.linkedAt (0),
                                                              slots.linkedAt (1));
        case ContainerType::phaserView:
            if (linked.empty())
                return nullptr;
            return std::make_unique<PhaserViewContainer> (slots.parameter, slots.linkedAt (0), std::move (name));
        case ContainerType::mutableControl:
        {
            // three parameters at least: the main one and two linked
            if (linked.size() < 2)
                return nullptr;
            // MutableContainer takes a single list, so the main parameter goes in front of the
            // linked ones; with two linked parameters this gives three entries.
            auto all = linkedParameters (linked);
            all.insert (all.begin(), slots.parameter);
            return std::make_unique<MutableContainer> (std::move (all), std::move (name));
        }
        case ContainerType::adsr:
            // attack, decay, sustain and release at least
            if (linked.size() < 3)
                return nullptr;
            // Only the linked parameters are passed here; ADSRContainer itself puts the main
            // parameter first.
            return std::make_unique<ADSRContainer> (slots.parameter, linkedParameters (linked), std::move (name));
        case ContainerType::veskalView: return std::make_unique<VeskalViewContainer> (slots.display, std::move (name));
        case ContainerType::wavetableView:
            if (linked.empty())
                return nullptr;
            return std::make_unique<WavetableViewContainer> (slots.parameter, slots.linkedAt (0), std::move (name));
        case ContainerType::mpeCurve:
            // no switch when nothing is linked
            return std::make_unique<MPECurveContainer> (slots.parameter, std::move (name), slots.linkedAt (0));
        case ContainerType::multibandCompressor:
            // the lower and upper parameter of three bands
            if (linked.size() < 6)
                return nullptr;
            // The main parameter is not one of the six; it supplies only the display source.
            return std::make_unique<MultibandCompressorContainer> (slots.display, linkedParameters (linked),
                                                                   std::move (name));

        default:
            // No case above ran, so name, linked, labels and colours have not been moved yet and
            // reach the base builder intact.
            return ContainerBuilder::createContainer (parameter, std::move (name), type, std::move (linked),
                                                      std::move (labels), std::move (colours));
    }
}

void LibraryContainerBuilder::setItemColours (UIContainer& control, std::vector<juce::Colour> colours) const
{
    // Only dropdown lists have item colours; for any other container the call does nothing.
    if (auto* dropdown = dynamic_cast<DropdownListContainer*> (&control))
        dropdown->setItemColours (std::move (colours));
}
