/*
 * Draws a low-pass and a high-pass filter in one response view and turns handle drags into cutoff
 * and resonance changes. parameterChanged, which can run on any thread, moves the stored handle
 * positions and on flags and sets dirty. refresh, on the message thread, also picks up newly
 * published display values, then clears responsePath and repaints. paint calls rebuild whenever
 * that path is empty. A press picks a handle and opens an undo transaction and a host gesture.
 * Each drag writes both parameters of that filter, and release puts the handle back at the values
 * and ends the gesture.
 */
#include "controls/filter/DoubleFilterView.h"

#include "controls/UIMetrics.h"
#include "core/params/ParameterMappings.h"

#include <algorithm>

namespace
{
// Both state texts are the same, so the switch reads LP or HP whether on or off. Without padding
// it fits the one-font-height slot that resized gives it.
std::unique_ptr<OnOffContainer> makeSwitch (Parameter* slot, const std::string& text)
{
    auto button = std::make_unique<OnOffContainer> (slot, std::string(), std::vector<std::string> { text, text });
    button->padLeft = button->padRight = button->padTop = button->padBottom = false;
    return button;
}

float clampFrequency (float f)
{
    // Keeps frequencies inside the plotted range so handles and response stay on the axis.
    return std::clamp (f, FilterResponse::minimumFrequency, FilterResponse::maximumFrequency);
}

float clampDecibels (float g)
{
    return std::clamp (g, -FilterResponse::decibelRange, FilterResponse::decibelRange);
}
} // namespace

DoubleFilterView::DoubleFilterView (Parameter* lowCutoff, Parameter* lowResonance, Parameter* lowSwitch,
                                    Parameter* highCutoff, Parameter* highResonance, Parameter* highSwitch)
    : slots { lowCutoff, lowResonance, lowSwitch, highCutoff, highResonance, highSwitch },
      lowPassSwitch (makeSwitch (lowSwitch, "LP")),
      lowPassLabel (std::make_unique<juce::Label>()),
      highPassSwitch (makeSwitch (highSwitch, "HP")),
      highPassLabel (std::make_unique<juce::Label>())
{
    // Each span is built from its slot and supplies the min and max used by valueOf and the drag
    // mapping.
    for (int k = 0; k < numSlots; ++k)
        spans[static_cast<std::size_t> (k)] = ParameterSpan (slots[static_cast<std::size_t> (k)]);

    addAndMakeVisible (*lowPassLabel);
    addAndMakeVisible (*highPassLabel);
    addAndMakeVisible (*lowPassSwitch);
    addAndMakeVisible (*highPassSwitch);
    lowPassLabel->setJustificationType (juce::Justification::right);
    highPassLabel->setJustificationType (juce::Justification::left);
    // Labels pass clicks through, so presses over the readouts still reach the view's handle
    // logic.
    for (auto* label : { lowPassLabel.get(), highPassLabel.get() })
        label->setInterceptsMouseClicks (false, false);

    for (auto* s : { lowPassSwitch.get(), highPassSwitch.get() })
    {
        s->hideTitle();
        s->look.squareButton = false;
    }
}

DoubleFilterView::~DoubleFilterView() = default;

// The attached host parameter comes first, then the slot's default, then the span minimum for a
// null slot.
float DoubleFilterView::valueOf (int k) const
{
    const auto i = static_cast<std::size_t> (k);
    if (auto* host = hostParameters[i])
        return HostParameterWrite::realValue (*host);
    return slots[i] != nullptr ? slots[i]->defaultValue : spans[i].min;
}

void DoubleFilterView::parameterChanged (int k, float value)
{
    // Uses the size stored at layout time rather than getWidth, because this can run on another
    // thread.
    const float w = static_cast<float> (laidOutWidth.load()), h = static_cast<float> (laidOutHeight.load());
    switch (k)
    {
        case lowPassCutoff: lowX.store (FilterResponse::handleX (value, w)); break;
        case lowPassResonance: lowY.store (FilterResponse::handleY (value, h)); break;
        case highPassCutoff: highX.store (FilterResponse::handleX (value, w)); break;
        case highPassResonance: highY.store (FilterResponse::handleY (value, h)); break;
        // Any nonzero switch value counts as on here.
        case lowPassSwitchSlot: lowPassOn.store (value != 0.0f); break;
        case highPassSwitchSlot: highPassOn.store (value != 0.0f); break;
        // Other slots return without setting dirty, so they cause no repaint.
        default: return;
    }
    dirty.store (true);
}

