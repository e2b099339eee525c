/*
 * Draws the perspective floor grid on the plane y = -4 through the projection that the grains also
 * use. The path is cached until resized clears it.
 */
#include "controls/library/views/PelomarViewBackground.h"

#include "controls/Palette.h"
#include "controls/library/views/GrainsComponent.h"

juce::Path PelomarViewBackground::makeGrid (float w, float h)
{
    constexpr float floorY = -4.0f;
    juce::Path grid;
    // Seventeen lines run at x from -24 to 24 in steps of 3, from depth 0.1 to 14. Seven cross
    // lines lie at depths 2 to 14 in steps of 2 and span x ±24.
    for (int j = -8; j <= 8; ++j)
    {
        const float x = 3.0f * static_cast<float> (j);
        grid.startNewSubPath (pelomarProjection (x, floorY, 0.1f, w, h));
        grid.lineTo (pelomarProjection (x, floorY, 14.0f, w, h));
    }
    for (int i = 1; i <= 7; ++i)
    {
        const float z = 2.0f * static_cast<float> (i);
        grid.startNewSubPath (pelomarProjection (-24.0f, floorY, z, w, h));
        grid.lineTo (pelomarProjection (24.0f, floorY, z, w, h));
    }
    return grid;
}

void PelomarViewBackground::paint (juce::Graphics& g)
{
    // The path is rebuilt at the first paint after construction or after a resize.
    if (gridPath.isEmpty())
        gridPath = makeGrid (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    g.setColour (Palette::darker (juce::Colour (Palette::accent), 0.4f));
    g.strokePath (gridPath, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
