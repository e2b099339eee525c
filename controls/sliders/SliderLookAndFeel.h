#pragma once

#include "controls/CommonLookAndFeel.h"

#include <string>
#include <vector>

// The look of the slider and knob controls: a linear slider is a gradient-filled track below the
// thumb inside a white frame, with its value text next to the thumb; a rotary slider is a ring
// with a small pointer ring, turned with the value, around its value text (or a waveform
// preview). An optional live marker shows a value the audio thread publishes.
//
// The drawn shapes are cached and rebuilt only when the value or the slider's bounds change.
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    SliderLookAndFeel() = default;
    ~SliderLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    // The text shown for the slider's value: `overrideText` when set; else the label at the value's
    // integer part when there are labels and one exists there; else the parameter's text.
    std::string valueText (const juce::Slider& slider) const;

    // Forgets the cached shapes; the next paint rebuilds them.
    void clearCache();

    juce::String overrideText;
    std::vector<std::string> labels;
    bool waveform = false;
    std::string waveformSpec;
    float cachedValue = 0.0f;
    bool liveFlag = false;
    float liveValue = 0.0f; // proportion 0..1 of the range
    int cachedX = 0, cachedY = 0, cachedWidth = 0, cachedHeight = 0;
    juce::Path shapePath;
    juce::Path previewPath;
    juce::Path livePath;

private:
    void updateCache (float value, int x, int y, int width, int height);
};
