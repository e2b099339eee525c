/*
 * Shows a panel for typing exact values of one or two parameters. ControlEditorOverlay gives each
 * of its two ControlEditorParameter rows a Pair in showEntries. It hides itself when a row calls
 * closeRequested after OK, Return or the default button. A row shows the host parameter's plain
 * value, turned into a period for hertz-less rates and mapped through an optional display range.
 * applyText applies the period and range conversions to the typed text and then writes it to the
 * host parameter; a typed value gets its own undo step only after setUndoManager.
 */
#include "editor/overlays/ControlEditorOverlay.h"

#include "controls/HostParameterWrite.h"
#include "controls/Palette.h"
#include "controls/SharedTypeface.h"

#include <cmath>

namespace
{
// The parameter's value in its own units. A float parameter keeps its plain value, which a round
// trip through 0..1 would blur ("2" reading back as "2.0015" on a skewed range).
float plainValue (const juce::RangedAudioParameter& parameter)
{
    if (auto* floatParameter = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
        return floatParameter->get();
    return HostParameterWrite::realValue (parameter);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// One row

ControlEditorParameter::ControlEditorParameter()
    : nameLabel (std::make_unique<juce::Label>()),
      valueEditor (std::make_unique<juce::TextEditor>()),
      unitLabel (std::make_unique<juce::Label>()),
      okButton (std::make_unique<juce::TextButton>()),
      defaultButton (std::make_unique<juce::TextButton>())
{
    addAndMakeVisible (*nameLabel);
    addAndMakeVisible (*valueEditor);
    addAndMakeVisible (*okButton);
    addAndMakeVisible (*defaultButton);
    addAndMakeVisible (*unitLabel);

    nameLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::white));
    nameLabel->setJustificationType (juce::Justification::centred);
    unitLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::white));
    unitLabel->setJustificationType (juce::Justification::centredLeft);

    valueEditor->setLookAndFeel (&lookAndFeel);
    valueEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (Palette::backgroundRaised));
    valueEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (Palette::white));
    valueEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (Palette::accent));
    valueEditor->setColour (juce::TextEditor::textColourId, juce::Colour (Palette::white));
    // Selecting everything on focus lets typing replace the shown value.
    valueEditor->setSelectAllWhenFocused (true);
    valueEditor->setJustification (juce::Justification::centredLeft);

    okButton->setLookAndFeel (&lookAndFeel);
    okButton->setButtonText ("OK");
    okButton->setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::backgroundRaised));
    okButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accent));
    okButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));

    defaultButton->setLookAndFeel (&lookAndFeel);
    defaultButton->setButtonText ("Set to default value");
    defaultButton->setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::backgroundRaised));
    defaultButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::secondaryText));
    defaultButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));

    // OK and Return both apply the text, and every action ends by asking the delegate to close.
    okButton->onClick = [this] { applyText(); };
    valueEditor->onReturnKey = [this] { applyText(); };
    defaultButton->onClick = [this] { setToDefault(); };
}

void ControlEditorParameter::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    nameLabel->setBounds (0, 0, w, h / 3);
    // Height splits into thirds: the name on top, then the value, unit and OK in width shares of
    // 3:1:2, then the default button. At w 300, the editor is 146 wide at x 4, the unit 46 at x
    // 154 and OK 92 at x 204.
    valueEditor->setBounds (4, h / 3 + 4, 3 * w / 6 - 4, h / 3 - 8);
    unitLabel->setBounds (3 * w / 6 + 4, h / 3 + 4, w / 6 - 4, h / 3 - 8);
    okButton->setBounds (4 * w / 6 + 4, h / 3 + 4, 2 * w / 6 - 8, h / 3 - 8);
    defaultButton->setBounds (4, 2 * h / 3 + 4, w - 8, h / 3 - 8);

    const float fh = static_cast<float> (h);
    nameLabel->setFont (SharedTypeface::light (0.25f * fh));
    unitLabel->setFont (SharedTypeface::light (0.2f * fh));
    valueEditor->applyFontToAllText (SharedTypeface::light (0.2f * fh));
}

