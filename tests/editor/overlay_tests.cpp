/*
 * Checks the editor's overlays: the base overlay's inset panel, which closes on a press beside it,
 * the control editor that a right click opens for typing values, and the about box. A typed value
 * goes through a row's value editor and its return handler, which writes the host parameter,
 * closes the overlay and leaves one undo step; bad or out-of-range text is limited by the range.
 * LooseParameter pairs a model parameter with a free-standing host parameter, so
 * ControlEditorParameter rows can be tested without an editor for units the compressor lacks.
 * Button clicks reach their handlers through posted messages, so those tests drain the queue
 * before checking.
 */
#include "EditorRig.h"

#include "core/params/CompressorParameterList.h"
#include "editor/overlays/AboutOverlay.h"
#include "editor/overlays/ControlEditorOverlay.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// Sets the text as typing would, with change notification, then calls the return handler directly;
// that handler parses the text and writes the value.
void typeAndReturn (ControlEditorParameter& row, const juce::String& text)
{
    row.valueEditor->setText (text, juce::sendNotification);
    row.valueEditor->onReturnKey();
}

// A parameter of the model and a free-standing host parameter to go with it, for units the
// compressor has none of.
struct LooseParameter
{
    // Both halves share the name "Rate" and the range from min to max. The model keeps
    // defaultValue as its default, while the host starts at value, which is also its own default.
    LooseParameter (Unit unit, int flags, float min, float max, float defaultValue, float value)
        : model (0, "Rate", makeRange (unit, flags, min, max), defaultValue),
          host (juce::ParameterID ("Rate", 1), "Rate", juce::NormalisableRange<float> (min, max), value)
    {
    }

    // Only min, max, unit and flags are set; every other range field keeps its default.
    static ParameterRange makeRange (Unit unit, int flags, float min, float max)
    {
        ParameterRange r;
        r.min = min;
        r.max = max;
        r.unit = unit;
        r.flags = flags;
        return r;
    }

    Parameter model;
    juce::AudioParameterFloat host;
};
} // namespace

TEST (OverlayBase, PanelInsetAndPressesBesideIt)
{
    Overlay overlay;
    overlay.setBounds (0, 0, 500, 300);
    // At 500 by 300 the panel is inset 10 pixels left and right and 3 pixels top and bottom.
    EXPECT_EQ (overlay.panel, juce::Rectangle<int> (10, 3, 480, 294));
    overlay.setVisible (true);

    TestWindow window (500, 300);
    window.place (overlay);
    // A press inside the panel keeps the overlay open. The next press, at x 5, falls in the
    // 10-pixel margin and hides it.
    window.leftClick (overlay, { 250.0f, 150.0f });
    EXPECT_TRUE (overlay.isVisible());
    window.leftClick (overlay, { 5.0f, 150.0f });
    EXPECT_FALSE (overlay.isVisible());
    window.removeChildComponent (&overlay);
}

