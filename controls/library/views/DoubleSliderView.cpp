/*
 * Draws two thumbs on one bar and edits two frequency parameters from it. Positions 0 to 1 are
 * linear in the note numbers frequencyToNote gives across each span, and positionOf and valueAt
 * convert between the two. A press picks a drag mode and opens one undo transaction and one change
 * gesture. Each move goes through applyDrag, which stores positions and writes values, and the
 * release snaps the thumbs back to their parameters' values. Positions are atomics because the
 * container writes them from any thread.
 */
#include "controls/library/views/DoubleSliderView.h"

#include "controls/Palette.h"
#include "controls/UIMetrics.h"
#include "core/params/ParameterMappings.h"

#include <algorithm>
#include <cmath>

const juce::Colour DoubleSliderView::defaultRangeColours[3] = { juce::Colour (Palette::green),
                                                                juce::Colour (Palette::accent),
                                                                juce::Colour (Palette::red) };

DoubleSliderView::DoubleSliderView (Parameter* first, Parameter* second)
    : firstSpan (first),
      secondSpan (second),
      firstParameter (first),
      secondParameter (second),
      rangeColours (std::begin (defaultRangeColours), std::end (defaultRangeColours)),
      firstLabel (std::make_unique<juce::Label>()),
      secondLabel (std::make_unique<juce::Label>())
{
    firstLabel->setJustificationType (juce::Justification::centredLeft);
    secondLabel->setJustificationType (juce::Justification::centredRight);
    for (auto* label : { firstLabel.get(), secondLabel.get() })
    {
        // Every press belongs to the bar underneath.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
}

DoubleSliderView::~DoubleSliderView() = default;

float DoubleSliderView::positionOf (float value, const ParameterSpan& span)
{
    const float lo = frequencyToNote (span.min);
    const float hi = frequencyToNote (span.max);
    // Also true when either end is NaN; a span whose ends map to the same note puts every value at
    // 0.
    if (! (hi != lo))
        return 0.0f;
    // Not clamped: values outside the span give positions below 0 or above 1.
    return (frequencyToNote (value) - lo) / (hi - lo);
}

float DoubleSliderView::valueAt (float position, const ParameterSpan& span)
{
    const float lo = frequencyToNote (span.min);
    const float hi = frequencyToNote (span.max);
    // Inverse of positionOf for the same span; positions outside 0..1 extrapolate beyond it.
    return noteToFrequency (lo + position * (hi - lo));
}

DoubleSliderView::DragMode DoubleSliderView::chooseDragMode (float p, float first, float second)
{
    const float d1 = std::abs (p - first), d2 = std::abs (p - second);
    // Example with thumbs at 0.2 and 0.6: a press at 0.4 moves the whole range if wholeRangeMargin
    // is below 0.2, and a press at 0.65 takes the second thumb. Equal distances go to the second
    // thumb, and crossed thumbs never allow a whole-range drag.
    if (first < p && p < second && d1 > wholeRangeMargin && d2 > wholeRangeMargin)
        return wholeRange;
    return d2 <= d1 ? secondThumb : firstThumb;
}

juce::Colour DoubleSliderView::rangeColour (std::size_t i) const
{
    if (i < rangeColours.size())
        return rangeColours[i];
    // Missing entries fall back to the default with the same index, and indices past 2 fall back
    // to the last default.
    return defaultRangeColours[std::min<std::size_t> (i, 2)];
}

void DoubleSliderView::resized()
{
    followValues();
    const auto font = UIMetrics::forComponent (this).getSharedFont();
    for (auto* label : { firstLabel.get(), secondLabel.get() })
    {
        // Both labels span the whole bar; their left and right justification puts them at opposite
        // ends.
        label->setBounds (getLocalBounds());
        label->setFont (font);
    }
}

void DoubleSliderView::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float x1 = w * firstPosition.load(), x2 = w * secondPosition.load();

    g.setColour (rangeColour (0));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, x1, h));
    g.setColour (inactive ? rangeColour (1).withAlpha (static_cast<juce::uint8> (0x4c)) : rangeColour (1));
    // Crossed thumbs leave the middle band empty, and the right band then starts at x2, over part
    // of the left band.
    g.fillRect (juce::Rectangle<float> (x1, 0.0f, std::max (x2 - x1, 0.0f), h));
    g.setColour (rangeColour (2));
    g.fillRect (juce::Rectangle<float> (x2, 0.0f, w - x2, h));

    g.setColour (juce::Colour (Palette::white));
    for (const float x : { x1, x2 })
        g.fillRoundedRectangle (x - 2.0f, 0.15f * h, 4.0f, 0.7f * h, 1.6f);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), m.halfScaledStroke());

    // Not attached yet: nothing to print.
    auto text = [] (const juce::RangedAudioParameter* p)
    {
        return p != nullptr ? juce::String (juce::roundToInt (HostParameterWrite::realValue (*p))) + " Hz"
                            : juce::String();
    };
    firstLabel->setText (text (firstStateParameter), juce::dontSendNotification);
    secondLabel->setText (text (secondStateParameter), juce::dontSendNotification);
}

