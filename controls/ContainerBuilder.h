#pragma once

#include "controls/UIContainer.h"

#include <string>
#include <vector>

// Makes the control of a container type for a parameter slot, so that the editor needs to know
// only the type numbers its design names. The slots are cast to the kinds each control needs.
//
// Types: 0 slider, 1 double slider, 2 knob, 3 waveform knob, 4 on/off, 5 simple button,
// 6 XY pad, 7 QuarnelXY, 8 XY MIDI, 9 filter pad, 10 double filter, 11 radio buttons,
// 12 peak meter, 13 dropdown list, 14 multi-oscilloscope, 15 Pelomar view, 16 step sequencer,
// 17 curve sequencer, 18 waveshaper view, 19 phaser view, 20 mutable, 21 ADSR, 22 Veskal view,
// 23 wavetable view, 24 MPE curve, 25 compressor (transfer-curve) view, 26 multiband compressor.
class ContainerBuilder
{
public:
    ContainerBuilder() = default;
    virtual ~ContainerBuilder() = default;

    // A new control owned by the caller, or null: for a type outside 0..26 and for a description
    // with fewer linked slots than the type needs (a design error, not turned into a half-bound
    // control).
    virtual UIContainer* createContainer (ParameterBase* parameter, std::string name, int type,
                                          std::vector<ParameterBase*> linked, std::vector<std::string> labels,
                                          std::vector<juce::Colour> colours);

    // The number of container types.
    static constexpr int numTypes = 27;
};
