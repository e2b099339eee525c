/*
 * Draws the compressor's transfer curve and turns mouse drags into threshold and ratio changes.
 * refresh copies the five published values into shown, which paint passes to TransferCurve for the
 * curve and the level shading. A press records the mouse position and both parameters' normalised
 * values. Each drag maps the offset from that press through TransferCurve::dragTo and writes both
 * parameters, and release ends the host gesture the press began. state, sources and the two
 * parameters are set from outside.
 */
#include "controls/curve/CompressorWindow.h"

#include "controls/UIMetrics.h"

namespace
{
// A null parameter yields the fallback; mouseDown passes 0 for the threshold and 1 for the ratio.
float normalisedNow (const juce::RangedAudioParameter* p, float fallback)
{
    return p != nullptr ? p->convertTo0to1 (HostParameterWrite::realValue (*p)) : fallback;
}

void writeNormalised (juce::RangedAudioParameter* p, float normalised)
{
    if (p != nullptr)
        HostParameterWrite::setReal (*p, p->convertFrom0to1 (normalised));
}
} // namespace

bool CompressorWindow::refresh()
{
    // Fewer than five published values means there is no kernel data; shown keeps its old values
    // and nothing repaints.
    if (sources.count < 5)
        return false;

    // The field pointers follow the kernel's publishing order, so index i of sources lands in the
    // matching field.
    float* fields[5] = { &shown.threshold, &shown.inverseRatio, &shown.knee, &shown.level, &shown.makeUp };
    bool changed = false;
    for (int i = 0; i < 5; ++i)
    {
        const float v = sources.read (i);
        if (! (*fields[i] == v))
        {
            *fields[i] = v;
            changed = true;
        }
    }
    if (changed)
        repaint();
    return changed;
}

void CompressorWindow::mouseDown (const juce::MouseEvent& event)
{
    // Right presses belong to the container, which opens the control editor.
    if (event.mods.isRightButtonDown())
        return;

    // Each press opens its own undo transaction, so a whole drag undoes as one step.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    gesture.begin ({ thresholdParameter, ratioParameter });
    dragging = true;

    const auto pos = event.getPosition();
    // The drag is measured from this snapshot, so each drag event recomputes from the press values
    // rather than adding step by step.
    dragStart = { pos.x, pos.y, normalisedNow (thresholdParameter, 0.0f), normalisedNow (ratioParameter, 1.0f) };
}

void CompressorWindow::mouseDrag (const juce::MouseEvent& event)
{
    // Only a left press sets dragging; right-button drags belong to the container.
    if (! dragging || event.mods.isRightButtonDown())
        return;

    const auto pos = event.getPosition();
    // dragTo already clamps both results to 0..1, so values stay at the ends even when the mouse
    // leaves the view.
    const auto n = TransferCurve::dragTo (dragStart, pos.x, pos.y, getWidth(), getHeight());
    writeNormalised (thresholdParameter, n.threshold);
    writeNormalised (ratioParameter, n.ratio);
}

void CompressorWindow::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    gesture.end();
}

void CompressorWindow::paint (juce::Graphics& g)
{
    const auto& metrics = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Line widths and dash lengths are multiples of the metric's stroke width m.
    const float m = metrics.scaledStroke();
    const auto thin = juce::PathStrokeType (0.5f * m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // The dashed 1:1 line.
    g.setColour (juce::Colours::white);
    juce::Path diagonal;
    // From bottom-left to top-right: the points where output equals input on the -60..0 dB square.
    diagonal.startNewSubPath (0.0f, h);
    diagonal.lineTo (w, 0.0f);
    juce::Path dashed;
    const float dashes[] = { 5.0f * m, 5.0f * m };
    thin.createDashedStroke (dashed, diagonal, dashes, 2, juce::AffineTransform(), 1.0f);
    g.strokePath (dashed, thin);

    // The curve.
    auto path = TransferCurve::curve (shown, w, h);
    g.setColour (accentColour);
    g.strokePath (path, juce::PathStrokeType (m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The area under it, shaded up to the current level.
    path.lineTo (w, h);
    // Closing the curve down to the bottom edge turns it into the area under the curve, used below
    // as a clip.
    path.lineTo (0.0f, h);
    path.closeSubPath();

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * m);

    const float lv = TransferCurve::levelFraction (shown.level);
    // Levels that would shade less than 1% of the width are skipped.
    if (lv > 0.01f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Clipping to the closed path keeps the level band under the curve.
        g.reduceClipRegion (path);
        g.setColour (accentColour.withAlpha (0.2f));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w * lv, h));
    }

    g.setColour (juce::Colours::white);
    // Drawn again after the shading so the border stays on top of it.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * m);
}