TEST (ControlEditor, RightClickOpensOneRowAndReturnWritesTheTypedValue)
{
    EditorRig e;
    auto& overlay = *e.editor->controlEditor;
    auto* threshold = e.control (CompressorParam::Threshold);
    // A right click on a control opens the editor for that control's entries; the threshold has
    // one.
    e.window->rightClick (*threshold, threshold->getLocalBounds().getCentre().toFloat());

    ASSERT_TRUE (overlay.isVisible());
    ASSERT_EQ (overlay.entries.size(), 1u);
    EXPECT_TRUE (overlay.rows[0]->isVisible());
    EXPECT_FALSE (overlay.rows[1]->isVisible());
    // One entry: a centred panel a fifth of the width, three tenths of the height.
    const int w = overlay.getWidth(), h = overlay.getHeight();
    // dx and dy are negative insets. For an overlay of 1000 by 400, dx is -400 and dy is -140,
    // which gives a panel at (400, 140) of 200 by 120.
    const int dx = static_cast<int> (static_cast<float> (w) * -0.4f),
              dy = static_cast<int> (static_cast<float> (h) * -0.35f);
    EXPECT_EQ (overlay.panel, juce::Rectangle<int> (-dx, -dy, w + 2 * dx, h + 2 * dy));
    // With one entry, the row takes the whole panel.
    EXPECT_EQ (overlay.rows[0]->getBounds(), overlay.panel);

    // Writes a picture of the editor with the overlay open, for inspection outside the test.
    saveArtefact (snapshot (*e.editor), "control-editor", "editor");

    auto& row = *overlay.rows[0];
    auto* host = e.rig.hostParameter (CompressorParam::Threshold);
    // The row shows the control's short label and the parameter's unit. Its text starts as the
    // plain value formatted by juce::String.
    EXPECT_EQ (row.nameLabel->getText(), "THRESH.");
    EXPECT_EQ (row.unitLabel->getText(), "dB");
    EXPECT_EQ (row.valueEditor->getText(), juce::String (realValue (*host)));
    const float before = realValue (*host);

    typeAndReturn (row, "-12.5");
    EXPECT_FLOAT_EQ (realValue (*host), -12.5f);
    // Return both writes the value and closes the overlay.
    EXPECT_FALSE (overlay.isVisible());

    // The typed value is in the undo history at once, as a step of its own.
    EXPECT_EQ (e.processor().undoManager.getNumActionsInCurrentTransaction(), 1);
    // Only the typed write is in the open transaction, so this undo reverses it alone.
    e.editor->undo();
    EXPECT_FLOAT_EQ (realValue (*host), before);
}