bool DoubleFilterView::refresh()
{
    // New published values force a rebuild and drop the old display path so it is recomputed too.
    if (takeNewDisplayValues (displaySources, displayShown))
    {
        dirty.store (true);
        displayPath.clear();
    }

    // exchange reads and clears the flag in one step, so a change that arrives later sets it again
    // and gets its own repaint.
    if (! dirty.exchange (false))
        return false;
    // An empty path is what makes the next paint call rebuild.
    responsePath.clear();
    repaint();
    return true;
}

void DoubleFilterView::resized()
{
    responsePath.clear();
    laidOutWidth.store (getWidth());
    laidOutHeight.store (getHeight());
    const auto& m = UIMetrics::forComponent (this);
    const auto font = m.getSharedFont();
    const float h = font.getHeight();
    const float p = m.scaledMargin();
    const float w = static_cast<float> (getWidth());
    auto at = [] (float x, float y, float width, float height)
    {
        return juce::Rectangle<int> (static_cast<int> (x), static_cast<int> (y), static_cast<int> (width),
                                     static_cast<int> (height));
    };
    // HP sits top-left and LP top-right. Each switch is one font height tall and 2.5 wide, with
    // its readout below it, 5 font heights wide and 2 tall.
    highPassSwitch->setBounds (at (p, p, 2.5f * h, h));
    highPassLabel->setBounds (at (p, p + h, 5.0f * h, 2.0f * h));
    lowPassSwitch->setBounds (at (w - 2.5f * h - p, p, 2.5f * h, h));
    lowPassLabel->setBounds (at (w - 5.0f * h - p, p + h, 5.0f * h, 2.0f * h));

    // Handle pixels scale with the size, so they are recomputed from the values after every
    // layout.
    updateHandlesFromValues();

    lowPassLabel->setFont (font.withHeight (0.8f * h));
    highPassLabel->setFont (font.withHeight (0.8f * h));
}

void DoubleFilterView::updateHandlesFromValues()
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Handle positions in pixels, taken from the values in real units.
    lowX.store (FilterResponse::handleX (valueOf (lowPassCutoff), w));
    lowY.store (FilterResponse::handleY (valueOf (lowPassResonance), h));
    highX.store (FilterResponse::handleX (valueOf (highPassCutoff), w));
    highY.store (FilterResponse::handleY (valueOf (highPassResonance), h));
}

bool DoubleFilterView::hasDisplayValues() const
{
    // Published values are used only when all four sources exist; a partial set is ignored.
    return std::all_of (displaySources.begin(), displaySources.end(),
                        [] (const DisplaySource& s) { return ! s.isEmpty(); });
}

