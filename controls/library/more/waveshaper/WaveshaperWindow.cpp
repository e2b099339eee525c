/*
 * Draws a clipped transfer curve over a grid and turns drags into writes of two host parameters.
 * Each paint first works out the centre and the ±1 positions from the size and zoom. The grid path
 * is built once per size, while the curve is rebuilt on every paint. mouseDown records the press
 * point and both parameter values and opens the gesture. mouseDrag writes values measured from
 * that press, and mouseUp closes the gesture, so a drag only acts after a left press that found
 * both parameters.
 */
#include "controls/library/more/waveshaper/WaveshaperWindow.h"

#include "controls/UIMetrics.h"

using HostParameterWrite::realValue;
using HostParameterWrite::setReal;

void WaveshaperWindow::resized()
{
    // Emptied paths make the next paint rebuild them for the new size.
    gridPath.clear();
    linePath.clear();
    curvePath.clear();
}

void WaveshaperWindow::updateGeometry()
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // The window spans ±zoom units, so one unit is w / s pixels. For w = 320 and zoom 1.6: s =
    // 3.2, centre 160, -1 at 60, +1 at 260.
    const float s = 2.0f * zoom;
    centreX = w / 2.0f;
    centreY = h / 2.0f;
    minusOneX = centreX - w / s;
    plusOneX = centreX + w / s;
    // Screen y grows downwards, so -1 lies below the centre and +1 above it.
    minusOneY = centreY + h / s;
    plusOneY = centreY - h / s;
}

juce::Path WaveshaperWindow::curve() const
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float s = 2.0f * zoom;
    juce::Path p;
    p.startNewSubPath (0.0f, minusOneY);
    // 201 points cover inputs from -zoom to +zoom in steps of zoom / 100. The output is the input
    // held within ±1. The flat ends are joined to the left and right edges at -1 and +1.
    for (int i = -100; i <= 100; ++i)
    {
        const float x = static_cast<float> (i) * zoom / 100.0f;
        const float y = juce::jlimit (-1.0f, 1.0f, x);
        p.lineTo (w * x / s + centreX, centreY - y * h / s);
    }
    p.lineTo (w, plusOneY);
    return p;
}

void WaveshaperWindow::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    updateGeometry();

    // Built only after resized has cleared it, so the grid keeps the geometry of the first paint
    // at each size.
    if (gridPath.isEmpty())
    {
        gridPath.startNewSubPath (centreX, 0.0f);
        gridPath.lineTo (centreX, h);
        gridPath.startNewSubPath (0.0f, centreY);
        gridPath.lineTo (w, centreY);
        gridPath.startNewSubPath (minusOneX, 0.0f);
        gridPath.lineTo (minusOneX, h);
        gridPath.startNewSubPath (0.0f, minusOneY);
        gridPath.lineTo (w, minusOneY);
        gridPath.startNewSubPath (plusOneX, 0.0f);
        gridPath.lineTo (plusOneX, h);
        gridPath.startNewSubPath (0.0f, plusOneY);
        gridPath.lineTo (w, plusOneY);
    }
    g.setColour (juce::Colour (Palette::secondaryText));
    g.strokePath (gridPath, juce::PathStrokeType (m.halfScaledStroke()));

    // With a vertical host parameter, the zero line is stroked again in white over the grey grid.
    if (verticalHost != nullptr)
    {
        linePath.clear();
        linePath.startNewSubPath (0.0f, centreY);
        linePath.lineTo (w, centreY);
        g.setColour (juce::Colour (Palette::white));
        g.strokePath (linePath, juce::PathStrokeType (m.scaledStroke()));
    }

    curvePath = curve();
    g.setColour (dimmed ? Palette::dimmed (curveColour) : curveColour);
    g.strokePath (curvePath, juce::PathStrokeType (1.5f * m.scaledStroke(), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (Palette::white));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), m.halfScaledStroke());
}

void WaveshaperWindow::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first, so a press that is ignored (right button, no parameters) leaves mouseDrag
    // inert. An undo transaction still begins when the parameters are missing.
    pressed = false;
    if (event.mods.isRightButtonDown())
        return;
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    if (! hasParameters())
        return;

    pressed = true;
    gesture.begin ({ verticalHost, horizontalHost });
    pressX = event.getPosition().x;
    pressY = event.getPosition().y;
    // Drags are measured from these values, so each write is absolute rather than added to the
    // last one.
    pressVertical = realValue (*verticalHost);
    pressHorizontal = realValue (*horizontalHost);
}

std::pair<float, float> WaveshaperWindow::dragValues (juce::Point<int> position) const
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float s = 2.0f * zoom;
    // Pixels per unit: h / s vertically, w / s horizontally. For h = 200 and zoom 1.6 a unit is
    // 62.5 px, and dragging up 62.5 px adds 100. For w = 320, moving right 200 px (w / zoom, two
    // units) adds 1.
    const float vertical = pressVertical - static_cast<float> (position.y - pressY) / (h / s) * 100.0f;
    const float horizontal = static_cast<float> (position.x - pressX) / (w / zoom) + pressHorizontal;
    return { vertical, horizontal };
}

void WaveshaperWindow::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressed || event.mods.isRightButtonDown() || ! hasParameters())
        return;
    // A window without size gives values that are not numbers; the writes ignore them.
    const auto [vertical, horizontal] = dragValues (event.getPosition());
    setReal (*verticalHost, vertical);
    setReal (*horizontalHost, horizontal);
}

void WaveshaperWindow::mouseUp (const juce::MouseEvent& event)
{
    // A right-button release returns before the gesture ends, as mouseDown opened none for it.
    if (event.mods.isRightButtonDown())
        return;
    pressed = false;
    gesture.end();
}
