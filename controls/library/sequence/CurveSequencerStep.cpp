/*
 * Draws one sequencer step and keeps its shown level and shape in line with two host parameters.
 * attachToState, called after construction, looks the parameters up, starts listening and reads
 * their current values. From then on parameterChanged updates the atomics from any thread and only
 * sets needsRepaint, leaving the repaint to whoever polls that flag. resized() splits the step at
 * stepAreaFraction into the curve area and the footer strip, and paint() draws the segment, its
 * shaded fill, the level handle and the playhead dot from those cached sizes.
 */
#include "controls/library/sequence/CurveSequencerStep.h"

#include "controls/HostParameterWrite.h"
#include "controls/UIMetrics.h"
#include "controls/library/sequence/CurveSequencerGeometry.h"

#include <cmath>

namespace geometry = CurveSequencerGeometry;

CurveSequencerStepFooter::CurveSequencerStepFooter()
{
    // Presses go to the grid above the steps.
    setInterceptsMouseClicks (false, false);
}

void CurveSequencerStepFooter::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // An inactive footer is filled at alpha 0x33, about 20 percent.
    g.setColour (inactive ? colour.withAlpha (static_cast<std::uint8_t> (0x33)) : colour);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));

    g.setColour (juce::Colour (Palette::white));
    g.strokePath (geometry::shapeIcon (shape, w, h),
                  juce::PathStrokeType (m.scaledStroke(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

CurveSequencerStep::CurveSequencerStep (int stepIndex, Parameter* levelSlot, Parameter* shapeSlot)
    : levelSpan (std::make_unique<ParameterSpan> (levelSlot)),
      footer (std::make_unique<CurveSequencerStepFooter>()),
      levelParameter (levelSlot),
      shapeParameter (shapeSlot),
      index (stepIndex)
{
    // shapeSpan exists only with a shape parameter, and every later shape path tests it.
    if (shapeSlot != nullptr)
        shapeSpan = std::make_unique<ParameterSpan> (shapeSlot);
    // Presses pass through to the grid above the steps.
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*footer);
}

CurveSequencerStep::~CurveSequencerStep()
{
    // state stays null until attachToState, and nothing is registered before then.
    if (state != nullptr)
    {
        if (levelParameter != nullptr)
            state->removeParameterListener (juce::String (levelSpan->identifier), this);
        if (shapeSpan != nullptr)
            state->removeParameterListener (juce::String (shapeSpan->identifier), this);
    }
}

int CurveSequencerStep::heldShape (float value) noexcept
{
    // NaN or infinite values fall back to hold.
    if (! std::isfinite (value))
        return geometry::hold;
    // Rounds to the nearest shape and holds it to 0..4: 2.6 gives 3, 7 gives 4 and -1 gives 0.
    return juce::jlimit (0, geometry::numShapes - 1, static_cast<int> (std::lround (value)));
}

float CurveSequencerStep::levelFromValue (float value) const noexcept
{
    const float span = rangeMaximum - rangeMinimum;
    // A zero-width range or a non-finite value shows level 0 instead of dividing by zero.
    if (span == 0.0f || ! std::isfinite (value))
        return 0.0f;
    // In a range of -24..24, a value of 12 gives 36 / 48 = 0.75, and 30 gives 1.125, held to 1.
    return juce::jlimit (0.0f, 1.0f, (value - rangeMinimum) / span);
}

float CurveSequencerStep::valueFromLevel (float newLevel) const noexcept
{
    // This does no holding: inside the range it undoes levelFromValue, so level 0.75 in -24..24
    // gives 12.
    return rangeMinimum + (rangeMaximum - rangeMinimum) * newLevel;
}

void CurveSequencerStep::setShape (int newShape)
{
    // The footer's copy is updated here at once, unlike in parameterChanged, which may run off the
    // message thread.
    shape = newShape;
    footer->shape = newShape;
}

void CurveSequencerStep::attachToState (juce::AudioProcessorValueTreeState& newState)
{
    // state is stored first so the destructor knows which listeners to remove.
    state = &newState;
    if (levelParameter != nullptr)
    {
        levelStateParameter = newState.getParameter (juce::String (levelSpan->identifier));
        // The listener is added even when the lookup fails; the level then keeps its 0.5 default.
        newState.addParameterListener (juce::String (levelSpan->identifier), this);
        if (levelStateParameter != nullptr)
            level = levelFromValue (HostParameterWrite::realValue (*levelStateParameter));
    }
    if (shapeSpan != nullptr)
    {
        shapeStateParameter = newState.getParameter (juce::String (shapeSpan->identifier));
        newState.addParameterListener (juce::String (shapeSpan->identifier), this);
        if (shapeStateParameter != nullptr)
            setShape (heldShape (HostParameterWrite::realValue (*shapeStateParameter)));
    }
    needsRepaint = true;
}

void CurveSequencerStep::parameterChanged (const juce::String& parameterID, float newValue)
{
    // An ID that matches neither parameter returns without marking a repaint.
    if (levelParameter != nullptr && parameterID == juce::String (levelSpan->identifier))
        level = levelFromValue (newValue);
    else if (shapeSpan != nullptr && parameterID == juce::String (shapeSpan->identifier))
        shape = heldShape (newValue); // the footer takes it over in the next refresh
    else
        return;
    needsRepaint = true;
}

void CurveSequencerStep::resized()
{
    // Width and curve height are cached for paint.
    width = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    curveHeight = stepAreaFraction * h;
    // At 100 px high with a fraction of 0.88, the footer starts at y 88 and is 12 px tall; the
    // default fraction of 1 leaves it no height.
    footer->setBounds (
        juce::Rectangle<float> (0.0f, stepAreaFraction * h, width, (1.0f - stepAreaFraction) * h).toNearestInt());
}

void CurveSequencerStep::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = width, H = curveHeight;
    // Level and shape are read once, so one paint uses a single value even if another thread
    // changes them meanwhile.
    const float a = level;
    const int s = shape;

    auto curve = geometry::segmentPath (s, a, endLevel, w, H);
    // An inactive step strokes its segment at alpha 51, 20 percent.
    g.setColour (inactive ? colour.withAlpha (static_cast<std::uint8_t> (51)) : colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f * m.scaledStroke(), juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));

    // fillBase 0 puts the fill's base at the bottom of the curve area and 1 at its top: with H =
    // 176 and fillBase 0.5, the base is at 88.
    const float base = (1.0f - fillBase) * H;
    // The stroked path is extended to close the area between the segment and the base line.
    curve.lineTo (w, base);
    curve.lineTo (0.0f, base);
    curve.closeSubPath();
    const auto topAlpha = static_cast<std::uint8_t> (inactive ? 51 : 128);
    const auto bottomAlpha = static_cast<std::uint8_t> (inactive ? 13 : 51);
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (topAlpha), 0.0f, H * 0.5f,
                                             colour.withAlpha (bottomAlpha), 0.0f, H, false));
    g.fillPath (curve);

    // Inactive steps get neither a handle nor a playhead dot.
    if (inactive)
        return;

    // The level handle: a vertical bar with round ends, a round dot while it has no length.
    const float y = (1.0f - a) * H;
    // spread is a fraction of H split evenly either side of the level: spread 0.2 with H 176
    // reaches 17.6 px up and down.
    const float c = spread * H * 0.5f;
    const float thickness = 8.0f * m.scaledStroke();
    g.setColour (Palette::brighter (colour, 0.3f).withAlpha (static_cast<std::uint8_t> (178)));
    if (c > 0.0f)
    {
        juce::Path handle;
        handle.startNewSubPath (w * 0.5f, y + c);
        handle.lineTo (w * 0.5f, y - c);
        g.strokePath (handle,
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.fillEllipse (w * 0.5f - thickness * 0.5f, y - thickness * 0.5f, thickness, thickness);
    }

    // A negative position, the default, means no playhead on this step; the position is a fraction
    // of the width and playheadLevel a level 0..1.
    if (playheadPosition >= 0.0f)
    {
        const float d = 8.0f * m.scaledStroke();
        g.setColour (colour);
        g.fillEllipse (w * playheadPosition - d * 0.5f, (1.0f - playheadLevel) * H - d * 0.5f, d, d);
    }
}
