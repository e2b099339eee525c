/*
 * Draws a bend curve with its output dot and turns a left-button drag into new bend values. The
 * static functions do all the arithmetic, while paint reads the atomic bend and bipolar flag once
 * each. A press opens the undo transaction and the change gesture and records the press point and
 * the bend at that moment. Each drag writes that starting bend plus the whole displacement so far,
 * so repeated events do not add up, and the release closes the gesture. Hover changes only mark
 * the view for repaint.
 */
#include "controls/library/sequence/MPECurveView.h"

#include "controls/UIMetrics.h"

#include <cmath>

MPECurveView::MPECurveView()
{
    inactive = false;
    accentColour = juce::Colour (Palette::accent);
}

float MPECurveView::curve (float u, float bend) noexcept
{
    if (! std::isfinite (u))
        return 0.0f;
    const float c = std::isfinite (bend) ? juce::jlimit (-1.0f, 1.0f, bend) : 0.0f;
    u = juce::jlimit (-1.0f, 1.0f, u);
    // The endpoints return as they are, which covers both zero-by-zero limits.
    if (u == 0.0f || std::abs (u) == 1.0f)
        return u;
    // For 0 < |u| < 1 the denominator 1 + c (1 - 2|u|) is above 0 for every c in -1..1.
    return u * (1.0f - c) / (1.0f + c - 2.0f * c * std::abs (u));
}

float MPECurveView::inverse (float v, float bend) noexcept
{
    // Negating the bend inverts the curve: curve(0.25, -0.5) = 0.375 / 0.75 = 0.5, undoing the
    // example above.
    return curve (v, -bend);
}

juce::Path MPECurveView::curvePath (float bend, bool bipolar, float w, float h)
{
    // In bipolar mode the output -1..1 maps to h..0, with 0 at mid-height; in unipolar mode the
    // output 0..1 maps to h..0.
    const float s = bipolar ? 0.5f : 1.0f;
    juce::Path path;
    path.startNewSubPath (0.0f, h);
    // The samples cover g = 0 to 0.99, and the final lineTo adds g = 1, where both modes reach
    // output 1 at the top.
    for (int i = 0; i < 100; ++i)
    {
        const float g = static_cast<float> (i) / 100.0f;
        const float u = bipolar ? 2.0f * g - 1.0f : g;
        path.lineTo (w * g, (1.0f - curve (u, bend)) * s * h);
    }
    path.lineTo (w, 0.0f);
    return path;
}

juce::Point<float> MPECurveView::dotCentre (float v, float bend, bool bipolar, float w, float h) noexcept
{
    // The output is held to -1..1 when bipolar and 0..1 when not; a non-finite value becomes 0.
    v = std::isfinite (v) ? juce::jlimit (bipolar ? -1.0f : 0.0f, 1.0f, v) : 0.0f;
    const float x = inverse (v, bend);
    // In bipolar mode both axes map -1..1 onto 0..1, so an output of 0 sits at mid-height.
    return { (bipolar ? 0.5f * x + 0.5f : x) * w, (1.0f - (bipolar ? 0.5f * v + 0.5f : v)) * h };
}

float MPECurveView::bendAfterDrag (float bendAtPress, int px, int py, int x, int y, float w, float h) noexcept
{
    const float halfDiagonal = 0.5f * std::sqrt (w * w + h * h);
    // A view of no size leaves the bend unchanged.
    if (! (halfDiagonal > 0.0f))
        return bendAtPress;
    // Projects the move onto the down-right diagonal: in a 100 x 100 view, 30 right and 40 down
    // gives 49.5 / 70.7, adding 0.7.
    const float d = 0.7071f * static_cast<float> (x + y) - 0.7071f * static_cast<float> (px + py);
    return bendAtPress + d / halfDiagonal;
}

void MPECurveView::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float k = m.scaledStroke();
    const float bend = curveValue;
    const bool twoSided = bipolar;

    g.setColour (accentColour.withAlpha (static_cast<std::uint8_t> (128)));
    // The stroke is thicker while the pointer hovers.
    g.strokePath (
        curvePath (bend, twoSided, w, h),
        juce::PathStrokeType ((hover ? 2.2f : 1.8f) * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float d = 5.0f * k;
    const auto centre = dotCentre (shownValue, bend, twoSided, w, h);
    g.setColour (accentColour);
    g.fillEllipse (centre.x - 0.5f * d, centre.y - 0.5f * d, d, d);

    g.setColour (juce::Colour (Palette::white));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * k);
}

void MPECurveView::mouseDown (const juce::MouseEvent& event)
{
    // Right presses belong to the container, which opens the control editor.
    if (! event.mods.isLeftButtonDown())
        return;

    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    gesture.begin ({ curveStateParameter });
    dragging = true;

    const auto pos = event.getPosition();
    pressX = pos.x;
    pressY = pos.y;
    // The bend at the press is the base that every drag adds to.
    curveAtPress = curveStateParameter != nullptr ? HostParameterWrite::realValue (*curveStateParameter) : 0.0f;
}

void MPECurveView::mouseDrag (const juce::MouseEvent& event)
{
    // Drags after a press that was not a left press do nothing.
    if (! dragging || curveStateParameter == nullptr)
        return;
    const auto pos = event.getPosition();
    HostParameterWrite::setReal (*curveStateParameter,
                                 bendAfterDrag (curveAtPress, pressX, pressY, pos.x, pos.y,
                                                static_cast<float> (getWidth()), static_cast<float> (getHeight())));
}

void MPECurveView::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    gesture.end();
}

void MPECurveView::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    needsRepaint = true;
}

void MPECurveView::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    needsRepaint = true;
}
