#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"
#include "controls/filter/ParameterSpan.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// A horizontal bar on which two thumbs choose two frequencies on the note scale, so that equal
// distances are equal musical intervals. The bar is split at the thumbs into three coloured
// ranges; the two frequencies are printed at its ends in whole hertz.
//
// A press picks the nearer thumb, or the whole range when it lands well between the thumbs.
// The view never repaints by itself while dragging: the values written come back as parameter
// changes, which move the thumbs and mark the view for the owner's next refresh.
class DoubleSliderView : public UIView
{
public:
    enum DragMode
    {
        firstThumb = 0,
        secondThumb = 1,
        wholeRange = 2,
        none = 3
    };

    // How far (as a proportion of the width) a press between the thumbs must stay from both of
    // them to take the whole range.
    static constexpr float wholeRangeMargin = 0.05f;

    DoubleSliderView (Parameter* first, Parameter* second);
    ~DoubleSliderView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Where a value sits in a span, on the note scale; not clamped. A span without width puts
    // every value at 0.
    static float positionOf (float value, const ParameterSpan& span);
    // The frequency at a position of a span (0 below note -1500, the note-1499 frequency above it).
    static float valueAt (float position, const ParameterSpan& span);
    // The drag a press at proportion p starts, given the thumbs' positions.
    static DragMode chooseDragMode (float p, float first, float second);

    // The colour of range i (0 left, 1 middle, 2 right): from the given list when it has one,
    // else the default.
    juce::Colour rangeColour (std::size_t i) const;

    ParameterSpan firstSpan, secondSpan;
    juce::RangedAudioParameter* firstStateParameter = nullptr;  // not owned
    juce::RangedAudioParameter* secondStateParameter = nullptr; // not owned
    // Written by parameter changes on any thread and by drags; read when painting.
    std::atomic<float> firstPosition { 0.0f };
    std::atomic<float> secondPosition { 0.0f };
    float dragStart = 0.0f;
    float firstAtDragStart = 0.0f;
    float secondAtDragStart = 0.0f;
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    Parameter* firstParameter = nullptr;                 // not owned
    Parameter* secondParameter = nullptr;                // not owned
    DragMode dragMode = none;
    std::atomic<bool> needsRepaint { false };
    std::vector<juce::Colour> rangeColours;
    std::unique_ptr<juce::Label> firstLabel;
    std::unique_ptr<juce::Label> secondLabel;

    static const juce::Colour defaultRangeColours[3];

    // Puts both thumbs where the parameters' values are (after a drag and at every layout).
    void followValues();

private:
    float proportionOf (const juce::MouseEvent& event) const;
    void applyDrag (float p);
    void write (juce::RangedAudioParameter* target, float position, const ParameterSpan& span);

    ChangeGesture gesture;
};
