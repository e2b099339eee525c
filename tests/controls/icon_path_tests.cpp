/*
 * Tests the icon path generators in two ways: each icon is stroked onto a padded canvas to see
 * where its ink lands, and segment end points are checked for exact geometry. allIcons is a table
 * of named factories that every layout test walks. In that table the redo icon is the undo path
 * mirrored across its box. endPoints reduces a path to the final point of each segment, and the
 * die, star and undo tests match those points against expected circles, rings and corners. The
 * layout test also composes all canvases into one sheet that it saves as an artefact.
 */
#include "controls/IconPath.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace ostrel::test;

namespace
{
// Pairs a label, used in failure traces, with a factory that takes x, y, width and height in that
// order.
struct Icon
{
    const char* name;
    std::function<juce::Path (float, float, float, float)> make;
};

std::vector<Icon> allIcons()
{
    return {
        { "die", [] (float x, float y, float w, float h) { return DicePath().createPath (x, y, w, h); } },
        { "undo", [] (float x, float y, float w, float h) { return UndoPath().createPath (x, y, w, h); } },
        { "redo",
          [] (float x, float y, float w, float h)
          {
              auto p = UndoPath().createPath (x, y, w, h);
              // Scaling by -1 maps x to -x, then translating by w brings the path back into 0..w;
              // with w = 100 a point at x 30 lands at x 70. This only mirrors within the box
              // because the undo path ignores x, as PositionArgumentsAreIgnored checks.
              p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (w, 0.0f));
              return p;
          } },
        { "star", [] (float x, float y, float w, float h) { return StarPath().createPath (x, y, w, h); } },
        { "web-link", [] (float x, float y, float w, float h) { return WebUrlPath().createPath (x, y, w, h); } },
        { "pack", [] (float x, float y, float w, float h) { return PresetPackPath().createPath (x, y, w, h); } },
    };
}

// End points of every segment of a path.
std::vector<juce::Point<float>> endPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // Only the final point of each element is kept, so curves count by where they end, not by
        // their control points.
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
            // Moves and lines keep their end in x1, y1; a quadratic puts it in x2, y2 and a cubic
            // in x3, y3, because the earlier fields hold control points. closePath adds no point.
            case juce::Path::Iterator::lineTo: points.emplace_back (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo: points.emplace_back (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo: points.emplace_back (it.x3, it.y3); break;
            case juce::Path::Iterator::closePath: break;
        }
    }
    return points;
}

// Icon sizes in pixels. At 16 and 24 the stroke is held at its one-pixel floor, so these sizes
// test the thinnest drawing.
constexpr int sizes[] = { 16, 24, 48, 100 };
} // namespace

