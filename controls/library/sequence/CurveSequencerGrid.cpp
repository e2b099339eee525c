/*
 * Draws the grid lines and step separators over the sequencer and turns left-button presses into
 * parameter writes. A press records where it landed, which step it hit and whether it fell in the
 * shape strip below the curve area. Drags in the strip copy the pressed step's shape onto the step
 * under the pointer; drags over the curve set that step's level, optionally snapped to the lines.
 * Releasing a strip press on its own step cycles that step's shape. Every write goes through
 * write(), which opens one change gesture per parameter per press, and endGestures() closes them
 * at the next press, at release or on destruction.
 */
#include "controls/library/sequence/CurveSequencerGrid.h"

#include "controls/HostParameterWrite.h"
#include "controls/SharedTypeface.h"
#include "controls/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace geometry = CurveSequencerGeometry;

// Each line gets one label in the same order, so lines[i] pairs with labels[i]. Labels start
// hidden until resized() places the ones inside the curve area, and the 1.0 font is replaced there
// too.
CurveSequencerGrid::CurveSequencerGrid() : lines (geometry::defaultLines()), font (SharedTypeface::light (1.0f))
{
    for (const auto& line : lines)
    {
        auto label = std::make_unique<juce::Label>();
        label->setJustificationType (juce::Justification::right);
        label->setInterceptsMouseClicks (false, false);
        label->setText (line.label, juce::dontSendNotification);
        addChildComponent (*label);
        labels.push_back (std::move (label));
    }
}

CurveSequencerGrid::~CurveSequencerGrid()
{
    // Closes any gestures still open if the grid goes away in the middle of a press.
    endGestures();
}

float CurveSequencerGrid::curveAreaHeight() const noexcept
{
    // For example, a grid 200 px high with the fraction 0.88 has a 176 px curve area, and the
    // remaining 24 px are the shape strip.
    return static_cast<float> (getHeight()) * stepAreaFraction;
}

int CurveSequencerGrid::stepAt (float x) const noexcept
{
    return geometry::stepUnder (x, static_cast<float> (getWidth()), stepCount);
}

CurveSequencerStep* CurveSequencerGrid::stepPointer (int i) const noexcept
{
    // An index out of range, including the -1 that pressedStep holds before any press, gives null,
    // so every caller checks the result.
    return i >= 0 && static_cast<std::size_t> (i) < steps.size() ? steps[static_cast<std::size_t> (i)] : nullptr;
}

void CurveSequencerGrid::resized()
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float A = curveAreaHeight();
    // The font follows the height: a 200 px grid gets 12 px labels.
    font = SharedTypeface::light (0.06f * h);

    // The labels depend on nothing but the size, origin and zoom, so they are placed here rather
    // than while painting.
    for (std::size_t i = 0; i < lines.size() && i < labels.size(); ++i)
    {
        auto& label = *labels[i];
        label.setFont (font);
        const float y = geometry::lineY (lines[i].value, origin, zoom, A);
        // A line that lands below the curve area gets no label.
        if (y <= A)
        {
            const float fh = font.getHeight();
            // With fh = 12 and y = 100, a label above its line spans 82..106, and one on its line
            // spans 100..124.
            const float top = lines[i].labelOnLine ? y : y - 1.5f * fh;
            label.setBounds (juce::Rectangle<float> (0.0f, top, w, 2.0f * fh).toNearestInt());
            label.setVisible (true);
        }
        else
        {
            label.setVisible (false);
        }
    }
}