float DoubleSliderView::proportionOf (const juce::MouseEvent& event) const
{
    // Not clamped: a drag beyond either edge gives a proportion below 0 or above 1.
    return static_cast<float> (event.x) / static_cast<float> (getWidth());
}

void DoubleSliderView::mouseDown (const juce::MouseEvent& event)
{
    // Right presses belong to the container (control editor); a bar without width has no positions.
    if (event.mods.isRightButtonDown() || getWidth() <= 0)
        return;

    // Opened before any write of this press so the whole drag undoes as one step.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();

    const float p = proportionOf (event);
    dragStart = p;
    dragMode = chooseDragMode (p, firstPosition.load(), secondPosition.load());
    if (dragMode == wholeRange)
    {
        firstAtDragStart = firstPosition.load();
        secondAtDragStart = secondPosition.load();
        gesture.begin ({ firstStateParameter, secondStateParameter });
    }
    else
    {
        gesture.begin ({ dragMode == firstThumb ? firstStateParameter : secondStateParameter });
    }
    // Applies the press at once, so the chosen thumb jumps to the pointer; a whole-range press
    // writes the current values unchanged.
    applyDrag (p);
}

void DoubleSliderView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || getWidth() <= 0)
        return;
    applyDrag (proportionOf (event));
}

void DoubleSliderView::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() && getWidth() > 0)
        applyDrag (proportionOf (event));
    if (dragMode != none)
        followValues();
    dragMode = none;
    gesture.end();
}

void DoubleSliderView::followValues()
{
    // A thumb dragged past an end stays where the pointer left it while its value is pinned at
    // the end, and no change report comes to move it back; a later press must find it where the
    // value puts it.
    if (firstStateParameter != nullptr)
        firstPosition.store (positionOf (HostParameterWrite::realValue (*firstStateParameter), firstSpan));
    if (secondStateParameter != nullptr)
        secondPosition.store (positionOf (HostParameterWrite::realValue (*secondStateParameter), secondSpan));
    needsRepaint.store (true);
}

void DoubleSliderView::write (juce::RangedAudioParameter* target, float position, const ParameterSpan& span)
{
    if (target != nullptr)
        HostParameterWrite::setReal (*target, valueAt (position, span));
}

void DoubleSliderView::applyDrag (float p)
{
    switch (dragMode)
    {
        case firstThumb:
            firstPosition.store (p);
            write (firstStateParameter, p, firstSpan);
            break;
        case secondThumb:
            secondPosition.store (p);
            write (secondStateParameter, p, secondSpan);
            break;
        case wholeRange:
        {
            // Each end stops at its edge by itself, so the range narrows there and widens back
            // when the pointer returns.
            const float shift = dragStart - p;
            // Example: thumbs at 0.2 and 0.6 and a drag from 0.4 to 0.9 give a shift of −0.5. The
            // first thumb goes to 0.7 and the second to 1.1, clamped to 1; moving back to 0.4
            // restores 0.2 and 0.6.
            const float first = std::clamp (firstAtDragStart - shift, 0.0f, 1.0f);
            const float second = std::clamp (secondAtDragStart - shift, 0.0f, 1.0f);
            firstPosition.store (first);
            secondPosition.store (second);
            write (firstStateParameter, first, firstSpan);
            write (secondStateParameter, second, secondSpan);
            break;
        }
        case none: break;
    }
}
