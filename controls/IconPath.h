#pragma once

#include <juce_graphics/juce_graphics.h>

// A small icon generated as an outline for the box it is shown in, so it stays sharp at every
// editor scale. Callers stroke or fill the path in their own colours. Every icon draws in the box
// (0, 0, width, height) and ignores x and y; a caller that needs an offset transforms the path.
class IconPath
{
public:
    virtual ~IconPath() = default;
    virtual juce::Path createPath (float x, float y, float width, float height) const = 0;
};

// The face of a die showing five.
class DicePath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

// A hooked arrow pointing left; mirrored, it serves as the redo icon.
class UndoPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

// A box with an arrow leaving its top-right corner.
class WebUrlPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

// A five-pointed star; it uses the height only, so callers pass a square.
class StarPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

// A folder.
class PresetPackPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};
