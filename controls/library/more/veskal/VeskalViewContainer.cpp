/*
 * Builds a display-only view of four wing components and two frequency labels, all fed from one
 * kernel display entry. attachToState splits that entry into two wing values and two label
 * frequencies. Each refresh call reads them and rewrites a label, or moves and repaints the wings,
 * only when a value differs from the one last shown. Wings 0 and 1 (upper) follow the first wing
 * value and wings 2 and 3 (lower) the second. resized lays the labels into the bottom corners and
 * places the wings again for the new width.
 */
#include "controls/library/more/veskal/VeskalViewContainer.h"

#include "controls/DisplaySource.h"
#include "controls/SharedTypeface.h"
#include "controls/library/more/veskal/NoteName.h"

#include <cmath>
#include <cstring>

VeskalViewContainer::VeskalViewContainer (ParameterBase* slot, std::string title)
    : UIContainer (slot, std::move (title)),
      leftLabel (std::make_unique<juce::Label>()),
      rightLabel (std::make_unique<juce::Label>()),
      labelFont (SharedTypeface::light (14.0f))
{
    leftLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::green));
    leftLabel->setJustificationType (juce::Justification::left);
    rightLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::accent));
    rightLabel->setJustificationType (juce::Justification::right);
    addAndMakeVisible (*leftLabel);
    addAndMakeVisible (*rightLabel);
    // Index 0 is the left label and index 1 the right, matching label values 0 and 1 in refresh.
    labels = { leftLabel.get(), rightLabel.get() };

    // The index picks each wing's corner: 0 and 1 upper, 2 and 3 lower, even ones on the left.
    for (int i = 0; i < 4; ++i)
    {
        auto wing = std::make_unique<VeskalWing> (i);
        addAndMakeVisible (*wing);
        wings.push_back (std::move (wing));
    }
    needsTimerRefresh = true;
}

void VeskalViewContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    // The display entry is looked up by the slot parameter's index; a control without a parameter
    // slices a default-constructed DisplaySource.
    const auto display = parameter != nullptr ? DisplaySource::find (state, parameter->index) : DisplaySource {};
    // Only values the display entry holds are read: two for the wings, four with the labels.
    displayValues = display.slice (0, 2);
    labelValues = display.slice (2, 2);
}

void VeskalViewContainer::resized()
{
    UIContainer::resized();
    // Label height comes from the parent's height, not this view's: a parent 200 high gives c =
    // 36, so each label is 36 high, sits at the bottom edge and is a quarter of the width wide.
    const float c = 0.18f * static_cast<float> (getParentHeight());
    const int w = getWidth(), h = getHeight();
    leftLabel->setBounds (0, static_cast<int> (static_cast<float> (h) - c), w / 4, static_cast<int> (c));
    rightLabel->setBounds (w * 3 / 4, static_cast<int> (static_cast<float> (h) - c), w / 4, static_cast<int> (c));
    // A font 30% of the label height (10.8 for c = 36), kept above zero when the parent has no
    // height.
    labelFont.setHeight (juce::jmax (0.1f, 0.3f * c));
    for (auto* label : labels)
        label->setFont (labelFont);
    // Wing spans depend on the width, so they are placed again after every resize.
    placeWings();
}

void VeskalViewContainer::refresh()
{
    if (! labelValues.isEmpty())
        for (int i = 0; i < 2; ++i)
        {
            const float f = labelValues.read (i);
            // Compared by bits, so that a value that is not a number is not rewritten on every tick.
            if (std::memcmp (&f, &shownLabelValues[i], sizeof (float)) == 0)
                continue;
            // shownLabelValues starts at 0, so a label is first written when a value whose bits
            // differ from +0.0 arrives.
            shownLabelValues[i] = f;
            labels[static_cast<std::size_t> (i)]->setText (NoteName::frequencyLabel (f), juce::dontSendNotification);
        }

    if (displayValues.isEmpty())
        return;
    // Collected over both values, so the wings are placed and repainted at most once per call.
    bool changed = false;
    for (int i = 0; i < 2; ++i)
    {
        // A wing value runs from 0 (open) to 1 (closed); one that is not a number leaves the wing
        // as it was.
        const auto value = displayValueWithin (displayValues.read (i), 0.0f, 1.0f);
        if (value.has_value() && *value != wingValues[i])
        {
            wingValues[i] = *value;
            changed = true;
        }
    }
    if (changed)
    {
        placeWings();
        repaint();
    }
}

// Left wings run from one pixel left of the centre towards the quarter mark, right wings from the
// centre towards the three-quarter mark. For w = 400: a left wing at s = 0 spans x 100, width 99;
// at s = 1, x 199, width 1. A right wing at s = 0 spans x 200, width 100; at s = 1, width 0. min
// and abs give the span whichever end is greater.
std::pair<int, int> VeskalViewContainer::wingSpan (int wing) const
{
    const float w = static_cast<float> (getWidth());
    const float q = w / 4.0f, m = w / 2.0f;
    const float s = wingValues[wing < 2 ? 0 : 1]; // within 0 .. 1 (taken so by refresh)

    const bool left = wing == 0 || wing == 2;
    const int a = left ? static_cast<int> (m - 1.0f) : static_cast<int> (m + (1.0f - s) * q);
    const int b = left ? static_cast<int> (q + m * s * 0.5f) : static_cast<int> (m);
    return { std::min (a, b), std::abs (a - b) };
}

void VeskalViewContainer::placeWings()
{
    for (std::size_t i = 0; i < wings.size(); ++i)
    {
        auto& wing = *wings[i];
        const auto [x, width] = wingSpan (static_cast<int> (i));
        const float value = wingValues[i < 2 ? 0 : 1];
        // A wing repaints only when its value changes; its bounds are set on every call.
        if (value != wing.value)
        {
            wing.value = value;
            wing.repaint();
        }
        wing.setBounds (x, 0, width, getHeight());
    }
}

void VeskalViewContainer::paint (juce::Graphics&)
{
    // The wings draw themselves; they are placed whenever the size or a wing value changes.
}