TEST (ControlEditor, ATypedValueIsAnUndoStepOfItsOwnRightAfterAClick)
{
    EditorRig e;
    auto& overlay = *e.editor->controlEditor;
    auto* lookAhead = e.control (CompressorParam::LookAhead);
    auto* threshold = e.control (CompressorParam::Threshold);
    auto* lookAheadHost = e.rig.hostParameter (CompressorParam::LookAhead);
    auto* thresholdHost = e.rig.hostParameter (CompressorParam::Threshold);
    const float lookAheadBefore = realValue (*lookAheadHost);
    const float thresholdBefore = realValue (*thresholdHost);

    // A click on the look-ahead's last choice, then at once a typed threshold.
    const auto area = lookAhead->getLocalBounds().toFloat();
    // A point 4 pixels from the right edge falls on the radio's last choice. The value must change
    // so that the undo order below can be seen.
    e.window->leftClick (*lookAhead, { area.getRight() - 4.0f, area.getCentreY() });
    ASSERT_NE (realValue (*lookAheadHost), lookAheadBefore);
    const float lookAheadClicked = realValue (*lookAheadHost);

    e.window->rightClick (*threshold, threshold->getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (overlay.isVisible());
    // Typed straight after the click, with nothing in between to close the click's undo step.
    typeAndReturn (*overlay.rows[0], "-12.5");
    ASSERT_FLOAT_EQ (realValue (*thresholdHost), -12.5f);

    // The first undo takes back the typed value alone, the second the click.
    e.editor->undo();
    EXPECT_FLOAT_EQ (realValue (*thresholdHost), thresholdBefore);
    EXPECT_FLOAT_EQ (realValue (*lookAheadHost), lookAheadClicked);
    e.editor->undo();
    EXPECT_FLOAT_EQ (realValue (*lookAheadHost), lookAheadBefore);
}

TEST (ControlEditor, BadTextDefaultsAndPressesBesideThePanel)
{
    EditorRig e;
    auto& overlay = *e.editor->controlEditor;
    auto* knee = e.control (CompressorParam::Knee);
    auto* host = e.rig.hostParameter (CompressorParam::Knee);
    auto* model = e.rig.parameter (CompressorParam::Knee);

    // Each call reopens the overlay, because every write or outside press closes it.
    auto open = [&] { e.window->rightClick (*knee, knee->getLocalBounds().getCentre().toFloat()); };

    // Text that is not a number reads as 0, limited by the range.
    host->setValueNotifyingHost (host->convertTo0to1 (5.0f));
    open();
    typeAndReturn (*overlay.rows[0], "loud");
    // Starting from 5 makes the drop to the range-limited 0 visible.
    EXPECT_FLOAT_EQ (realValue (*host), juce::jlimit (model->min, model->max, 0.0f));

    // Out of range: clamped.
    open();
    // 1e9 parses as a number far above the range, so the written value is the maximum.
    typeAndReturn (*overlay.rows[0], "1e9");
    EXPECT_FLOAT_EQ (realValue (*host), model->max);

    // "Set to default value".
    open();
    overlay.rows[0]->defaultButton->triggerClick();
    // The default button acts through a posted message, drained here.
    deliverPostedMessages();
    EXPECT_FLOAT_EQ (realValue (*host), model->defaultValue);
    EXPECT_FALSE (overlay.isVisible());

    // A press beside the panel closes without writing, whatever was typed.
    host->setValueNotifyingHost (host->convertTo0to1 (4.0f));
    // The value starts at 4 while the typed text is 1, so the check below shows that the outside
    // press throws the text away.
    open();
    overlay.rows[0]->valueEditor->setText ("1", juce::sendNotification);
    // (2, 2) lies in the margin outside the panel.
    e.window->leftClick (overlay, { 2.0f, 2.0f });
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FLOAT_EQ (realValue (*host), 4.0f);

    // The overlay covers the controls while shown: a right click reaches it, not a control.
    open();
    ASSERT_TRUE (overlay.isVisible());
    // The knee's centre, mapped to editor coordinates, must land on the overlay or one of its
    // children.
    auto* hit = e.editor->getComponentAt (e.editor->getLocalPoint (knee, knee->getLocalBounds().getCentre()));
    EXPECT_TRUE (hit == &overlay || overlay.isParentOf (hit));
}

TEST (ControlEditor, TwoEntriesSideBySideAndDisplaySlotsDropped)
{
    EditorRig e;
    auto& overlay = *e.editor->controlEditor;

    // Display-only slots never reach the overlay; with nothing left it stays closed.
    e.editor->openControlEditor ({ ControlEditorEntry ("Meter", nullptr) });
    // An entry with a null parameter counts as display-only.
    EXPECT_FALSE (overlay.isVisible());

    e.editor->openControlEditor ({ ControlEditorEntry ("Threshold", e.rig.parameter (CompressorParam::Threshold)),
                                   ControlEditorEntry ("Ratio", e.rig.parameter (CompressorParam::Ratio)) });
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.rows[0]->isVisible());
    EXPECT_TRUE (overlay.rows[1]->isVisible());
    EXPECT_EQ (overlay.rows[0]->nameLabel->getText(), "Threshold");
    EXPECT_EQ (overlay.rows[1]->nameLabel->getText(), "Ratio");
    EXPECT_LT (overlay.rows[0]->getX(), overlay.rows[1]->getX());
    // Each of two rows gets half the panel width, by integer division.
    EXPECT_EQ (overlay.rows[0]->getWidth(), overlay.panel.getWidth() / 2);
    saveArtefact (snapshot (*e.editor), "control-editor-two-rows", "editor");
    // With two entries the inset on each side is a fifth of the width, so the panel is three
    // fifths of it: at 1000 wide, dx is -200 and the panel is 600.
    const int dx = static_cast<int> (static_cast<float> (overlay.getWidth()) * -0.2f);
    EXPECT_EQ (overlay.panel.getWidth(), overlay.getWidth() + 2 * dx);

    // Resizing the editor while open re-lays the panel.
    e.resize (996, 396);
    // The panel is laid out again from the new size. Because the row width is halved by integer
    // division, the second row ends at panel.x plus twice that half, one pixel short when the
    // panel width is odd.
    EXPECT_EQ (overlay.panel.getWidth(),
               overlay.getWidth() + 2 * static_cast<int> (static_cast<float> (overlay.getWidth()) * -0.2f));
    EXPECT_EQ (overlay.rows[1]->getRight(), overlay.panel.getX() + overlay.panel.getWidth() / 2 * 2);

    // More entries than rows: the first two are edited.
    e.editor->openControlEditor ({ ControlEditorEntry ("A", e.rig.parameter (CompressorParam::Attack)),
                                   ControlEditorEntry ("B", e.rig.parameter (CompressorParam::Release)),
                                   ControlEditorEntry ("C", e.rig.parameter (CompressorParam::Knee)) });
    // Only two rows exist, so entries beyond them are dropped.
    EXPECT_EQ (overlay.entries.size(), 2u);
}

