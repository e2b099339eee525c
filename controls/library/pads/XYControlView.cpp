/*
 * Implements the XY pad's behaviour around a 0..1 point held in two atomics. Parameter changes
 * from any thread move that point and raise a dirty flag, and the editor's timer turns the flag
 * into a repaint through repaintIfDirty. A left press opens an undo transaction and a change
 * gesture, then presses and drags map pixel positions to proportions and write both host
 * parameters. Release springs both back to their span minimum unless keepPositionOnRelease is set,
 * then ends the gesture. paint draws only from the stored point, so it never reads the parameters
 * itself.
 */
#include "controls/library/pads/XYControlView.h"

#include "controls/UIMetrics.h"

#include <algorithm>

XYControlView::XYControlView() = default;

XYControlView::~XYControlView() = default;

// Before attaching there is no host parameter, so the value falls back to the slot's default, or
// to the span's minimum when there is no slot either.
float XYControlView::valueOf (int axis) const
{
    const auto i = static_cast<std::size_t> (axis);
    if (auto* host = hostParameters[i])
        return HostParameterWrite::realValue (*host);
    return slots[i] != nullptr ? slots[i]->defaultValue : spans[i].min;
}

void XYControlView::parameterChanged (const juce::String& parameterID, float value)
{
    const auto id = parameterID.toStdString();
    if (id.empty())
        return;
    // X is checked first, so if both spans carry the same identifier only the X position moves.
    if (id == spans[xAxis].identifier)
        proportionOfValue (value, &positionX, &spans[xAxis]);
    else if (id == spans[yAxis].identifier)
        proportionOfValue (value, &positionY, &spans[yAxis]);
}

bool XYControlView::repaintIfDirty()
{
    // Reading and clearing the flag in one step means a change that arrives after this line marks
    // the view dirty again for the next tick instead of being lost.
    if (! dirty.exchange (false))
        return false;
    repaint();
    return true;
}

void XYControlView::setParameterFromProportion (float proportion, juce::RangedAudioParameter* target,
                                                const ParameterSpan* span)
{
    if (target == nullptr || span == nullptr)
        return;
    // Example: a span of 20..200 with proportion 0.25 writes 20 + 180 × 0.25 = 65; the proportion
    // is not clamped here.
    HostParameterWrite::setReal (*target, span->min + (span->max - span->min) * proportion);
}

void XYControlView::proportionOfValue (float value, std::atomic<float>* out, const ParameterSpan* span) const
{
    if (out == nullptr || span == nullptr)
        return;
    // Example: 65 in a span of 20..200 gives 45 / 180 = 0.25; values outside the span give
    // proportions outside 0..1.
    const float extent = span->max - span->min;
    // A span without extent has no proportion to speak of: its point stays at the start.
    out->store (extent != 0.0f ? (value - span->min) / extent : 0.0f);
}

void XYControlView::beginEdit (std::initializer_list<juce::RangedAudioParameter*> parameters)
{
    // A new transaction is opened before the gesture starts, so the writes of this press begin an
    // undo step of their own.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    gesture.begin (parameters);
}

void XYControlView::applyPosition (juce::Point<float> position)
{
    // Positions only count between a left press and its release, so right-button drags and stray
    // moves change nothing.
    if (! dragging)
        return;
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // A view of zero size would divide by zero below.
    if (w <= 0.0f || h <= 0.0f)
        return;
    positionX.store (std::clamp (position.x / w, 0.0f, 1.0f));
    // Screen y grows downwards and the point grows upwards: with h = 200, y = 50 gives 1 − 0.25 =
    // 0.75.
    positionY.store (std::clamp (1.0f - position.y / h, 0.0f, 1.0f));
    // The parameters are written from the clamped values just stored, so the point and the host
    // always agree.
    setParameterFromProportion (positionX.load(), hostParameters[xAxis], &spans[xAxis]);
    setParameterFromProportion (positionY.load(), hostParameters[yAxis], &spans[yAxis]);
    repaint();
}

void XYControlView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    // The gesture begins before dragging is set, so the first write of this press already falls
    // inside it.
    beginEdit ({ hostParameters[xAxis], hostParameters[yAxis] });
    dragging = true;
    applyPosition (event.position);
}

void XYControlView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    applyPosition (event.position);
}

void XYControlView::mouseUp (const juce::MouseEvent&)
{
    // Only a press that began on the pad springs back: a right click hands the parameters to the
    // control editor and must leave their values alone.
    if (dragging && ! keepPositionOnRelease)
    {
        // Proportion 0 puts each parameter back at its span minimum.
        positionX.store (0.0f);
        positionY.store (0.0f);
        setParameterFromProportion (0.0f, hostParameters[xAxis], &spans[xAxis]);
        setParameterFromProportion (0.0f, hostParameters[yAxis], &spans[yAxis]);
        repaint();
    }
    dragging = false;
    endEdit();
}

void XYControlView::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    dirty.store (true);
}

void XYControlView::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    dirty.store (true);
}

juce::Point<float> XYControlView::handleCentre (float width, float height, float px, float py, float handleSize)
{
    // Example: width 100, px 1, handle size 12 gives x = min(max(100, 6), 94) = 94, and py 1 gives
    // y = max(0, 6) = 6.
    const float r = handleSize / 2.0f;
    return { std::min (std::max (width * px, r), width - r),
             std::min (std::max ((1.0f - py) * height, r), height - r) };
}

void XYControlView::paint (juce::Graphics& g)
{
    // Stroke widths and the handle size scale with the UI through m.
    const float m = UIMetrics::forComponent (this).scaledStroke();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float px = positionX.load(), py = positionY.load();

    // With showOnlyWhileDragging set, the tint and handle appear only during a press; the frame
    // below is drawn either way.
    if (! showOnlyWhileDragging || dragging)
    {
        if (fillBackground)
        {
            // Two washes are layered: accent alpha grows with x and white alpha with y, each up to
            // 0.7, so px = 0.5 gives accent alpha 0.35.
            g.fillAll (accentColour.withAlpha (std::clamp (0.7f * px, 0.0f, 1.0f)));
            g.fillAll (juce::Colours::white.withAlpha (std::clamp (0.7f * py, 0.0f, 1.0f)));
        }
        if (showHandle)
        {
            // The handle grows from 12 to 14 stroke units while hovered.
            const float size = m * (mouseOver ? 14.0f : 12.0f);
            const auto c = handleCentre (w, h, px, py, size);
            // The crosshair is drawn only when there is no background wash to show the position.
            if (! fillBackground)
            {
                g.setColour (juce::Colours::white.withAlpha (0.3f));
                g.fillRect (juce::Rectangle<float> (c.x - m / 2.0f, 0.0f, m, h));
                g.fillRect (juce::Rectangle<float> (0.0f, c.y - m / 2.0f, w, m));
            }
            g.setColour (juce::Colours::white);
            g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (c));
            g.setColour (accentColour);
            // The accent disc is 90% of the white one, leaving a white ring around it.
            g.fillEllipse (juce::Rectangle<float> (0.9f * size, 0.9f * size).withCentre (c));
        }
    }

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * m);
}