void CurveSequencerGrid::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float A = curveAreaHeight();

    for (const auto& line : lines)
    {
        const float y = geometry::lineY (line.value, origin, zoom, A);
        if (y > A)
            continue;
        // A line alpha of 0.4 becomes 0.4 x 0.8 x 255 = 81.6, rounded to 82.
        const auto alpha = static_cast<std::uint8_t> (juce::roundToInt (line.alpha * 0.8f * 255.0f));
        g.setColour (juce::Colour (Palette::white).withAlpha (alpha));
        g.drawLine (0.0f, y, w, y, 0.5f);
    }

    juce::Path separators;
    // The max guards the division; with 320 px and 16 steps the separators fall every 20 px from x
    // = 0, and the outline supplies the right edge.
    const float n = static_cast<float> (std::max (1, stepCount));
    for (int k = 0; k < stepCount; ++k)
    {
        const float x = static_cast<float> (k) * w / n;
        separators.startNewSubPath (x, 0.0f);
        separators.lineTo (x, h);
    }
    // This horizontal line separates the curve area from the shape strip.
    separators.startNewSubPath (0.0f, A);
    separators.lineTo (w, A);
    const float thickness = m.halfScaledStroke();
    g.setColour (juce::Colour (Palette::white));
    g.strokePath (separators, juce::PathStrokeType (thickness));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), thickness);
}

void CurveSequencerGrid::write (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;
    // A drag writes the same parameter many times, but its gesture begins only on the first write
    // of the press.
    if (std::find (gestures.begin(), gestures.end(), parameter) == gestures.end())
    {
        parameter->beginChangeGesture();
        gestures.push_back (parameter);
    }
    HostParameterWrite::setReal (*parameter, value);
}

void CurveSequencerGrid::endGestures()
{
    for (auto* p : gestures)
        p->endChangeGesture();
    gestures.clear();
}

void CurveSequencerGrid::mouseDown (const juce::MouseEvent& event)
{
    // Right presses belong to the container, which opens the control editor.
    if (! event.mods.isLeftButtonDown())
        return;

    const float A = curveAreaHeight();
    // The negated test also rejects a NaN height.
    if (! (A > 0.0f) || getWidth() <= 0)
        return; // nothing to edit in an area of no size

    // One transaction per press, so the whole drag undoes in one step.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    // Closes anything left open by a press whose release never arrived.
    endGestures();
    pressActive = true;

    const auto pos = event.getPosition();
    pressX = pos.x;
    pressY = pos.y;
    // A press exactly at y == A counts as curve area.
    pressInStrip = geometry::isBelowCurveArea (static_cast<float> (pos.y), A);
    // pressedStep stays fixed for the whole press; strip drags copy from it and the release
    // compares against it.
    pressedStep = stepAt (static_cast<float> (pos.x));
}

void CurveSequencerGrid::mouseDrag (const juce::MouseEvent& event)
{
    // pressActive stays false after a rejected press, so its drags do nothing.
    if (! pressActive || ! event.mods.isLeftButtonDown())
        return;

    const auto pos = event.getPosition().toFloat();
    // The step is found again at each event, so sweeping across the grid edits every step passed
    // over.
    auto* step = stepPointer (stepAt (pos.x));
    if (step == nullptr)
        return;

    if (pressInStrip)
    {
        auto* pressed = stepPointer (pressedStep);
        // Only steps other than the pressed one are written, which leaves the pressed step for the
        // click cycle in mouseUp.
        if (pressed != nullptr && step != pressed)
        {
            const int copied = pressed->shape;
            write (step->shapeStateParameter, static_cast<float> (copied));
        }
        return;
    }

    // levelAt holds the result to 0..1, so the pointer may leave the curve area while dragging.
    float e = geometry::levelAt (pos.y, curveAreaHeight());
    if (snapToLines)
        e = geometry::snapToLines (e, lines, origin, zoom);
    // The local level is set at once so the step draws the new value before the parameter callback
    // comes back.
    step->level = e;
    step->needsRepaint = true;
    // For example, a range of -24..24 at level 0.75 writes 12.
    write (step->levelStateParameter, step->valueFromLevel (e));
}

void CurveSequencerGrid::mouseUp (const juce::MouseEvent& event)
{
    if (! pressActive)
        return;
    pressActive = false;

    // The release must land on the pressed step; a drag away and back still cycles the shape.
    if (pressInStrip && stepAt (event.position.x) == pressedStep)
        if (auto* step = stepPointer (pressedStep))
            write (step->shapeStateParameter, static_cast<float> (geometry::nextShape (step->shape)));

    pressInStrip = false;
    // Runs after the last shape write, so that write falls inside its gesture.
    endGestures();
}
