#pragma once

#include "controls/DisplaySource.h"
#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"
#include "controls/curve/TransferCurve.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Draws the compressor's transfer curve from the values the kernel publishes and edits threshold
// and ratio by dragging: one undo transaction and one host change gesture per press.
class CompressorWindow : public UIView
{
public:
    CompressorWindow() = default;
    ~CompressorWindow() override = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Copies the published values that changed (a NaN always counts as a change); repaints when
    // any did. Returns true when it asked for a repaint.
    bool refresh();

    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    DisplaySource sources;                               // the five published values; empty when none
    juce::RangedAudioParameter* thresholdParameter = nullptr;
    juce::RangedAudioParameter* ratioParameter = nullptr;
    TransferCurve::Values shown;
    TransferCurve::Drag dragStart;
    bool dragging = false;

private:
    ChangeGesture gesture;
};
