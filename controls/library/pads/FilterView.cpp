/*
 * Draws one biquad's magnitude response as a filled area and maps pad drags onto cutoff and
 * resonance. The response path, and the path for the kernel's live display values when shown, are
 * cached. repaintIfDirty or resized clears them, and paint rebuilds both when one it needs is
 * empty. rebuild also rewrites the readout with the clamped values. setParameterFromProportion
 * turns a pad proportion into a cutoff on the note scale for the X parameter and a linear value
 * for any other.
 */
#include "controls/library/pads/FilterView.h"

#include "controls/UIMetrics.h"
#include "controls/filter/FilterResponse.h"
#include "core/dsp/BiquadFilter.h"
#include "core/params/ParameterMappings.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace
{
// The response is drawn as a 44.1 kHz filter whatever the processor runs at.
constexpr float drawingSampleRate = 44100.0f;
} // namespace

FilterView::FilterView() : readout (std::make_unique<juce::Label>())
{
    keepPositionOnRelease = true;
    readout->setJustificationType (juce::Justification::centredLeft);
    readout->setColour (juce::Label::textColourId, juce::Colour (Palette::white));
    addAndMakeVisible (*readout);
}

FilterView::~FilterView() = default;

juce::String FilterView::readoutText (float frequency, float resonance)
{
    // Formats "F: 1000Hz / Q: -3.00dB" for (1000, -3); snprintf cuts any longer text to fit the
    // buffer.
    char text[96];
    std::snprintf (text, sizeof (text), "F: %.0fHz / Q: %.2fdB", static_cast<double> (frequency),
                   static_cast<double> (resonance));
    return juce::String (text);
}

void FilterView::setParameterFromProportion (float proportion, juce::RangedAudioParameter* target,
                                             const ParameterSpan* span)
{
    if (target == nullptr || span == nullptr)
        return;
    // The target is told apart by comparing it with the X axis host parameter.
    const float value = target == hostParameters[xAxis]
                            ? FilterResponse::cutoffForProportion (proportion, span->min, span->max)
                            : FilterResponse::linearForProportion (proportion, span->min, span->max);
    HostParameterWrite::setReal (*target, value);
}

juce::Path FilterView::responseFor (float f, float g, float width, float height) const
{
    const float topFrequency = FilterResponse::maximumFrequency;
    // Cutoff and resonance are held to what the axes show before the coefficients are computed.
    const float fc = std::clamp (f, minimumFrequency, topFrequency);
    const float gc = std::clamp (g, -decibelRange, decibelRange);

    BiquadCoefficients c;
    c.sampleRate = drawingSampleRate;
    BiquadFilter::computeCoefficients (c, fc, gc, 0.0f, filterType);

    // A column the filter silences completely (-infinity dB) is drawn far below the bottom edge,
    // where the view clips it like any other level below the axis.
    const double floorDb = -10.0 * static_cast<double> (decibelRange);
    const double octaveSpan = static_cast<double> (octaves);

    juce::Path path;
    path.startNewSubPath (0.0f, height);
    const int columns = static_cast<int> (width);
    for (int i = 0; i < columns; ++i)
    {
        // Columns are spaced evenly in octaves, starting at minimumFrequency: fi = 12 × 2^(11 × i
        // / width). For width 440, column 220 lies at 12 × 2^5.5 ≈ 543 Hz. Higher values are held
        // at the top frequency.
        const double fi = std::clamp (static_cast<double> (minimumFrequency) * std::exp2 (octaveSpan * i / width),
                                      static_cast<double> (minimumFrequency), static_cast<double> (topFrequency));
        const double w = juce::MathConstants<double>::twoPi * fi / static_cast<double> (drawingSampleRate);
        // The magnitude at angle w follows from multiplying numerator and denominator by z²:
        // |b0·z² + b1·z + b2| / |z² + a1·z + a2|, with a leading denominator coefficient of 1.
        const std::complex<double> z1 = std::polar (1.0, w), z2 = std::polar (1.0, 2.0 * w);
        const double m =
            std::abs (static_cast<double> (c.b0) * z2 + static_cast<double> (c.b1) * z1 + static_cast<double> (c.b2))
            / std::abs (z2 + static_cast<double> (c.a1) * z1 + static_cast<double> (c.a2));
        // The level uses the magnitude raised to magnitudeExponent and is capped at the top of the
        // axis.
        double dB = std::min (20.0 * std::log10 (std::pow (m, magnitudeExponent)), static_cast<double> (decibelRange));
        if (! (dB >= floorDb)) // below the floor, -infinity or not a number
            dB = floorDb;
        // -range .. +range maps to height .. 0, with 0 dB at mid-height. For h = 200 and range 24:
        // 0 dB gives y = 100, 24 dB gives 0, and the -240 floor gives 1100, far below the view.
        const double y = height - height / (2.0 * decibelRange) * (decibelRange + dB);
        path.lineTo (static_cast<float> (i), static_cast<float> (y));
    }
    // Except for the low-pass type, the outline steps to 0 dB at the right edge before dropping to
    // the bottom to close the area.
    if (filterType != BiquadFilter::lowPass)
        path.lineTo (width, height / 2.0f);
    path.lineTo (width, height);
    path.closeSubPath();
    return path;
}

void FilterView::rebuild()
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float f = valueOf (xAxis), g = valueOf (yAxis);
    readout->setText (readoutText (std::clamp (f, minimumFrequency, FilterResponse::maximumFrequency),
                                   std::clamp (g, -decibelRange, decibelRange)),
                      juce::dontSendNotification);
    responsePath = responseFor (f, g, w, h);
    if (showsDisplayValues())
        displayPath = responseFor (noteToFrequency (displayShown[xAxis]), displayShown[yAxis], w, h);
}

bool FilterView::repaintIfDirty()
{
    // New display values count as a change like any parameter write.
    if (takeNewDisplayValues (displaySources, displayShown))
        dirty.store (true);

    // exchange clears the flag as it reads it, so each change causes one repaint.
    if (! dirty.exchange (false))
        return false;
    responsePath.clear();
    displayPath.clear();
    repaint();
    return true;
}

void FilterView::resized()
{
    // Clearing responsePath alone is enough: paint then rebuilds both paths for the new size.
    responsePath.clear();
    const auto font = UIMetrics::forComponent (this).getSharedFont();
    const float h = font.getHeight();
    readout->setFont (font.withHeight (0.8f * h));
    // The readout uses 80% of the shared font height and sits a third of a line from the top.
    readout->setBounds (0, static_cast<int> (h / 3.0f), getWidth(), static_cast<int> (h));
}

void FilterView::paint (juce::Graphics& g)
{
    // Rebuilt when either path it needs is missing.
    if (responsePath.isEmpty() || (showsDisplayValues() && displayPath.isEmpty()))
        rebuild();

    const float m = UIMetrics::forComponent (this).scaledStroke();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const juce::PathStrokeType stroke (m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const bool showDisplay = showsDisplayValues();

    FilterResponse::drawResponse (g, responsePath, displayPath, showDisplay, ! inactive, accentColour, h, stroke);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * m);
}
