/*
 * Draws and drives a momentary XY pad. A left press opens one edit over X, Y and the switch, sets
 * X and Y from the pointer and turns the switch on. The release turns the switch off and puts the
 * position back at (0, 0). paint layers the base pad, an optional pulsing wash and a circle that
 * grows while the switch is on. It then adds a time label from Y, a curve preview from X while the
 * switch is exactly 1, and a spiral symbol clipped to a sector. While pulsing, repaintIfDirty
 * repaints on every call and advances the counter that animates the wash.
 */
#include "controls/library/pads/QuarnelXYControlView.h"

#include "controls/SharedTypeface.h"
#include "controls/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
std::unique_ptr<juce::Label> makeLabel()
{
    auto label = std::make_unique<juce::Label>();
    label->setColour (juce::Label::textColourId, juce::Colour (Palette::white));
    return label;
}

juce::Font typefaceAt (float height)
{
    // Font heights stay within 0.1 .. 10000, so a view with no size still gets a usable font.
    return SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, height));
}
} // namespace

QuarnelXYControlView::QuarnelXYControlView() : timeLabel (makeLabel()), spareLabel (makeLabel())
{
    showHandle = false;
    addAndMakeVisible (*timeLabel);
    addAndMakeVisible (*spareLabel);
}

QuarnelXYControlView::~QuarnelXYControlView() = default;

float QuarnelXYControlView::thirdValue() const
{
    // Without a host parameter the switch reads as off.
    return thirdParameter != nullptr ? HostParameterWrite::realValue (*thirdParameter) : 0.0f;
}

void QuarnelXYControlView::setThird (float value)
{
    if (thirdParameter != nullptr)
        HostParameterWrite::setReal (*thirdParameter, value);
}

juce::String QuarnelXYControlView::timeText (float py)
{
    // Y proportion 0 .. 1 maps to 50 .. 2000 ms, with the fraction dropped: 0.5 gives "1025ms".
    return juce::String (static_cast<int> (py * 1950.0f + 50.0f)) + "ms";
}

float QuarnelXYControlView::curveExponent (float px)
{
    // px 0 .. 1 gives e = -4 .. 4. Above the middle the exponent falls towards 1 / 2.2 ≈ 0.45, and
    // below it rises towards 5. At px = 0.5 it is 1.
    const float e = (2.0f * px - 1.0f) * 4.0f;
    return e > 0.0f ? 1.0f / (0.3f * e + 1.0f) : 1.0f - e;
}

juce::Path QuarnelXYControlView::spiralSymbol (float width, float height)
{
    // In a 100 x 100 box around (50, 50): from radius 29.73 at the top, clockwise, one turn out to
    // 37.92 and a second out to 46.1, back at the top, then closed. Each quarter-turn of 15 degree
    // steps is a cubic with the spiral's own tangents at its ends: 48 segments in all.
    constexpr int segments = 48;
    constexpr double turns = 2.0, r0 = 29.73, r1 = 46.1;
    const double total = turns * juce::MathConstants<double>::twoPi;
    const double step = total / segments;
    // Radius grows by (46.1 - 29.73) / 4π ≈ 1.30 per radian, 8.19 per turn, which gives 37.92
    // after one turn.
    const double growth = (r1 - r0) / total;

    auto point = [&] (double t)
    {
        const double r = r0 + growth * t;
        // t = 0 is straight up; rising t moves right first, which is clockwise on screen.
        return juce::Point<double> (50.0 + r * std::sin (t), 50.0 - r * std::cos (t));
    };
    auto tangent = [&] (double t)
    {
        const double r = r0 + growth * t;
        // The derivative of point with respect to t, used to aim each cubic's control points.
        return juce::Point<double> (growth * std::sin (t) + r * std::cos (t),
                                    -growth * std::cos (t) + r * std::sin (t));
    };

    juce::Path path;
    path.setUsingNonZeroWinding (false);
    const auto start = point (0.0);
    path.startNewSubPath (start.toFloat());
    for (int k = 0; k < segments; ++k)
    {
        const double t0 = k * step, t1 = (k + 1) * step;
        const auto p0 = point (t0), p1 = point (t1);
        // Control points a third of the step along the tangents at each end, so consecutive cubics
        // meet with matching direction.
        const auto c0 = p0 + tangent (t0) * (step / 3.0);
        const auto c1 = p1 - tangent (t1) * (step / 3.0);
        path.cubicTo (c0.toFloat(), c1.toFloat(), p1.toFloat());
    }
    path.closeSubPath();

    // Scaled so the 100-unit box fills the height and centred across: w = 300, h = 200 gives scale
    // 2 and a shift of 50.
    path.applyTransform (juce::AffineTransform::scale (height / 100.0f).translated ((width - height) / 2.0f, 0.0f));
    return path;
}

bool QuarnelXYControlView::repaintIfDirty()
{
    // While pulsing it repaints on every call, even with nothing changed, so the wash keeps
    // moving.
    if (! dirty.load() && ! pulsing)
        return false;
    repaint();
    ++pulseCounter;
    dirty.store (false);
    return true;
}

