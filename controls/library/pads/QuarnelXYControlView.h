#pragma once

#include "controls/library/pads/XYControlView.h"

#include <cstdint>
#include <memory>

// A momentary XY pad over three parameters: while the mouse is held on it a switch parameter is
// on and the point sets the other two, shown as a time of 50 to 2000 ms (up) and as the bend of a
// small decay curve (across). Letting go turns the switch off. A spiral symbol in the accent
// colour sits around a white ring, which grows while the switch is on.
class QuarnelXYControlView : public XYControlView
{
public:
    QuarnelXYControlView();
    ~QuarnelXYControlView() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool repaintIfDirty() override;

    // The switch's current value (0 before attaching).
    float thirdValue() const;

    // "50ms" at the bottom of the pad to "2000ms" at the top.
    static juce::String timeText (float positionY);
    // Exponent of the decay curve for a horizontal position: 5 at the left, 1 (a straight line)
    // in the middle, 1 / 2.2 at the right.
    static float curveExponent (float positionX);
    // The spiral symbol for a view of the given size: two turns around the centre, filled by the
    // even-odd rule so that one turn of band shows.
    static juce::Path spiralSymbol (float width, float height);

    std::unique_ptr<ParameterSpan> thirdSpan;
    juce::RangedAudioParameter* thirdParameter = nullptr;
    Parameter* thirdSlot = nullptr; // not owned
    float sweep = -1.0f;
    bool pulsing = false;
    std::int32_t pulseCounter = 0;
    std::unique_ptr<juce::Label> timeLabel;
    std::unique_ptr<juce::Label> spareLabel;
    juce::Path symbolPath;
    float rowHeight = 0.0f;
    float boxWidth = 0.0f;
    float margin = 0.0f;

private:
    void setThird (float value);
};
