/*
 * Draws slider and knob controls from cached paths. updateCache drops the paths whenever the
 * slider value or the bounds change, and each draw rebuilds only the paths that are empty. An
 * owner that changes the live flag, live value or inactive state must therefore call clearCache.
 * The linear draw fills the value part, overlays a live marker and writes text beside the thumb.
 * The rotary draw strokes a rotated ring and dot, a live arc, and either the value text or a
 * waveform preview.
 */
#include "controls/sliders/SliderLookAndFeel.h"

#include "controls/UIMetrics.h"
#include "controls/sliders/SliderGeometry.h"
#include "controls/sliders/WaveformPreview.h"
#include "core/params/ParameterTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Colour halved (juce::Colour c)
{
    // Halves each colour channel and keeps the alpha, e.g. (200, 100, 50) becomes (100, 50, 25).
    return juce::Colour (static_cast<juce::uint8> (c.getRed() / 2), static_cast<juce::uint8> (c.getGreen() / 2),
                         static_cast<juce::uint8> (c.getBlue() / 2), c.getAlpha());
}

const juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::mitered;
const juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::butt;
} // namespace

void SliderLookAndFeel::clearCache()
{
    shapePath.clear();
    previewPath.clear();
    livePath.clear();
}

void SliderLookAndFeel::updateCache (float value, int x, int y, int width, int height)
{
    // Exact comparison: any change at all in value or bounds rebuilds every path at the next draw.
    if (value != cachedValue || x != cachedX || y != cachedY || width != cachedWidth || height != cachedHeight)
    {
        cachedValue = value;
        cachedX = x;
        cachedY = y;
        cachedWidth = width;
        cachedHeight = height;
        clearCache();
    }
}

std::string SliderLookAndFeel::valueText (const juce::Slider& slider) const
{
    if (overrideText.isNotEmpty())
        return overrideText.toStdString();

    const double value = slider.getValue();
    // The value is truncated to index the labels, so 2.7 shows labels[2]. A negative value or one
    // past the end falls through to the parameter's text.
    if (! labels.empty() && value >= 0.0 && value < static_cast<double> (labels.size()))
        return labels[static_cast<std::size_t> (value)];

    if (parameter != nullptr)
        return parameter->getText (static_cast<float> (value));
    return juce::String (value, 2).toStdString();
}

juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // The slider takes its whole local bounds, since the value text is drawn inside the track.
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto& m = UIMetrics::forComponent (&slider);
    const bool vertical = style != juce::Slider::LinearHorizontal;
    const float fx = static_cast<float> (x), fy = static_cast<float> (y);
    const float fw = static_cast<float> (width), fh = static_cast<float> (height);
    // The live marker shows only for an active control whose live flag is set.
    const bool showLive = ! inactive && liveFlag;

    updateCache (static_cast<float> (slider.getValue()), x, y, width, height);
    if (shapePath.isEmpty())
    {
        // The vertical fill runs from the thumb down to the track's bottom edge, fy + fh.
        if (vertical)
            shapePath.addRectangle (fx, sliderPos, fw, fh - (sliderPos - fy));
        else
            shapePath.addRectangle (fx, fy, sliderPos, fh);

        if (showLive)
        {
            livePath.clear();
            // A strip 10% of the width, centred, running from the thumb to (1 - liveValue) * fh.
            // Example: liveValue 0.25 in a 200-pixel track ends at 150.
            if (vertical)
                livePath.addRectangle (fx + 0.45f * fw, sliderPos, 0.1f * fw, (1.0f - liveValue) * fh - sliderPos);
            else
                livePath.addRectangle (sliderPos, fy + 0.45f * fh, liveValue * fw - sliderPos, 0.1f * fh);
        }
    }

    // Gradient start in integer pixels (height 101 starts at 50). Active fills fade from opaque to
    // alpha 0x99 at the bottom; inactive fills fade from 0x66 to 0x1a.
    const float gradientTop = static_cast<float> (height / 2);
    if (inactive)
        g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (static_cast<juce::uint8> (0x66)), 0.0f,
                                                 gradientTop, accentColour.withAlpha (static_cast<juce::uint8> (0x1a)),
                                                 0.0f, fh, false));
    else
        g.setGradientFill (juce::ColourGradient (accentColour, 0.0f, gradientTop,
                                                 accentColour.withAlpha (static_cast<juce::uint8> (0x99)), 0.0f, fh,
                                                 false));
    g.fillPath (shapePath);

    if (showLive)
    {
        g.setColour (halved (accentColour));
        g.fillPath (livePath);
    }

    g.setColour (juce::Colour (Palette::white));
    g.drawRect (juce::Rectangle<float> (fx, fy, fw, fh), m.halfScaledStroke());

    const float shared = m.getSharedFont().getHeight();
    // Capped by the shared font and 45% of the width, and kept positive even for a zero-width
    // slider.
    const float fontHeight = juce::jlimit (0.1f, 10000.0f, std::min (shared, 0.45f * fw));
    g.setFont (m.getSharedFont().withHeight (fontHeight));
    const auto box = vertical ? SliderGeometry::verticalTextBox (sliderPos, fontHeight, shared, width)
                              : SliderGeometry::horizontalTextBox (sliderPos, fontHeight, shared, y, height);
    g.drawFittedText (juce::String (valueText (slider)), box, juce::Justification::centred, 2, 0.0f);
}

void SliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto& m = UIMetrics::forComponent (&slider);
    const float fw = static_cast<float> (width), fh = static_cast<float> (height);
    const float cx = static_cast<float> (x) + 0.5f * fw;
    const float cy = static_cast<float> (y) + 0.5f * fh;
    // Integer halves, as in knobRingRadius, but without the padding; the live arc uses this outer
    // radius.
    const float r = static_cast<float> (std::min (height / 2, width / 2));
    const float sweep = rotaryEndAngle - rotaryStartAngle;
    const float angle = rotaryStartAngle + sliderPos * sweep;
    const bool showLive = ! inactive && liveFlag;

    updateCache (static_cast<float> (slider.getValue()), x, y, width, height);
    if (shapePath.isEmpty())
    {
        const float ring = SliderGeometry::knobRingRadius (width, height, m.scaledMetric (m.padding));
        // The arc leaves a gap of 0.2 pi at the bottom, where the dot sits. Rotating by angle - pi
        // turns the gap and dot toward the thumb's angle.
        shapePath.addCentredArc (cx, cy, ring, ring, 0.0f, -0.9f * pi, 0.9f * pi, true);
        const float g2 = 0.18f * ring;
        shapePath.addEllipse (cx - g2 / 2.0f, cy + ring - 2.0f * g2, g2, g2);
        shapePath.applyTransform (juce::AffineTransform::rotation (angle - pi, cx, cy));

        if (showLive)
        {
            const float liveRadius = r - 0.4f * m.scaledMargin();
            // The arc spans from 0 to sweep * d, ordered by min and max so that start is below
            // end. After rotation it runs from the thumb toward the live position, behind or
            // ahead.
            const float d = liveValue - sliderPos;
            livePath.clear();
            livePath.addCentredArc (cx, cy, liveRadius, liveRadius, 0.0f, sweep * std::min (0.0f, d),
                                    sweep * std::max (0.0f, d), true);
            livePath.applyTransform (juce::AffineTransform::rotation (angle, cx, cy));
        }
    }

    if (showLive)
    {
        g.setColour (halved (accentColour));
        g.strokePath (livePath, juce::PathStrokeType (1.6f * m.scaledMetric (m.padding), joints, ends));
    }

    g.setColour (inactive ? Palette::dimmed (accentColour) : accentColour);
    g.strokePath (shapePath, juce::PathStrokeType (m.scaledStroke(), joints, ends));

    g.setColour (juce::Colour (Palette::white));
    // Capped by the shared font and 40% of the height.
    const float fontHeight = juce::jlimit (0.1f, 10000.0f, std::min (m.getSharedFont().getHeight(), 0.4f * fh));

    if (waveform)
    {
        // Built only when empty, so it is rebuilt after updateCache sees a new value or size.
        if (previewPath.isEmpty())
            previewPath = waveformPreview (waveformSpec, static_cast<float> (slider.getValue()), static_cast<float> (x),
                                           static_cast<float> (y), fw, fh);
        g.strokePath (previewPath, juce::PathStrokeType (2.0f * m.scaledStroke(), joints, ends));
        // A waveform knob draws no value text.
        return;
    }

    g.setFont (m.getSharedFont().withHeight (fontHeight));
    // The text box is half the width and one font height tall, centred vertically on the knob's
    // centre.
    g.drawFittedText (juce::String (valueText (slider)),
                      juce::Rectangle<int> (static_cast<int> (0.25f * fw), static_cast<int> (cy - 0.5f * fontHeight),
                                            static_cast<int> (0.5f * fw), static_cast<int> (fontHeight)),
                      juce::Justification::centred, 2, 0.0f);
}
