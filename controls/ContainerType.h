#pragma once

// The kinds of control a design can ask the container builder for. The values are the control
// library's type numbers, in its order; the product's design uses slider, knob, onOff,
// doubleFilter, radio, peakMeter and compressorView.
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
