#pragma once

// The kinds of control a design can ask the container builder for. The values are the control
// library's type numbers, in its order; the product's design uses slider, knob, onOff,
// doubleFilter, radio, peakMeter and compressorView. Designs written for the library name their
// controls by these numbers: inserting, removing or reordering a kind gives those designs other
// controls than they ask for, so new kinds go at the end.
enum class ContainerType
{
    none = -1, // no control for the parameter
    slider = 0,
    doubleSlider,
    knob,
    waveformKnob,
    onOff,
    simpleButton,
    xyPad,
    quarnelXY,
    xyMidi,
    filterPad,
    doubleFilter,
    radio,
    peakMeter,
    dropdownList,
    multiOscilloscope,
    pelomarView,
    stepSequencer,
    curveSequencer,
    waveshaperView,
    phaserView,
    mutableControl,
    adsr,
    veskalView,
    wavetableView,
    mpeCurve,
    compressorView,
    multibandCompressor
};
