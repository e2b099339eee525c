/*
 * Draws a phaser picture inside an outline that narrows toward the middle. Frequency grid lines, a
 * centre line and two rows of notch bars are drawn under a rainbow gradient. A horizontal drag
 * retunes the frequency parameter relative to its value at the press, moving on the note scale.
 * The notch data and the grid lists are read from members that the owner fills. Drags write
 * through the parameter that attachToState looks up.
 */
#include "controls/library/views/PhaserViewContainer.h"

#include "controls/Palette.h"
#include "core/params/ParameterMappings.h"

#include <algorithm>
#include <cmath>

namespace
{
// A drag across the full width moves the note by this many semitones.
constexpr float semitonesAcross = 127.0f;
} // namespace

PhaserViewContainer::PhaserViewContainer (Parameter* main, Parameter* frequency, std::string title)
    : UIContainer (main, std::move (title)),
      frequencyParameter (frequency)
{
    // A drag anywhere, the title strip included, retunes.
    titleLabel->setInterceptsMouseClicks (false, false);
}

PhaserViewContainer::~PhaserViewContainer() = default;

void PhaserViewContainer::attachToState (juce::AudioProcessorValueTreeState& newState)
{
    state = &newState;
    stateParameter =
        frequencyParameter != nullptr ? newState.getParameter (juce::String (frequencyParameter->name)) : nullptr;
}

void PhaserViewContainer::resized()
{
    UIContainer::resized();
    outline.clear();
}

// Frequencies outside lowestNote..highestNote are pinned to the edges.
float PhaserViewContainer::gridProportion (float frequency) const
{
    const float span = static_cast<float> (highestNote - lowestNote);
    return std::clamp ((frequencyToNote (frequency) - static_cast<float> (lowestNote)) / span, 0.0f, 1.0f);
}

float PhaserViewContainer::notchProportion (int k, int n, float centre, float spread) const
{
    const float offset =
        -std::atanh (2.0f * (static_cast<float> (k) - static_cast<float> (n - 1) * 0.5f) / static_cast<float> (n))
        * 1.3f / std::pow (10.0f, (spread - 24.0f) * 0.05f * 0.8f);
    return (centre + offset - static_cast<float> (lowestNote)) / static_cast<float> (highestNote - lowestNote);
}

// The sides are straight. The top and bottom curves bow inward toward control points at h/3 and
// 2h/3, which are integer divisions. Everything is inset by 1 px.
juce::Path PhaserViewContainer::makeOutline (int w, int h)
{
    const float fw = static_cast<float> (w), fh = static_cast<float> (h);
    juce::Path p;
    p.startNewSubPath (1.0f, 1.0f);
    p.lineTo (1.0f, fh - 1.0f);
    p.quadraticTo (static_cast<float> (w / 2), static_cast<float> (2 * h / 3), fw - 1.0f, fh - 1.0f);
    p.lineTo (fw - 1.0f, 1.0f);
    p.quadraticTo (static_cast<float> (w / 2), static_cast<float> (h / 3), 1.0f, 1.0f);
    return p;
}

void PhaserViewContainer::paint (juce::Graphics& g)
{
    const auto& m = metrics();
    const int w = getWidth(), h = getHeight();
    const float fw = static_cast<float> (w), fh = static_cast<float> (h);
    const float stroke = m.scaledStroke();
    const juce::Colour white (Palette::white);

    if (outline.isEmpty())
        outline = makeOutline (w, h);

    // The clip lasts until paint returns, so the final outline stroke is clipped as well, and only
    // its inner half shows.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (outline);

    for (const auto* grid : { &minorGrid, &majorGrid })
    {
        juce::Path lines;
        for (const int f : *grid)
        {
            const float x = fw * gridProportion (static_cast<float> (f));
            lines.startNewSubPath (x, 0.0f);
            lines.lineTo (x, fh);
        }
        g.setColour (white.withAlpha (static_cast<juce::uint8> (grid == &minorGrid ? 0x1a : 0x66)));
        g.strokePath (lines, juce::PathStrokeType (stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    juce::Path centreLine;
    centreLine.startNewSubPath (0.0f, static_cast<float> (h / 2));
    centreLine.lineTo (fw, static_cast<float> (h / 2));
    g.setColour (white.withAlpha (static_cast<juce::uint8> (0x1a)));
    g.strokePath (centreLine,
                  juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Both arrays are read at indices 0 and 1, one for each half of the height.
    if (notchCentres != nullptr && notchSpreads != nullptr)
    {
        // The opacity is clamped to the byte range; for example, 0.5 gives 128.
        const auto alpha = static_cast<juce::uint8> (notchOpacity <= 0.0f   ? 0
                                                     : notchOpacity >= 1.0f ? 255
                                                                            : juce::roundToInt (notchOpacity * 255.0f));
        juce::ColourGradient fill (juce::Colour (Palette::red).withAlpha (alpha), 0.0f, 0.0f,
                                   juce::Colour (Palette::violet).withAlpha (alpha), fw, 0.0f, false);
        fill.addColour (0.2, juce::Colour (Palette::accent).withAlpha (alpha));
        fill.addColour (0.4, juce::Colour (Palette::green).withAlpha (alpha));
        fill.addColour (0.6, juce::Colour (Palette::yellow).withAlpha (alpha));
        fill.addColour (0.8, juce::Colour (Palette::orange).withAlpha (alpha));

        juce::Path notches;
        // For example, a width of 500 and a notchWidth of 2 give a half-width of 1.1 px.
        const float halfWidth = notchWidth * 0.5f * fw * 0.0022f;
        for (int r = 0; r < 2; ++r)
        {
            for (int k = 0; k < notchCount; ++k)
            {
                const float p = notchProportion (k, notchCount, notchCentres[r], notchSpreads[r]);
                // Written this way, the test also skips a NaN position.
                if (! (p >= 0.0f && p <= 1.0f))
                    continue;
                const float x = fw * p;
                // Row 0 fills the top half and row 1 the bottom half, each h/2 high in integer
                // pixels.
                const float top = static_cast<float> (r * (h / 2));
                notches.addRectangle (x - halfWidth, top, 2.0f * halfWidth, static_cast<float> (h / 2));
            }
        }
        g.setGradientFill (fill);
        g.fillPath (notches);
    }

    g.setColour (white);
    g.strokePath (outline,
                  juce::PathStrokeType (3.0f * stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PhaserViewContainer::mouseDown (const juce::MouseEvent& event)
{
    // dragging is cleared first, so a drag that follows an ignored press writes nothing.
    dragging = false;
    if (event.mods.isRightButtonDown() || ! canDrag())
        return;

    // A new transaction lets each drag undo as one step.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    pressX = event.x;
    // The drag is relative to the note at the press, so the value does not jump to the pointer.
    // For example, on a width of 254 px, a drag of 127 px to the right adds 63.5 semitones.
    noteAtPress = frequencyToNote (HostParameterWrite::realValue (*stateParameter));
    gesture.begin ({ stateParameter });
    dragging = true;
}

void PhaserViewContainer::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging || event.mods.isRightButtonDown() || ! canDrag())
        return;
    // The note is not clamped here.
    const float n =
        static_cast<float> (event.x - pressX) / static_cast<float> (getWidth()) * semitonesAcross + noteAtPress;
    HostParameterWrite::setReal (*stateParameter, noteToFrequency (n));
}

void PhaserViewContainer::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    gesture.end();
}