TEST (ControlEditor, RatesShowAsPeriodsAndRangesMapValues)
{
    ScopedSharedMetrics metrics;
    // A rate of 4 (unit 7 without the hertz flag) shows as 250 ms; typing 500 sets the rate 2.
    LooseParameter rate (Unit::rate, 0, 0.1f, 100.0f, 1.0f, 4.0f);
    ControlEditorParameter row;
    row.setSize (200, 120);
    // The host range is linear from 0.1 to 100 and starts at 4. setEntry fills the text from the
    // host's current value at once.
    row.setEntry ({ &rate.host, ControlEditorEntry ("Rate", &rate.model) });
    EXPECT_EQ (row.valueEditor->getText(), "250");
    EXPECT_EQ (row.unitLabel->getText(), "ms");
    typeAndReturn (row, "500");
    EXPECT_FLOAT_EQ (rate.host.get(), 2.0f);
    // A typed 0 is an infinite rate: the range's top.
    typeAndReturn (row, "0");
    EXPECT_FLOAT_EQ (rate.host.get(), 100.0f);

    // An entry with a display range 0..100 and no hooks on a value of 0.25 shows 25; typing 50
    // writes 0.5; the default is written as it stands.
    LooseParameter mix (Unit::plain, 0, 0.0f, 1.0f, 0.1f, 0.25f);
    // After the model come the entry's default of 0.75, the unit text, the display range of 0 to
    // 100 and two null hooks. As the checks show, 0.25 reads as 25 and a typed 50 writes 0.5.
    row.setEntry ({ &mix.host, ControlEditorEntry ("Mix", &mix.model, 0.75f, "%", 0.0f, 100.0f, nullptr, nullptr) });
    EXPECT_EQ (row.valueEditor->getText(), "25");
    EXPECT_EQ (row.unitLabel->getText(), "%");
    typeAndReturn (row, "50");
    EXPECT_FLOAT_EQ (mix.host.get(), 0.5f);
    // The entry's default of 0.75 wins over the model's default of 0.1.
    row.setToDefault();
    EXPECT_FLOAT_EQ (mix.host.get(), 0.75f);
}

TEST (ControlEditor, UnitSuffixes)
{
    // Unit index, range flags and the expected suffix as UTF-8 bytes.
    struct Case
    {
        int unit;
        int flags;
        const char* text;
    };
    // Unit 7 is the rate used in the test above: flag 0x10 switches its suffix from ms to Hz.
    const Case cases[] = { { 0, 0, "" },          { 1, 0, "" },   { 2, 0, "" },         { 3, 0, "%" },
                           { 4, 0, "s" },         { 5, 0, "ms" }, { 6, 0, "\xc2\xb0" }, { 7, 0, "ms" },
                           { 7, 0x10, "Hz" },     { 8, 0, "Hz" }, { 9, 0, "st" },       { 10, 0, "dB" },
                           { 11, 0, "\xc2\xb0" }, { 12, 0, "" },  { 13, 0, "" } };
    for (const auto& c : cases)
    {
        // The range and values do not matter here; only the unit and flags feed the suffix.
        LooseParameter p (static_cast<Unit> (c.unit), c.flags, 0.0f, 1.0f, 0.0f, 0.0f);
        // Streaming c.unit into the failure message names the case that failed.
        EXPECT_EQ (ControlEditorParameter::unitSuffix (p.model), juce::String::fromUTF8 (c.text)) << c.unit;
    }
}

