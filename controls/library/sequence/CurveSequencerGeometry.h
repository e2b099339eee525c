#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The arithmetic of the curve sequencer, apart from any component: segment ends per shape, the
// segment's outline, the shape icons, the grid lines and their snapping, the step under a point
// and the alternating group colours.
namespace CurveSequencerGeometry
{
// Segment shapes of a step.
enum Shape : int
{
    hold = 0,   // level to level
    line = 1,   // level straight to the next step's level
    rise = 2,   // level up to the top
    fall = 3,   // from the top down to the level
    smooth = 4, // level to the next step's level, eased
    numShapes = 5
};

struct SegmentEnds
{
    float start = 0.0f;
    float end = 0.0f;
};

// Start and end level of a step's segment (levels 0..1). Unknown shapes hold.
SegmentEnds segmentEnds (int shape, float level, float endLevel) noexcept;

// The segment as drawn in a step w wide with a curve area H high (level 1 at the top).
juce::Path segmentPath (int shape, float level, float endLevel, float w, float H);

// The shape icon of a step's strip, for a strip of w x h. Empty for an unknown shape.
juce::Path shapeIcon (int shape, float w, float h);

// The shape that follows a click on the strip: 0 -> 1 -> 2 -> 3 -> 4 -> 0.
int nextShape (int shape) noexcept;

struct GridLine
{
    float value = 0.0f;
    juce::String label;
    bool labelOnLine = false; // false: the label sits above its line
    float alpha = 0.4f;
};

// The seven lines at 1, 3/4, 2/3, 1/2, 1/3, 1/4 and 0.
std::vector<GridLine> defaultLines();

// Height of a line's value in a curve area A high, for the grid's origin and zoom.
float lineY (float value, float origin, float zoom, float A) noexcept;

// The level nearest to e among the lines as the grid's origin and zoom show them (the first of
// equally near lines wins; a level farther than 1 from every line becomes 1).
float snapToLines (float e, const std::vector<GridLine>& lines, float origin, float zoom) noexcept;

// The level at height y of a curve area A high, held to 0..1 (A of 0 or less gives 0).
float levelAt (float y, float A) noexcept;

// True when y lies below the curve area (in the shape strip). The boundary itself is curve area.
bool isBelowCurveArea (float y, float A) noexcept;

// The step under x in a grid w wide of n steps, held to 0..n - 1 (0 for an empty grid).
int stepUnder (float x, float w, int n) noexcept;

// Number of steps that share a colour before it changes, from the group size setting.
int groupLength (float groupSize) noexcept;

// The colour of step i: the accent for even groups, the accent darker by 0.3 for odd groups.
juce::Colour groupColour (int step, float groupSize, juce::Colour accent) noexcept;
} // namespace CurveSequencerGeometry
