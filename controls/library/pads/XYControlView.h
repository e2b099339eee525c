#pragma once

#include "controls/DisplaySource.h"
#include "controls/HostParameterWrite.h"
#include "controls/UIView.h"
#include "controls/filter/ParameterSpan.h"

#include <array>
#include <atomic>

// An XY pad: one point whose horizontal position sets the first parameter and whose vertical
// position (growing upwards) sets the second. It tints itself by the point, draws a handle, and,
// unless told to keep the point, returns both parameters to their minimum when the mouse lets go.
//
// Parameter changes arrive on any thread and only move the point and mark the view dirty (both
// atomics); the editor's timer turns that into a repaint.
class XYControlView : public UIView
{
public:
    enum Axis
    {
        xAxis = 0,
        yAxis = 1
    };

    XYControlView();
    ~XYControlView() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // Message thread: repaints after changes. Returns true when it asked for a repaint.
    virtual bool repaintIfDirty();
    // Writes min + (max - min) x proportion of the span to the host parameter (nothing without one).
    virtual void setParameterFromProportion (float proportion, juce::RangedAudioParameter* target,
                                             const ParameterSpan* span);
    // The value's proportion of the span; 0 for a span without extent.
    virtual void proportionOfValue (float value, std::atomic<float>* out, const ParameterSpan* span) const;

    // Any thread: moves the point along the axis of the parameter that changed.
    void parameterChanged (const juce::String& parameterID, float newValue);

    // The current value of an axis's parameter in real units (the slot's default before attaching).
    float valueOf (int axis) const;
    // The handle's centre for a view of the given size: never closer to an edge than half its size.
    static juce::Point<float> handleCentre (float width, float height, float positionX, float positionY,
                                            float handleSize);

    std::array<ParameterSpan, 2> spans;
    std::array<juce::RangedAudioParameter*, 2> hostParameters {};
    std::array<Parameter*, 2> slots {};
    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    std::array<DisplaySource, 2> displaySources {};
    std::atomic<bool> dirty { false };
    std::atomic<float> positionX { 0.0f }, positionY { 0.0f };
    bool keepPositionOnRelease = false;
    bool dragging = false;
    bool showHandle = true;
    bool showOnlyWhileDragging = true;
    bool fillBackground = true;
    std::array<float, 2> displayShown {};
    bool mouseOver = false;

protected:
    // Opens the undo transaction and the host's change gesture on the given parameters for a press.
    void beginEdit (std::initializer_list<juce::RangedAudioParameter*> parameters);
    void endEdit() { gesture.end(); }
    // Sets the point from a position in view pixels, clamped to the pad, and writes both parameters.
    void applyPosition (juce::Point<float> position);

private:
    ChangeGesture gesture;
};
