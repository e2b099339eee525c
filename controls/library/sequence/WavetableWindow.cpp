/*
 * Turns an externally owned sample table into cached paths. refresh takes over a changed frame
 * count, position or second value and drops whichever cached paths depend on it. paint rebuilds
 * any empty path from frameSample and framePoint, and resized drops both because they hold pixel
 * coordinates. Frame reads are bounded by readableFrames, so a frame count larger than the table
 * only repeats its last frame. Dragging writes the first parameter through HostParameterWrite.
 */
#include "controls/library/sequence/WavetableWindow.h"

#include "controls/UIMetrics.h"

#include <algorithm>
#include <cmath>

void WavetableWindow::markTableChanged() noexcept
{
    rebuildRequested = true;
    if (tableChanged != nullptr)
        *tableChanged = true;
}

std::size_t WavetableWindow::readableFrames() const noexcept
{
    if (table == nullptr || pointsPerFrame == 0)
        return 0;
    // Example: a table of 2000 samples at 400 per frame holds 5 frames, so a frame count of 8
    // reads as 5.
    return std::min (frameCount, tableSize / pointsPerFrame);
}

void WavetableWindow::refresh (float position, float second)
{
    bool changed = false;
    if (rebuildRequested || (tableChanged != nullptr && *tableChanged))
    {
        framesPath.clear();
        currentPath.clear();
        const int count = frameCountSource != nullptr ? *frameCountSource : static_cast<int> (frameCount);
        // A count of zero or below is read as one frame.
        frameCount = static_cast<std::size_t> (std::max (count, 1));
        framesShown = std::min (frameCount, maximumFramesShown);
        rebuildRequested = false;
        if (tableChanged != nullptr)
            *tableChanged = false;
        changed = true;
    }
    if (position != lastPosition)
    {
        // The stack does not depend on the position, so only the current frame is dropped.
        currentPath.clear();
        lastPosition = position;
        changed = true;
    }
    if (second != lastSecondValue)
    {
        framesPath.clear();
        currentPath.clear();
        lastSecondValue = second;
        changed = true;
    }
    if (changed)
        repaint();
}

void WavetableWindow::resized()
{
    framesPath.clear();
    currentPath.clear();
}

float WavetableWindow::frameSample (float p, std::size_t i) const noexcept
{
    const std::size_t frames = readableFrames();
    if (frames == 0 || i >= pointsPerFrame)
        return 0.0f;
    const float last = static_cast<float> (frames - 1);
    const float F = std::max (static_cast<float> (frameCount) - 1.0f, 1.0f);
    // NaN or infinite positions read as 0. Example with 5 frames and p = 0.6: f is 2.4, so the
    // sample is 0.6 of frame 2 plus 0.4 of frame 3. With one frame F is still 1, and hi reads as
    // frame 0.
    const float f = F * juce::jlimit (0.0f, 1.0f, std::isfinite (p) ? p : 0.0f);
    const float lo = std::min (std::floor (f), F), hi = std::min (std::ceil (f), F);
    const float t = f - lo;
    // Frames the owner counts but the table does not hold read as its last frame.
    const auto at = [this, last, i] (float frame)
    { return table[static_cast<std::size_t> (std::min (frame, last)) * pointsPerFrame + i]; };
    return (1.0f - t) * at (lo) + t * at (hi);
}

juce::Point<float> WavetableWindow::framePoint (float u, float s, float d, float w, float h) const noexcept
{
    const float S = static_cast<float> (std::max<std::size_t> (framesShown, 1));
    if (threeDimensional)
        return { u * w, h * ((S * d + 1.0f) / (S + 2.0f) + s * 0.38f / S) };
    return { u * w, h * (0.5f + 0.45f * s) };
}

juce::Path WavetableWindow::framePath (float p, float w, float h) const
{
    juce::Path path;
    if (readableFrames() == 0 || pointsPerFrame == 0)
        return path;
    const float d = 1.0f - p;
    const float P = static_cast<float> (pointsPerFrame);
    path.startNewSubPath (framePoint (0.0f, frameSample (p, 0), d, w, h));
    for (std::size_t i = 1; i < pointsPerFrame; ++i)
        path.lineTo (framePoint (static_cast<float> (i) / P, frameSample (p, i), d, w, h));
    return path;
}

std::vector<float> WavetableWindow::stackPositions (std::size_t shown)
{
    // One frame has no step to the next: only the first is drawn.
    if (shown <= 1)
        return { 0.0f };
    std::vector<float> positions;
    for (std::size_t k = 0; k < shown; ++k)
        positions.push_back (static_cast<float> (k) / static_cast<float> (shown - 1));
    return positions;
}

float WavetableWindow::positionAt (float y, float h) noexcept
{
    // Zero, negative or NaN heights give 0. y is not clamped, so pointer positions above or below
    // the window give values above 100 or below 0.
    if (! (h > 0.0f))
        return 0.0f;
    return (1.0f - y / h) * 100.0f;
}

void WavetableWindow::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    if (threeDimensional)
    {
        if (framesPath.isEmpty())
            for (float p : stackPositions (framesShown))
                framesPath.addPath (framePath (p, w, h));
        g.setColour (inactive ? Palette::dimmed (colour) : colour);
        g.strokePath (framesPath, juce::PathStrokeType (m.scaledStroke()));
    }

    if (currentPath.isEmpty())
        currentPath = framePath (juce::jlimit (0.0f, 1.0f, lastPosition), w, h);
    g.setColour (juce::Colour (Palette::white));
    g.strokePath (currentPath, juce::PathStrokeType (1.5f * m.scaledStroke()));

    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), m.halfScaledStroke());
}

void WavetableWindow::mouseDown (const juce::MouseEvent& event)
{
    // Right presses belong to the container, which opens the control editor.
    if (! event.mods.isLeftButtonDown())
        return;

    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    gesture.begin ({ firstStateParameter });
    dragging = true;
    // Applies the press position at once, so a click without a drag still sets it.
    mouseDrag (event);
}

void WavetableWindow::mouseDrag (const juce::MouseEvent& event)
{
    // dragging is set only by a left press, so drags of other buttons write nothing.
    if (! dragging || firstStateParameter == nullptr)
        return;
    HostParameterWrite::setReal (*firstStateParameter, positionAt (event.position.y, static_cast<float> (getHeight())));
}

void WavetableWindow::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    gesture.end();
}
