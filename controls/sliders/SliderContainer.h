#pragma once

#include "controls/DisplaySource.h"
#include "controls/UIContainer.h"
#include "controls/sliders/SliderAttachment.h"
#include "controls/sliders/SliderLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

class KernelDisplay;

// A slider that ignores presses of the right button: a right click opens the control editor
// through the container and must not move the slider.
class CustomSlider : public juce::Slider
{
public:
    CustomSlider() = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    bool ignoringPress = false;
};

// A control for one continuous parameter: a vertical (or horizontal) slider in the slider look,
// kept in step with its host parameter by a slider attachment, which also opens one undo
// transaction and one host change gesture per drag (ended when the control goes mid-drag).
class SliderContainer : public UIContainer
{
public:
    SliderContainer (Parameter* slot, std::string title, std::vector<std::string> labels);

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    SliderLookAndFeel look;
    std::unique_ptr<CustomSlider> slider;
    // Destroyed before the slider it controls.
    std::unique_ptr<SliderAttachment> attachment;
    bool narrowTrack = false;
    const KernelDisplay* display = nullptr; // the state's processor; not owned
    DisplaySource liveValueSource;
    const bool* liveFlagSource = nullptr;
    float lastLiveValue = 0.0f;

private:
    // The kernel's display entries for the parameter's index (null when it publishes none).
    void findLiveSources();
};

// The same control with a rotary knob.
class KnobContainer : public SliderContainer
{
public:
    KnobContainer (Parameter* slot, std::string title, std::vector<std::string> labels);
    ~KnobContainer() override = default;
};

// A knob whose centre shows a waveform or curve preview instead of its value text.
class WaveformKnobContainer : public KnobContainer
{
public:
    WaveformKnobContainer (Parameter* slot, std::string title, std::string spec);
};