void DoubleFilterView::rebuild()
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Each flag is loaded once, so the readouts, handles and response agree even if a listener
    // changes it during the rebuild.
    const bool lowOn = lowPassOn.load(), highOn = highPassOn.load();
    const float fLow = clampFrequency (valueOf (lowPassCutoff)), gLow = clampDecibels (valueOf (lowPassResonance));
    const float fHigh = clampFrequency (valueOf (highPassCutoff)), gHigh = clampDecibels (valueOf (highPassResonance));

    auto showReadouts = [&] (float fl, float gl, float fh, float gh)
    {
        lowPassLabel->setColour (juce::Label::textColourId,
                                 juce::Colour (lowOn ? Palette::white : Palette::secondaryText));
        highPassLabel->setColour (juce::Label::textColourId,
                                  juce::Colour (highOn ? Palette::white : Palette::secondaryText));
        lowPassLabel->setText (FilterResponse::readout (fl, gl), juce::dontSendNotification);
        highPassLabel->setText (FilterResponse::readout (fh, gh), juce::dontSendNotification);
    };
    // The readouts first show the parameter values; when published values are available they are
    // overwritten below.
    showReadouts (fLow, gLow, fHigh, gHigh);

    // Handles: the one nearer the mouse grows while the mouse is over the view (both, when only
    // one filter is on).
    const float d = 0.45f * static_cast<float> (lowPassSwitch->getHeight());
    float dLow = d, dHigh = d;
    if (mouseOver)
    {
        // With both filters on, only the nearer handle grows. With one on, both sizes grow, but
        // only that filter's handle is drawn.
        if (lowOn && highOn)
            (nearestIsLowPass ? dLow : dHigh) *= 1.15f;
        else
            dLow = dHigh = d * 1.15f;
    }
    lowPassHandlePath.clear();
    highPassHandlePath.clear();
    // A filter that is off gets no handle path, so it is neither filled nor outlined.
    if (lowOn)
        lowPassHandlePath.addEllipse (FilterResponse::xOfFrequency (fLow, w) - dLow / 2.0f,
                                      FilterResponse::yOfDecibels (gLow, h) - dLow / 2.0f, dLow, dLow);
    if (highOn)
        highPassHandlePath.addEllipse (FilterResponse::xOfFrequency (fHigh, w) - dHigh / 2.0f,
                                       FilterResponse::yOfDecibels (gHigh, h) - dHigh / 2.0f, dHigh, dHigh);

    responsePath = FilterResponse::responseArea (lowOn, fLow, gLow, highOn, fHigh, gHigh, w, h);

    // An inactive view keeps the display path it had and shows only the parameter readouts.
    if (! inactive && hasDisplayValues())
    {
        // Published cutoffs are in note units and are converted to Hz before clamping; resonances
        // are already in dB.
        const float fl = clampFrequency (noteToFrequency (displayShown[0])), gl = clampDecibels (displayShown[1]);
        const float fh = clampFrequency (noteToFrequency (displayShown[2])), gh = clampDecibels (displayShown[3]);
        displayPath = FilterResponse::responseArea (lowOn, fl, gl, highOn, fh, gh, w, h);
        showReadouts (fl, gl, fh, gh);
    }
}

void DoubleFilterView::paint (juce::Graphics& g)
{
    // refresh, resized and the container's colour and inactive changes all clear the path to make
    // this rebuild.
    if (responsePath.isEmpty())
        rebuild();

    const float m = UIMetrics::forComponent (this).scaledStroke();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const juce::PathStrokeType stroke (m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const bool showDisplay = ! inactive && hasDisplayValues();
    const bool anyOn = lowPassOn.load() || highPassOn.load();

    // The flags tell drawResponse whether to show the published response and whether the view is
    // active with any filter on.
    FilterResponse::drawResponse (g, responsePath, displayPath, showDisplay, ! inactive && anyOn, accentColour, h,
                                  stroke);

    // Each handle is filled with its switch's shade of the accent, then outlined in white.
    g.setColour (lowPassSwitch->accentColour);
    g.fillPath (lowPassHandlePath);
    g.setColour (highPassSwitch->accentColour);
    g.fillPath (highPassHandlePath);
    g.setColour (juce::Colours::white);
    g.strokePath (lowPassHandlePath, stroke);
    g.strokePath (highPassHandlePath, stroke);

    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * m);
}

void DoubleFilterView::setParameterFromProportion (float proportion, juce::RangedAudioParameter* target,
                                                   const ParameterSpan* span)
{
    if (target == nullptr || span == nullptr)
        return;
    // Cutoffs are recognised by comparing the target with the two cutoff slots' host parameters.
    const bool cutoff = target == hostParameters[lowPassCutoff] || target == hostParameters[highPassCutoff];
    const float value = cutoff ? FilterResponse::cutoffForProportion (proportion, span->min, span->max)
                               : FilterResponse::linearForProportion (proportion, span->min, span->max);
    HostParameterWrite::setReal (*target, value);
}

