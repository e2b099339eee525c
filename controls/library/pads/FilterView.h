#pragma once

#include "controls/library/pads/XYControlView.h"

#include <cstdint>
#include <memory>

// An XY pad that shows the magnitude response of one biquad filter instead of a point: dragging
// anywhere sets the cutoff across (on the note scale over the cutoff's own range) and the
// resonance up, and a one-line readout shows both. A release leaves both where the drag put them.
class FilterView : public XYControlView
{
public:
    FilterView();
    ~FilterView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool repaintIfDirty() override;
    void setParameterFromProportion (float proportion, juce::RangedAudioParameter* target,
                                     const ParameterSpan* span) override;

    // The area under the response for cutoff f (Hz) and resonance g (dB), both limited to what the
    // axes show, for a view of the given size.
    juce::Path responseFor (float f, float g, float width, float height) const;
    // "F: 1000Hz / Q: -3.00dB".
    static juce::String readoutText (float frequency, float resonance);

    std::int32_t filterType = 0; // low-pass
    std::int32_t magnitudeExponent = 1;
    float minimumFrequency = 12.0f;
    std::uint64_t octaves = 11;
    float decibelRange = 24.0f;
    std::unique_ptr<juce::Label> readout;
    juce::Path responsePath; // empty: rebuilt at the next paint
    juce::Path displayPath;

private:
    bool showsDisplayValues() const { return ! inactive && ! displaySources[xAxis].isEmpty(); }
    void rebuild();
};
