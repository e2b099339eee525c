/*
 * Builds each icon outline from fractions of the box it is given, so one shape serves every size.
 * Each class fills in the icon base's single virtual and keeps no state, so every call rebuilds
 * the path from scratch.
 */
#include "controls/IconPath.h"

juce::Path DicePath::createPath (float, float, float w, float h) const
{
    juce::Path path;
    // The die face is a square 0.64 of the height, centred in the box both ways, with its corners
    // rounded to a tenth of its side.
    const float side = 0.64f * h;
    const float corner = 0.1f * side;
    path.addRoundedRectangle ((w - side) * 0.5f, (h - side) * 0.5f, side, side, corner, corner, true, true, true, true);

    const float r = 0.02f * h;
    // The four outer pips sit a quarter of the side from the centre on each diagonal: at h = 100
    // the side is 64, d is 16 and each pip has radius 2.
    const float cx = w * 0.5f, cy = h * 0.5f, d = 0.25f * side;
    const juce::Point<float> pips[] = {
        { cx, cy }, { cx - d, cy - d }, { cx - d, cy + d }, { cx + d, cy - d }, { cx + d, cy + d }
    };
    for (auto p : pips)
    {
        path.startNewSubPath (p);
        path.addCentredArc (p.x, p.y, r, r, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, false);
    }
    return path;
}

juce::Path UndoPath::createPath (float, float, float w, float h) const
{
    juce::Path path;
    const float cx = 0.5f * w, cy = 0.5f * h;
    const float s = 0.4f * h, r = 0.5f * s, a = 0.3f * s;

    // Arrow head.
    path.startNewSubPath (cx - r, cy - r);
    path.lineTo (cx - r + a, cy - r - a / 2.0f);
    path.lineTo (cx - r + a, cy - r + a / 2.0f);
    path.closeSubPath();

    // Stem, then the hook round the right-hand side back to the left.
    path.startNewSubPath (cx - r, cy - r);
    path.lineTo (cx, cy - r);
    // Arc angles start at the top and run clockwise, so 0 to pi sweeps from the top of the circle
    // round the right side to the bottom.
    path.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
    path.lineTo (cx - r + a / 2.0f, cy + r);
    return path;
}

juce::Path WebUrlPath::createPath (float, float, float w, float h) const
{
    juce::Path path;
    path.startNewSubPath (0.5f * w, 0.15f * h);
    path.lineTo (0.15f * w, 0.15f * h);
    path.lineTo (0.15f * w, 0.85f * h);
    path.lineTo (0.85f * w, 0.85f * h);
    path.lineTo (0.85f * w, 0.5f * h);

    path.startNewSubPath (0.5f * w, 0.5f * h);
    path.lineTo (0.85f * w, 0.15f * h);
    path.lineTo (w - 0.375f * w, 0.15f * h);
    path.lineTo (0.85f * w, 0.15f * h);
    path.lineTo (0.85f * w, 0.375f * h);
    return path;
}

juce::Path StarPath::createPath (float, float, float, float h) const
{
    juce::Path path;
    // Centred at half the height on both axes, with inner radius 0.15 and outer radius 0.35 of the
    // height.
    path.addStar ({ 0.5f * h, 0.5f * h }, 5, 0.15f * h, 0.35f * h, 0.0f);
    return path;
}

juce::Path PresetPackPath::createPath (float, float, float w, float h) const
{
    juce::Path path;
    // The outline runs down the left side, along the bottom and up the right side, then steps up
    // into a tab over the left half before closing.
    path.startNewSubPath (0.18f * w, 0.25f * h);
    path.lineTo (0.18f * w, 0.75f * h);
    path.lineTo (0.82f * w, 0.75f * h);
    path.lineTo (0.82f * w, 0.33f * h);
    path.lineTo (0.5f * w, 0.33f * h);
    path.lineTo (0.5f * w, 0.25f * h);
    path.closeSubPath();
    return path;
}