TEST (AboutOverlay, ShowsTheProductLogoNameVersionAndLink)
{
    EditorRig e;
    auto& about = *e.header().aboutOverlay;
    // The header owns the about box, yet its parent is the editor, so it sits over the whole
    // editor.
    EXPECT_EQ (about.getParentComponent(), e.editor.get());
    EXPECT_FALSE (about.isVisible());
    EXPECT_FLOAT_EQ (about.opacity, 0.85f);
    EXPECT_EQ (about.nameLabel->getText(), "Ostrel Compressor");
    EXPECT_EQ (about.versionLabel->getText(), "version 1.0.1");
    // With a product logo, the logo button sits in the info panel and the about image stays out of
    // the hierarchy.
    EXPECT_EQ (about.logoButton->getParentComponent(), about.infoPanel.get());
    EXPECT_EQ (about.aboutImage->getParentComponent(), nullptr);
    EXPECT_TRUE (about.link->getURL().isWellFormed());

    about.setVisible (true);
    const int H = about.getHeight();
    // The logo is a square 18 percent of the overlay height, truncated: at 330 pixels high that is
    // 59.
    const int N = static_cast<int> (0.18f * static_cast<float> (H));
    EXPECT_EQ (about.logoButton->getWidth(), N);
    EXPECT_EQ (about.logoButton->getHeight(), N);
    // Centred across the info panel, within one pixel because of integer halving.
    EXPECT_NEAR (about.logoButton->getBounds().getCentreX(), about.infoPanel->getWidth() / 2, 1);

    saveArtefact (snapshot (*e.editor), "about", "editor");

    // A press on the logo does nothing; a press beside the panel hides the box.
    e.window->leftClick (*about.logoButton, { 5.0f, 5.0f });
    // (5, 5) lies inside the logo button.
    EXPECT_TRUE (about.isVisible());
    // x 1, halfway down, lies beside the panel.
    e.window->leftClick (about, { 1.0f, static_cast<float> (H) / 2.0f });
    EXPECT_FALSE (about.isVisible());

    // It scales with the editor.
    e.resize (1245, 495);
    // Resizing the editor resizes the overlay too, and the logo follows the new height.
    EXPECT_EQ (about.logoButton->getWidth(), static_cast<int> (0.18f * static_cast<float> (about.getHeight())));
}

TEST (AboutOverlay, WithoutAProductLogoShowsTheAboutImage)
{
    ScopedSharedMetrics metrics;
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    // A null logo makes the box show the image instead.
    AboutOverlay about (nullptr, picture);
    EXPECT_EQ (about.aboutImage->getParentComponent(), about.infoPanel.get());
    EXPECT_EQ (about.logoButton->getParentComponent(), nullptr);
    about.setSize (600, 300);
    // The name label starts right at the image's bottom edge.
    EXPECT_EQ (about.nameLabel->getY(), about.aboutImage->getBottom());
}

TEST (ControlEditor, OkWithoutEditingChangesNothing)
{
    EditorRig e;
    auto& overlay = *e.editor->controlEditor;
    auto* ratio = dynamic_cast<juce::AudioParameterFloat*> (e.rig.hostParameter (CompressorParam::Ratio));
    ASSERT_NE (ratio, nullptr);
    const float before = ratio->get();
    // The normalised value is captured too, so exact equality can show that OK wrote nothing, not
    // even a value off by rounding.
    const float normalisedBefore = static_cast<juce::RangedAudioParameter*> (ratio)->getValue();

    e.editor->openControlEditor ({ ControlEditorEntry ("Ratio", e.rig.parameter (CompressorParam::Ratio)) });
    EXPECT_EQ (overlay.rows[0]->valueEditor->getText(), juce::String (before)); // the plain value, not a round trip
    // OK with unchanged text closes the overlay without a write.
    overlay.rows[0]->okButton->triggerClick();
    deliverPostedMessages();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (ratio->get(), before);
    EXPECT_EQ (static_cast<juce::RangedAudioParameter*> (ratio)->getValue(), normalisedBefore);
}
