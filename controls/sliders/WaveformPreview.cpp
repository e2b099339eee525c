/*
 * Draws the small curve a waveform knob shows. waveformPreview picks one of three builders by the
 * spec. Each builder samples its curve at 41 points and joins them with straight lines into one
 * sub-path. The cross-fade builder reads its list of shapes from the spec's later tokens and mixes
 * their sampled values by weight.
 */
#include "controls/sliders/WaveformPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

enum Shape
{
    cosShape = 0,
    sinShape,
    triShape,
    sawShape,
    sqrShape,
    numShapes
};

void addPoint (juce::Path& path, bool first, float px, float py)
{
    if (first)
        path.startNewSubPath (px, py);
    else
        path.lineTo (px, py);
}

juce::Path pulse (float v, float x, float y, float width, float height)
{
    juce::Path path;
    // u falls as v rises: v = 0 gives u = 10 and w = 0, while v = 100 gives u ≈ 1.67 and w ≈ 0.42.
    // The outer ends always land at e ∓ w = ∓0.5, which is width / 6 either side of centre. So a
    // larger v pulls each half towards its outer end and lengthens the flat top between j = -1 and
    // j = 0.
    const float u = 20.0f / ((v / 100.0f * 5.0f + 1.0f) * 2.0f);
    const float w = (1.0f - u * 2.0f / 20.0f) * 0.5f;
    const float centre = static_cast<float> (static_cast<int> (width) / 2);
    for (int j = -20; j <= 20; ++j)
    {
        const float c = static_cast<float> (j) / 40.0f;
        const float e = c * 2.0f * u / 20.0f;
        const float px = x + centre + width * (j < 0 ? e - w : e + w) * 0.5f * 2.0f / 3.0f;
        // Raised cosine: the curve sits at 0.6 of the height at the ends and at 0.35 at the peak
        // (c = 0).
        const float py = y + 0.6f * height - (std::cos (twoPi * c) + 1.0f) * height / 8.0f;
        addPoint (path, j == -20, px, py);
    }
    return path;
}

juce::Path saturation (float v, float x, float y, float width, float height)
{
    juce::Path path;
    // Drive m runs from 0.01 at v = 0, which is almost a straight line, to 5.01 at v = 100.
    // Dividing by tanh(m) keeps both ends at ±0.15 of the height whatever the drive.
    const float m = v / 100.0f * 0.5f * 10.0f + 0.01f;
    const float cx = static_cast<float> (static_cast<int> (width) / 2);
    const float cy = static_cast<float> (static_cast<int> (height) / 2);
    for (int j = -20; j <= 20; ++j)
    {
        const float s = static_cast<float> (j) / 20.0f;
        addPoint (path, j == -20, x + cx + width * s * 0.15f,
                  y + cy - std::tanh (s * m) / std::tanh (m) * height * 0.15f);
    }
    return path;
}

juce::Path crossFade (const std::string& spec, float p, float width, float height)
{
    juce::StringArray tokens;
    // Token 0 is the "waveform…" word itself, so shape names start at token 1; unknown names are
    // skipped.
    tokens.addTokens (juce::String (spec), "|", "\"");

    std::vector<int> shapes;
    bool dutyMode = false;
    if (tokens.size() <= 1)
        shapes = { sinShape, triShape, sawShape, sqrShape };
    else
        for (int t = 1; t < tokens.size(); ++t)
        {
            const auto& token = tokens[t];
            if (token == "cos")
                shapes.push_back (cosShape);
            else if (token == "sin")
                shapes.push_back (sinShape);
            else if (token == "tri")
                shapes.push_back (triShape);
            else if (token == "saw")
                shapes.push_back (sawShape);
            else if (token == "sqr")
                shapes.push_back (sqrShape);
            else if (token == "duty")
                dutyMode = true;
        }

    juce::Path path;
    // A spec with only unknown tokens, or only "duty", yields no shapes and so an empty path.
    if (shapes.empty())
        return path;

    const float n = static_cast<float> (shapes.size());
    float duty = 0.5f;
    if (dutyMode)
    {
        // With n = 4, l = 0.8. For p up to 0.8, p is stretched to 0..1 for the cross-fade and the
        // duty stays at a half. For p from 0.8 to 1, the last mix is held while the duty falls
        // from 0.5 to 0.15.
        const float l = n / (n + 1.0f);
        duty = 0.5f - (std::clamp (p, l, 1.0f) - l) / (1.0f - l) * 0.7f * 0.5f;
        p = std::clamp (p / l, 0.0f, 1.0f);
    }

    // A triangular cross-fade: shape k weighs 1 at p = k / (n - 1); a shape listed twice takes the
    // weight of its later place. A single shape weighs 1 throughout.
    std::array<float, numShapes> weight {};
    for (std::size_t k = 0; k < shapes.size(); ++k)
        weight[static_cast<std::size_t> (shapes[k])] =
            std::max (0.0f, 1.0f - std::abs (p * (n - 1.0f) - static_cast<float> (k)));

    // The amplitude is negative so that a larger value draws higher on screen; every shape but cos
    // starts on the midline at t = 0 and rises first.
    const float amplitude = -0.32f * height, mid = 0.5f * height;
    auto wrap = [] (float q) { return q - std::floor (q); };
    for (int i = 0; i <= 40; ++i)
    {
        const float t = static_cast<float> (i) / 40.0f;
        std::array<float, numShapes> value {};
        value[sinShape] = mid + 0.5f * amplitude * std::sin (twoPi * t);
        value[cosShape] = mid + 0.5f * amplitude * std::cos (twoPi * t);
        float q = wrap (t + 0.25f);
        q = std::min (q, 1.0f - q);
        value[triShape] = mid + 0.5f * amplitude * (4.0f * q - 1.0f);
        value[sawShape] = mid + 0.5f * amplitude * (2.0f * wrap (t + 0.5f) - 1.0f);
        value[sqrShape] = (i == 0 || i == 40) ? mid : mid + 0.5f * amplitude * (t > duty ? -1.0f : 1.0f);

        float py = 0.0f;
        for (std::size_t s = 0; s < numShapes; ++s)
            py += weight[s] * value[s];
        addPoint (path, i == 0, 0.34f * width + t * 0.32f * width, py);
    }
    return path;
}
} // namespace

juce::Path waveformPreview (const std::string& spec, float v, float x, float y, float width, float height)
{
    if (spec == "shape")
        return pulse (v, x, y, width, height);
    if (spec == "warmth")
        return saturation (v, x, y, width, height);
    if (spec.rfind ("waveform", 0) == 0)
        return crossFade (spec, v, width, height);
    return {};
}
