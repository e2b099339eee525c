#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// Draws the frames of a wavetable: stacked in perspective with the current frame in front ("3D"),
// or the current frame alone across the middle ("2D"). A press or vertical drag sets the position
// in the table (top 100, bottom 0), one undo transaction and one host change gesture per press.
//
// The table is provided from outside through `table`, `tableSize`, `frameCountSource` and
// `tableChanged`; without a table the window draws only its outline.
class WavetableWindow : public juce::Component
{
public:
    WavetableWindow() = default;
    ~WavetableWindow() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Asks for the frames to be read again at the next refresh.
    void markTableChanged() noexcept;
    // Editor timer: takes a changed table, a new position or a new second value over; repaints
    // when any changed. `position` and `second` are the current values of the two parameters.
    void refresh (float position, float second);

    // Sample i of the frame shown at table position p (0..1): the blend of the two nearest frames.
    float frameSample (float p, std::size_t i) const noexcept;
    // Where a point of a frame sits (proportion u along it, sample s, depth d 0..1) in a window
    // w x h showing `shown` frames.
    juce::Point<float> framePoint (float u, float s, float d, float w, float h) const noexcept;
    // The outline of the frame at table position p, in depth 1 - p.
    juce::Path framePath (float p, float w, float h) const;
    // The positions of the frames in the stack: 0 ... 1 in `shown` equal steps (0 alone for one).
    static std::vector<float> stackPositions (std::size_t shown);
    // The position written for a press at height y of a window h high: 100 at the top, 0 at the bottom.
    static float positionAt (float y, float h) noexcept;

    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    bool inactive = false;
    juce::Colour colour { Palette::accent };
    juce::RangedAudioParameter* firstStateParameter = nullptr;  // not owned
    juce::RangedAudioParameter* secondStateParameter = nullptr; // not owned
    const float* table = nullptr;          // not owned: frames one after another, pointsPerFrame each
    std::size_t tableSize = 0;             // samples the table holds; frames beyond it are not read
    const int* frameCountSource = nullptr; // not owned
    bool* tableChanged = nullptr;          // not owned; set by the table's owner, cleared by refresh
    std::size_t pointsPerFrame = 400;
    std::size_t maximumFramesShown = 6;
    std::size_t frameCount = 2;
    std::size_t framesShown = 2;
    juce::Path framesPath;
    juce::Path currentPath;
    float lastPosition = 0.0f;
    float lastSecondValue = 0.0f;
    bool threeDimensional = true;

private:
    // Frames the table actually holds, at most the count its owner gives.
    std::size_t readableFrames() const noexcept;

    bool rebuildRequested = false;
    bool dragging = false;
    ChangeGesture gesture;
};