void DoubleFilterView::storeHandle (bool lowPass, juce::Point<int> position)
{
    (lowPass ? lowX : highX).store (position.x);
    (lowPass ? lowY : highY).store (position.y);
}

void DoubleFilterView::mouseDown (const juce::MouseEvent& event)
{
    // Only presses on the view itself can start a drag; right presses are left for the container.
    if (event.mods.isRightButtonDown() || event.eventComponent != this)
        return;

    const auto position = event.getPosition();
    // None means the press hit no handle, so the later drag events do nothing.
    const auto chosen =
        FilterResponse::chooseHandle (lowPassOn.load(), highPassOn.load(), position, lowPassHandle(), highPassHandle());
    if (chosen == FilterResponse::Handle::none)
    {
        dragging = false;
        return;
    }

    dragging = true;
    draggingLowPass = chosen == FilterResponse::Handle::lowPass;
    // One undo transaction per press, so the whole drag undoes as one step.
    if (state != nullptr && state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();
    const auto cutoff = draggingLowPass ? lowPassCutoff : highPassCutoff;
    const auto resonance = draggingLowPass ? lowPassResonance : highPassResonance;
    gesture.begin (
        { hostParameters[static_cast<std::size_t> (cutoff)], hostParameters[static_cast<std::size_t> (resonance)] });

    // The handle jumps to the press point and the values follow at once, so a click alone sets the
    // filter.
    storeHandle (draggingLowPass, position);
    applyDrag (position);
}

void DoubleFilterView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    applyDrag (event.getPosition());
}

void DoubleFilterView::mouseUp (const juce::MouseEvent&)
{
    // During the drag the dragged handle's hit-test position follows the mouse, which may have
    // left the view while the values stayed pinned at an end; no listener call comes to move it
    // back, so it is taken from the values again, where the handles are drawn.
    if (dragging)
        updateHandlesFromValues();
    dragging = false;
    gesture.end();
}

void DoubleFilterView::applyDrag (juce::Point<int> position)
{
    // Drags after a press that missed both handles are ignored.
    if (! dragging)
        return;
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // A zero-size view would divide by zero below.
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float px = std::clamp (static_cast<float> (position.x) / w, 0.0f, 1.0f);
    // y is flipped so the top edge gives proportion 1; y = 50 in a 200-pixel view gives 0.75.
    const float py = std::clamp (1.0f - static_cast<float> (position.y) / h, 0.0f, 1.0f);
    const auto cutoff = static_cast<std::size_t> (draggingLowPass ? lowPassCutoff : highPassCutoff);
    const auto resonance = static_cast<std::size_t> (draggingLowPass ? lowPassResonance : highPassResonance);
    // Each filter's cutoff follows the horizontal proportion and its resonance the vertical one.
    setParameterFromProportion (px, hostParameters[cutoff], &spans[cutoff]);
    setParameterFromProportion (py, hostParameters[resonance], &spans[resonance]);
    // The handle follows the raw mouse, even outside the view, while the values stay clamped;
    // mouseUp reconciles the two.
    storeHandle (draggingLowPass, position);
    // Repaints with the cached path; the response itself is rebuilt once refresh sees dirty.
    repaint();
}

void DoubleFilterView::mouseEnter (const juce::MouseEvent&)
{
    // Hovering changes the handle sizes, so the view is marked for a rebuild.
    mouseOver = true;
    dirty.store (true);
}

void DoubleFilterView::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    dirty.store (true);
}

void DoubleFilterView::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const auto lp = lowPassHandle(), hp = highPassHandle();
    const auto dLow = static_cast<long long> (p.getDistanceSquaredFrom (lp));
    const auto dHigh = static_cast<long long> (p.getDistanceSquaredFrom (hp));
    // On equal distances the high-pass counts as nearest. dirty is set only when the choice flips,
    // so ordinary moves cause no rebuild.
    if (! nearestIsLowPass && dHigh > dLow)
    {
        nearestIsLowPass = true;
        dirty.store (true);
    }
    else if (nearestIsLowPass && dLow >= dHigh)
    {
        nearestIsLowPass = false;
        dirty.store (true);
    }
}