// Every icon, stroked as its callers do, lies inside the box it was made for and fills a fair part
// of it, at small and large sizes. The canvas is three boxes wide so that ink outside the box
// would show. One sheet of all icons at all sizes is kept for a person to look at.
TEST (IconPaths, EveryIconIsDrawnInsideItsBoxAtEverySize)
{
    const auto icons = allIcons();
    int sheetWidth = 0;
    // The sheet is 3 * (16 + 24 + 48 + 100) = 564 pixels wide, and each icon gets a 300-pixel row,
    // which fits the largest 300-pixel canvas.
    for (int s : sizes)
        sheetWidth += 3 * s;
    juce::Image sheet (juce::Image::ARGB, sheetWidth, 3 * 100 * static_cast<int> (icons.size()), true,
                       juce::SoftwareImageType());

    int row = 0;
    for (const auto& icon : icons)
    {
        int column = 0;
        for (int s : sizes)
        {
            const float size = static_cast<float> (s);
            // The stroke is one twenty-fourth of the size with a floor of one pixel: 16 and 24
            // give 1, 48 gives 2 and 100 gives about 4.17.
            const float stroke = std::max (1.0f, size / 24.0f);
            juce::Image canvas (juce::Image::ARGB, 3 * s, 3 * s, true, juce::SoftwareImageType());
            {
                // The Graphics context is scoped so that drawing is finished before the pixels are
                // read below.
                juce::Graphics g (canvas);
                g.setColour (juce::Colours::white);
                auto path = icon.make (0.0f, 0.0f, size, size);
                // Shifting by size puts the icon's box in the middle cell of a 3 by 3 grid, so a
                // stroke that spills past any edge still lands on the canvas and is counted.
                path.applyTransform (juce::AffineTransform::translation (size, size));
                g.strokePath (
                    path, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            const auto box = juce::Rectangle<int> (s, s, s, s);
            const auto ink = boundsOfPixels (canvas, isInk);
            SCOPED_TRACE (juce::String (icon.name) + " at " + juce::String (s));
            ASSERT_FALSE (ink.isEmpty());
            EXPECT_TRUE (box.contains (ink)) << ink.toString() << " leaves " << box.toString();
            // Ink must span at least 30 percent of the box in each direction, which is 30 pixels
            // at size 100.
            EXPECT_GE (ink.getWidth(), 0.3f * size);
            EXPECT_GE (ink.getHeight(), 0.3f * size);
            // More than s ink pixels are required, for example more than 16 at the smallest size.
            EXPECT_GT (countPixels (canvas, isInk), s) << "more than a speck";

            juce::Graphics sheetGraphics (sheet);
            // Centres each canvas vertically in its row; at s = 16 the canvas is 48 high, so it
            // sits at (300 - 48) / 2 = 126 below the row's top.
            sheetGraphics.drawImageAt (canvas, column, row * 300 + (300 - 3 * s) / 2);
            column += 3 * s;
        }
        ++row;
    }
    saveArtefact (sheet, "icons-die-undo-redo-star-weblink-pack");
}

TEST (IconPaths, PositionArgumentsAreIgnored)
{
    // The same width and height with a different x and y must give identical path text, so callers
    // place an icon by transforming its path.
    for (const auto& icon : allIcons())
        EXPECT_EQ (icon.make (10.0f, 10.0f, 40.0f, 30.0f).toString(), icon.make (0.0f, 0.0f, 40.0f, 30.0f).toString())
            << icon.name;
}

TEST (IconPaths, DieShowsFivePipsOnARoundedSquare)
{
    const auto path = DicePath().createPath (0.0f, 0.0f, 100.0f, 100.0f);
    const auto bounds = path.getBounds();
    // At 100 by 100 the rounded square spans 18 to 82 on both axes.
    EXPECT_NEAR (bounds.getX(), 18.0f, 1e-3);
    EXPECT_NEAR (bounds.getY(), 18.0f, 1e-3);
    EXPECT_NEAR (bounds.getWidth(), 64.0f, 1e-3);
    EXPECT_NEAR (bounds.getHeight(), 64.0f, 1e-3);

    const auto points = endPoints (path);
    // The centre pip and four corner pips, each corner pip 16 from the centre along both axes.
    const juce::Point<float> pips[] = { { 50, 50 }, { 34, 34 }, { 34, 66 }, { 66, 34 }, { 66, 66 } };
    for (auto pip : pips)
    {
        const auto onCircle = std::count_if (
            points.begin(), points.end(), [pip] (auto p) { return std::abs (p.getDistanceFrom (pip) - 2.0f) < 1e-3f; });
        // A pip of radius 2 built from curves ends its segments on its circle, so at least four
        // end points within 0.001 of that radius mark each pip.
        EXPECT_GE (onCircle, 4) << "pip at " << pip.toString();
    }
}

TEST (IconPaths, StarHasFivePointsAndFiveInnerCorners)
{
    const auto points = endPoints (StarPath().createPath (0.0f, 0.0f, 100.0f, 100.0f));
    int outer = 0, inner = 0;
    for (auto p : points)
    {
        // The star is centred in its box; every end point must lie either on the ring of tips at
        // radius 35 or on the ring of inner corners at radius 15.
        const float d = p.getDistanceFrom ({ 50.0f, 50.0f });
        outer += std::abs (d - 35.0f) < 1e-3f ? 1 : 0;
        inner += std::abs (d - 15.0f) < 1e-3f ? 1 : 0;
        EXPECT_TRUE (std::abs (d - 35.0f) < 1e-3f || std::abs (d - 15.0f) < 1e-3f) << p.toString();
    }
    EXPECT_EQ (outer, 5);
    EXPECT_EQ (inner, 5);
}

// The undo arrow's head sits at the upper left and points left; the redo icon is its mirror.
TEST (IconPaths, UndoPointsLeftAndItsMirrorRight)
{
    const auto undo = UndoPath().createPath (0.0f, 0.0f, 100.0f, 100.0f);
    // The first element starts the path, so it is where the tip is.
    const auto head = endPoints (undo)[0];
    EXPECT_EQ (head, juce::Point<float> (30.0f, 30.0f)) << "the tip, at (cx - R, cy - R)";
    EXPECT_NEAR (undo.getBounds().getX(), 30.0f, 1e-3) << "the tip is the leftmost point";
    EXPECT_LT (head.x, undo.getBounds().getCentreX());
    // A looser tolerance is used here because the right edge comes from the hook's curve bounds,
    // not from a stored point.
    EXPECT_NEAR (undo.getBounds().getRight(), 70.0f, 0.01) << "the hook reaches cx + R";

    auto mirrored = undo;
    // The same mirror as the redo factory with w = 100 sends the tip from x 30 to x 70.
    mirrored.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
    EXPECT_EQ (endPoints (mirrored)[0], juce::Point<float> (70.0f, 30.0f));
}