void QuarnelXYControlView::resized()
{
    symbolPath.clear();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Rows are 10% of the height, the preview box 16% of the width, the margin 1.5% of the width.
    // The time label lies one row above the spare label in the bottom-left corner, each two boxes
    // wide.
    rowHeight = 0.1f * h;
    boxWidth = 0.16f * w;
    margin = 0.015f * w;
    timeLabel->setBounds (0, static_cast<int> (h - 2.0f * rowHeight - margin), static_cast<int> (2.0f * boxWidth),
                          static_cast<int> (rowHeight));
    spareLabel->setBounds (0, static_cast<int> (h - rowHeight - margin), static_cast<int> (2.0f * boxWidth),
                           static_cast<int> (rowHeight));
    timeLabel->setFont (typefaceAt (0.7f * rowHeight));
    spareLabel->setFont (typefaceAt (0.8f * rowHeight));
}

void QuarnelXYControlView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    beginEdit ({ hostParameters[xAxis], hostParameters[yAxis], thirdParameter });
    dragging = true;
    // The position is applied before the switch turns on.
    applyPosition (event.position);
    setThird (1.0f);
}

void QuarnelXYControlView::mouseUp (const juce::MouseEvent&)
{
    // Only the release of a press that began on the pad lets the switch go: a right click must not
    // change it.
    if (dragging)
    {
        setThird (0.0f);
        positionX.store (0.0f);
        positionY.store (0.0f);
        repaint();
    }
    dragging = false;
    // Reached for every release, right-button ones included.
    endEdit();
}

void QuarnelXYControlView::paint (juce::Graphics& g)
{
    XYControlView::paint (g);

    const float m = UIMetrics::forComponent (this).scaledStroke();
    const int wi = getWidth(), hi = getHeight();
    const float w = static_cast<float> (wi), h = static_cast<float> (hi);
    const float v = thirdValue();

    if (pulsing)
        g.fillAll (juce::Colours::white.withAlpha (
            std::clamp (0.2f * (std::cos (0.4f * static_cast<float> (pulseCounter)) + 1.0f) + 0.2f, 0.0f, 1.0f)));

    // Any non-zero switch value enlarges the circle slightly: for h = 360 the diameter is 100 off
    // and about 105.9 on.
    const float d = v == 0.0f ? h / 3.6f : h / 3.4f;
    g.setColour (inactive ? juce::Colours::white.withAlpha (0.4f) : juce::Colours::white);
    g.drawEllipse (juce::Rectangle<float> (d, d).withCentre ({ w / 2.0f, h / 2.0f }), 0.1f * d);

    // The time text shows only while the switch is not 0.
    timeLabel->setText (v != 0.0f ? timeText (positionY.load()) : juce::String(), juce::dontSendNotification);

    juce::Path curve;
    // Box and curve appear only when the switch is exactly 1. The curve runs from the box's
    // top-left to its bottom-right corner as y grows by s^p. At p = 1 it is the diagonal; larger p
    // keeps it near the top longer.
    if (v == 1.0f)
    {
        curve.startNewSubPath (margin, h - margin);
        curve.lineTo (margin + boxWidth, h - margin);
        curve.lineTo (margin + boxWidth, h - rowHeight - margin);
        curve.lineTo (margin, h - rowHeight - margin);
        curve.closeSubPath();

        const float p = curveExponent (positionX.load());
        for (int k = 0; k <= 40; ++k)
        {
            const float s = static_cast<float> (k) / 40.0f;
            const juce::Point<float> at (margin + boxWidth * s, h - rowHeight + rowHeight * std::pow (s, p) - margin);
            // The first point opens its own subpath, so the curve is not joined to the box
            // outline.
            if (k == 0)
                curve.startNewSubPath (at);
            else
                curve.lineTo (at);
        }
    }
    g.setColour (juce::Colours::white);
    g.strokePath (curve, juce::PathStrokeType (1.5f * m, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The symbol shows through a sector of the view (the whole view at the full turn it is drawn with).
    const float cx = static_cast<float> (wi / 2), cy = static_cast<float> (hi / 2);
    juce::Path sector;
    sector.startNewSubPath (cx, cy);
    // The sector starts at the top and covers sweep whole turns of the ellipse. The clip is
    // applied after everything else, so only the symbol is limited.
    sector.addCentredArc (cx, cy, static_cast<float> (wi / 2), static_cast<float> (hi / 2), 0.0f, 0.0f,
                          sweep * juce::MathConstants<float>::twoPi, false);
    sector.closeSubPath();
    g.reduceClipRegion (sector);

    // Rebuilt only after resized has cleared it.
    if (symbolPath.isEmpty())
        symbolPath = spiralSymbol (w, h);
    g.setColour (inactive ? accentColour.withAlpha (0.4f) : accentColour);
    g.fillPath (symbolPath);
}