bool ControlEditorParameter::showsPeriod() const
{
    // A rate without the hertz flag is shown and typed as a period, 1000 divided by the value.
    return parameter != nullptr && parameter->unit == Unit::rate
           && (parameter->flags & ParameterFlags::rateInHertz) == 0;
}

void ControlEditorParameter::setEntry (const Pair& pair)
{
    hostParameter = pair.first;
    const auto& entry = pair.second;
    parameter = entry.parameter;

    // Without a host parameter, the row shows 0. A value of 4 on a period rate shows as 250.
    float v = hostParameter != nullptr ? plainValue (*hostParameter) : 0.0f;
    if (showsPeriod())
        v = 1000.0f / v;

    hasRange = entry.hasRange;
    if (hasRange)
    {
        defaultValue = entry.defaultValue;
        unitText = entry.unitText;
        rangeMin = entry.rangeMin;
        rangeMax = entry.rangeMax;
        toNormalised = entry.toNormalised;
        fromNormalised = entry.fromNormalised;
        // The range maps after the period conversion, taking v as 0..1. Linearly, 0.25 in 20..100
        // shows as 40.
        if (fromNormalised != nullptr)
            fromNormalised (rangeMin, rangeMax, &v, 1);
        else
            v = rangeMin + (rangeMax - rangeMin) * v;
    }

    valueEditor->setText (juce::String (v), juce::sendNotification);
    nameLabel->setText (entry.displayName, juce::dontSendNotification);
    // The range's own unit text wins when it is not empty; otherwise the parameter's unit supplies
    // the suffix.
    const auto unit = hasRange && unitText.isNotEmpty()
                          ? unitText
                          : (parameter != nullptr ? unitSuffix (*parameter) : juce::String());
    unitLabel->setText (unit, juce::dontSendNotification);
    // Bringing the editor to front also asks for keyboard focus, which showEntries requests again
    // once the overlay is visible.
    valueEditor->toFront (true);
}

void ControlEditorParameter::write (float value)
{
    // A NaN or a row without a host parameter writes nothing.
    if (hostParameter == nullptr || std::isnan (value))
        return;

    // An infinite value (a period of 0 turned into a rate) stands for the range's end it lies beyond.
    const auto& range = hostParameter->getNormalisableRange();
    if (std::isinf (value))
        value = value > 0 ? range.end : range.start;

    // An unchanged value is not written, so it starts no undo step and sends no host notification.
    if (value == plainValue (*hostParameter))
        return;

    // Without a step of its own, a typed value would join the last gesture's step and an undo of
    // that gesture would take the typed value away with it.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    // snapToLegalValue applies the range's own snapping and limits before the value is converted
    // to 0..1.
    hostParameter->setValueNotifyingHost (
        hostParameter->convertTo0to1 (hostParameter->getNormalisableRange().snapToLegalValue (value)));
}

void ControlEditorParameter::applyText()
{
    // Text that does not read as a number gives 0.
    float v = static_cast<float> (valueEditor->getText().getDoubleValue());
    if (showsPeriod())
        v = 1000.0f / v;

    if (hasRange)
    {
        // Applies the inverse range mapping: linearly, 40 in 20..100 becomes 0.25.
        if (toNormalised != nullptr)
            toNormalised (rangeMin, rangeMax, &v, 1);
        else
            v = (v - rangeMin) / (rangeMax - rangeMin);
    }

    write (v);
    if (delegate != nullptr)
        delegate->closeRequested();
}

void ControlEditorParameter::setToDefault()
{
    // The default comes from the entry's range when it has one, and otherwise from the parameter.
    // It is written like typed text, so it also gets its own undo step.
    const float v = hasRange ? defaultValue : (parameter != nullptr ? parameter->defaultValue : 0.0f);
    write (v);
    if (delegate != nullptr)
        delegate->closeRequested();
}

