#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <vector>

// The perspective of the Pelomar picture: a world point (x, y, depth z) seen from the origin,
// drawn at screen x = (x / z + 1) / 2 * width and y = (1 - (y / z + 1) / 2) * height. A point at
// depth 0 (or one that gives no number) lands at (-1, -1).
juce::Point<float> pelomarProjection (float x, float y, float z, float width, float height) noexcept;

// One grain: a short coloured streak flying through the picture.
struct Grain
{
    float depth = 0.0f;    // distance: z = depth / 10000 + 0.1
    float length = 0.0f;   // trail length, in the units of depth
    float x = 0.0f;        // horizontal world position: x * 0.1
    int colourIndex = 0;   // into the component's colours
    float y = 0.5f;        // vertical world position: (y - 0.5) * 0.2 + 0.01
    float width = 1.0f;    // stroke width factor
    float progress = 0.0f; // 0..1 along the grain's life
    bool towards = false;  // the trail's far end is nearer the viewer
    float fade = 0.0f;     // sharpness of the fade in and out
};

// The animated layer of the Pelomar picture: redraws its grains about 30 times a second as short
// streaks that fade with distance and fade in and out over their life. It is transparent, so the
// grid beneath shows through without being redrawn.
class GrainsComponent : public juce::AnimatedAppComponent
{
public:
    GrainsComponent();
    ~GrainsComponent() override;

    void update() override {}
    void paint (juce::Graphics& g) override;

    // The colour of a grain at a depth: the colour with opacity falling from full at the front
    // to none at depth 100000.
    static juce::uint8 alphaForDepth (float depth) noexcept;
    // The fade factor F (-1 at the ends of a grain's life, 1 in between) for progress, length and fade.
    static float fadeFactor (float progress, float length, float fade) noexcept;

    std::vector<Grain> grains;
    std::vector<juce::Colour> colours;
};