juce::String ControlEditorParameter::unitSuffix (const Parameter& p)
{
    // Returns an empty suffix for any unit not listed here.
    switch (p.unit)
    {
        case Unit::percent: return "%";
        case Unit::seconds: return "s";
        case Unit::milliseconds: return "ms";
        // Degrees and angles share one suffix.
        case Unit::degrees:
        case Unit::angle: return juce::String::fromUTF8 ("\xc2\xb0");
        // Matches showsPeriod: a hertz-less rate is edited as a period in milliseconds.
        case Unit::rate: return (p.flags & ParameterFlags::rateInHertz) != 0 ? "Hz" : "ms";
        case Unit::frequency: return "Hz";
        case Unit::semitones: return "st";
        case Unit::decibels: return "dB";
        default: return {};
    }
}

// ---------------------------------------------------------------------------------------------
// The overlay

ControlEditorOverlay::ControlEditorOverlay()
{
    // Two rows, built hidden, each reporting its actions to this overlay.
    for (int i = 0; i < 2; ++i)
    {
        auto& row = *rows.emplace_back (std::make_unique<ControlEditorParameter>());
        addAndMakeVisible (row);
        row.setVisible (false);
        row.delegate = this;
    }
}

void ControlEditorOverlay::setUndoManager (juce::UndoManager* history)
{
    // Both rows record into the same history.
    for (auto& row : rows)
        row->undoManager = history;
}

void ControlEditorOverlay::showEntries (std::vector<ControlEditorParameter::Pair> pairs)
{
    // Two rows: a caller handing over more than two entries gets the first two edited.
    if (pairs.size() > rows.size())
        pairs.erase (pairs.begin() + static_cast<std::ptrdiff_t> (rows.size()), pairs.end());
    // An empty list leaves the overlay as it was.
    if (pairs.empty())
        return;

    entries = std::move (pairs);
    // Filling rows from last to first makes row 0's setEntry run last, so its value field is the
    // last to ask for the focus.
    for (int j = static_cast<int> (entries.size()) - 1; j >= 0; --j)
    {
        rows[static_cast<std::size_t> (j)]->setEntry (entries[static_cast<std::size_t> (j)]);
        rows[static_cast<std::size_t> (j)]->setVisible (true);
    }
    // With one entry, the second row could still be visible from an earlier call showing two
    // entries.
    if (entries.size() == 1)
        rows[1]->setVisible (false);

    // The layout depends on the new entry count, so it runs before the overlay is shown.
    resized();
    setVisible (true);
    toFront (true);
    // The value field asked for the focus while the overlay was still hidden; ask again now.
    rows[0]->valueEditor->grabKeyboardFocus();
}

void ControlEditorOverlay::closeRequested()
{
    setVisible (false);
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::accentDark));
    g.fillRoundedRectangle (panel.toFloat(), cornerSize (panel));
}

void ControlEditorOverlay::resized()
{
    const int n = static_cast<int> (entries.size());
    // Without entries, the base class's panel layout applies.
    if (n == 0)
    {
        Overlay::resized();
        return;
    }

    const int w = getWidth();
    const int h = getHeight();
    // The panel loses 0.8 / n of the width and 70% of the height, so one row gets 20% of the width
    // and two rows 60%. At 1000 x 600 with n 2, dx is -200 and dy -210, giving a 600 x 180 panel
    // at 200, 210.
    const int dx = static_cast<int> (static_cast<float> (w) * (-0.4f / static_cast<float> (n)));
    const int dy = static_cast<int> (static_cast<float> (h) * -0.35f);
    panel = { -dx, -dy, std::max (0, w + 2 * dx), std::max (0, h + 2 * dy) };

    // The rows split the panel width equally, 300 pixels each in the example above.
    for (int i = n - 1; i >= 0; --i)
        rows[static_cast<std::size_t> (i)]->setBounds (panel.getX() + panel.getWidth() * i / n, panel.getY(),
                                                       panel.getWidth() / n, panel.getHeight());
}
