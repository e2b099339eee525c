/*
 * Tests MutableContainer, which builds seven hidden children bound to up to three parameters and
 * shows only the ones added as weighted rows. A mode table maps the current mode to one row spec
 * per row. That spec gives the row its display range, its unit and an optional mapping, and can
 * name another row to disable. refresh applies the parameter changes queued since the last tick,
 * in the order they arrived. Row i follows parameter i of the constructor list, not the parameter
 * of the child it shows. showRows sets the table before adding rows, and layoutRows then splits
 * the height by weight.
 */
#include "controls/library/views/MutableContainer.h"
#include "library_views_support.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ostrel::test;
using namespace ostrel::test::library;

namespace
{
// Display values rise with the square of the parameter value.
void squared (float min, float max, float* values, std::size_t count)
{
    // Maps a normalised value onto the range through its square: for pitch, 0.5 gives -12 + 24 *
    // 0.25 = -6, which is the "-6.0st" case below.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = min + (max - min) * values[i] * values[i];
}

// Inverse of squared: -6 in [-12, 12] gives 6 / 24 = 0.25, whose root is 0.5 again.
void squareRoot (float min, float max, float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = std::sqrt ((values[i] - min) / (max - min));
}
} // namespace

class MutableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last field is the index of the row this row disables when its value is exactly zero.
        // Gain's 2 makes the Amount row dim knob3, and pitch's -1 names no row.
        gain = { 0.0f, 0.0f, 100.0f, "%", nullptr, nullptr, 2 };
        pitch = { 0.0f, -12.0f, 12.0f, "st", squared, squareRoot, -1 };
        depth = { 5.0f, 0.0f, 10.0f, "ms", nullptr, nullptr, 7 }; // target out of range: no rule
        pairTarget = { 0.0f, 0.0f, 1.0f, "", nullptr, nullptr, 2 };
        rowGain = { "Gain", &gain };
        rowPitch = { "Pitch", &pitch };
        rowDepth = { "Depth", &depth };
        rowPairA = { "A", &pairTarget };
        rowPairB = { "B", &pairTarget };
        // In "Volume" row 0 uses Gain, row 1 Pitch and row 2 Depth. In "Pair" both of the first
        // two rows target row 2, which the ordering test relies on.
        table["Volume"] = { &rowGain, &rowPitch, &rowDepth };
        table["Pair"] = { &rowPairA, &rowPairB, &rowDepth };

        window.setMetrics (editorMetrics (330.0f));
        // The parameter order matters: index 0 is Amount, 1 is Scale and 2 is Depth, and rows take
        // their parameter by this index.
        mutableControl = std::make_unique<MutableContainer> (
            std::vector<Parameter*> { proc.parameter ("Amount"), proc.parameter ("Scale"), proc.parameter ("Depth") },
            "Mutable");
        mutableControl->attachToState (proc.state);
        mutableControl->delegate = &delegate;
        // 240 pixels of height split over the weights 1, 2 and 1 from showRows gives bands of 60,
        // 120 and 60.
        window.place (*mutableControl, { 0, 0, 200, 240 });
    }

    // The table must be set first, since rows look up their spec in it by row index under the
    // current mode.
    void showRows()
    {
        mutableControl->modeTable = &table;
        ASSERT_TRUE (mutableControl->addRow (mutableControl->slider1.get(), 1));
        ASSERT_TRUE (mutableControl->addRow (mutableControl->knob2.get(), 2));
        ASSERT_TRUE (mutableControl->addRow (mutableControl->knob3.get(), 1));
        mutableControl->layoutRows();
    }

    // refresh writes the row's formatted value into the look's override text, so this reads what
    // the row currently displays.
    juce::String textOf (SliderContainer& s) { return s.look.overrideText; }

    MutableValueSpec gain, pitch, depth, pairTarget;
    MutableRowSpec rowGain, rowPitch, rowDepth, rowPairA, rowPairB;
    MutableModeTable table;
    ViewsProcessor proc;
    LastEntryDelegate delegate;
    TestWindow window { 220, 260 };
    std::unique_ptr<MutableContainer> mutableControl;
};

TEST_F (MutableTest, BuildsEveryChildHiddenAndShowsNothingWithoutRows)
{
    auto& m = *mutableControl;
    EXPECT_EQ (m.mode, "Volume");
    EXPECT_EQ (m.modeTable, nullptr);
    EXPECT_FALSE (m.showTitle);
    // slider3 is not among the seven children, so it stays unparented; that is why addRow rejects
    // it.
    ASSERT_EQ (m.children.size(), 7u);
    for (auto* child : m.children)
    {
        EXPECT_EQ (child->getParentComponent(), &m);
        EXPECT_FALSE (child->isVisible());
    }
    EXPECT_EQ (m.slider3->getParentComponent(), nullptr); // built and bound, but never shown
    EXPECT_EQ (m.slider1->name, "1");
    EXPECT_EQ (m.knob3->name, "3");
    EXPECT_EQ (m.knob2->parameter, proc.parameter ("Scale"));
    // The scale selector and the switch both act on the second parameter; the selector writes 0, 0.5, 1.
    EXPECT_EQ (m.scaleSelector->parameter, proc.parameter ("Scale"));
    EXPECT_EQ (m.onOffSwitch->parameter, proc.parameter ("Scale"));
    EXPECT_TRUE (m.scaleSelector->normalised);
    // The selector writes normalised steps, so the middle of its three buttons stores 0.5.
    m.scaleSelector->choose (1);
    EXPECT_FLOAT_EQ (proc.real ("Scale"), 0.5f);
    ASSERT_EQ (m.scaleSelector->numButtons(), 3);
    EXPECT_EQ (m.scaleSelector->buttons[0]->getButtonText(), "Chrom");
    EXPECT_EQ (m.stateParameters.size(), 3u);
    EXPECT_EQ (m.stateParameters[2], &proc.host ("Depth"));

    // Only its own children can become rows, each once.
    EXPECT_FALSE (m.addRow (m.slider3.get(), 1));
    // A slider container that is not one of this control's children is refused as a row.
    SliderContainer stranger (proc.parameter ("Amount"), "X", {});
    EXPECT_FALSE (m.addRow (&stranger, 1));
    EXPECT_TRUE (m.addRow (m.knob1.get(), 1));
    EXPECT_FALSE (m.addRow (m.knob1.get(), 1));
    EXPECT_TRUE (m.knob1->isVisible());
    m.clearRows();
    EXPECT_FALSE (m.knob1->isVisible());
    EXPECT_TRUE (m.rows.empty());

    // Without rows every pending change is dropped at the tick.
    proc.setReal ("Amount", 0.3f);
    m.refresh();
    showRows();
    m.refresh();
    EXPECT_EQ (textOf (*m.slider1), "");
}

TEST_F (MutableTest, RowsShowTheirValueInTheirOwnRangeWithOneDecimal)
{
    showRows();
    // Values are set normalised and shown in the spec's range with one decimal and the unit
    // appended: Amount 0.123 in 0..100 gives "12.3%".
    const struct
    {
        const char* id;
        float value;
        SliderContainer* row;
        const char* text;
    } cases[] = {
        { "Amount", 0.5f, mutableControl->slider1.get(), "50.0%" },
        { "Amount", 0.123f, mutableControl->slider1.get(), "12.3%" },
        { "Amount", 1.0f, mutableControl->slider1.get(), "100.0%" },
        { "Scale", 0.5f, mutableControl->knob2.get(), "-6.0st" }, // through the row's own mapping
        { "Scale", 1.0f, mutableControl->knob2.get(), "12.0st" },
        { "Depth", 0.25f, mutableControl->knob3.get(), "2.5ms" },
    };
    for (const auto& c : cases)
    {
        proc.setReal (c.id, c.value);
        mutableControl->refresh();
        EXPECT_EQ (textOf (*c.row), c.text) << c.id << " " << c.value;
        EXPECT_EQ (c.row->look.valueText (*c.row->slider), c.text);
    }

    // A report for an identifier the control does not know changes nothing.
    mutableControl->parameterChanged ("LowEdge", 0.9f);
    mutableControl->refresh();
    EXPECT_EQ (textOf (*mutableControl->knob3), "2.5ms");
}

TEST_F (MutableTest, ARowAtExactlyZeroDisablesItsTarget)
{
    showRows();
    auto& target = *mutableControl->knob3;
    const struct
    {
        float value;
        bool inactive;
    } cases[] = { { 0.0f, true }, { 0.0001f, false }, { 0.0f, true }, { 1.0f, false } };
    for (const auto& c : cases)
    {
        proc.setReal ("Amount", c.value);
        mutableControl->refresh();
        EXPECT_EQ (target.inactive, c.inactive) << c.value;
    }
}

TEST_F (MutableTest, ChangesApplyInTheOrderTheyArrived)
{
    // Both of the "Pair" mode's first rows rule the third row: the later change decides.
    mutableControl->mode = "Pair";
    showRows();
    auto& target = *mutableControl->knob3;

    // Both changes rule row 2, and Scale, written last, is nonzero, so the target stays active.
    proc.setReal ("Amount", 0.0f);
    proc.setReal ("Scale", 0.7f);
    mutableControl->refresh();
    EXPECT_FALSE (target.inactive);

    // The final Amount of 0 arrives last and wins over the earlier nonzero Scale and Amount.
    proc.setReal ("Scale", 0.6f);
    proc.setReal ("Amount", 0.2f);
    proc.setReal ("Amount", 0.0f);
    mutableControl->refresh();
    EXPECT_TRUE (target.inactive);

    // Changes made on another thread wait for the tick on the message thread.
    std::thread writer (
        [this]
        {
            // 201 writes end at i = 200, which is 0.5 normalised, shown as 5.0 in Depth's 0..10
            // range once refresh runs on this thread.
            for (int i = 0; i <= 200; ++i)
                proc.setReal ("Depth", static_cast<float> (i) / 400.0f);
        });
    writer.join();
    mutableControl->refresh();
    EXPECT_EQ (textOf (target), "5.0ms");
}

TEST_F (MutableTest, RowsShareTheHeightByWeight)
{
    showRows();
    EXPECT_EQ (mutableControl->slider1->getBounds(), juce::Rectangle<int> (0, 0, 200, 60));
    EXPECT_EQ (mutableControl->knob2->getBounds(), juce::Rectangle<int> (0, 60, 200, 120));
    EXPECT_EQ (mutableControl->knob3->getBounds(), juce::Rectangle<int> (0, 180, 200, 60));
    const struct
    {
        float y;
        std::size_t row;
    } cases[] = { { 0.0f, 0u }, { 59.9f, 0u }, { 60.0f, 1u }, { 179.0f, 1u }, { 239.0f, 2u }, { 240.0f, 3u } };
    for (const auto& c : cases)
        EXPECT_EQ (mutableControl->rowAt (c.y), c.row) << c.y;

    // Rows without any weight get no share and break nothing.
    mutableControl->clearRows();
    // With a total weight of zero, layout leaves the row's bounds alone, and rowAt finds no band,
    // returning 1, the row count.
    mutableControl->addRow (mutableControl->knob1.get(), 0);
    mutableControl->knob1->setBounds (1, 2, 3, 4);
    (void) snapshot (*mutableControl);
    EXPECT_EQ (mutableControl->knob1->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (mutableControl->rowAt (10.0f), 1u);
}

TEST_F (MutableTest, ARightClickOffersTheRowUnderThePointerInItsOwnRange)
{
    // No table yet: nothing to offer.
    mutableControl->addRow (mutableControl->slider1.get(), 1);
    // Without a mode table there is no spec to offer, so the delegate is never called.
    window.rightClick (*mutableControl->slider1->slider, { 10.0f, 10.0f });
    EXPECT_EQ (delegate.calls, 0);
    mutableControl->clearRows();

    showRows();
    const float before = proc.real ("Scale");
    auto& knob = *mutableControl->knob2;
    // The entry comes from the row under the pointer: the middle row's Pitch spec, with its range
    // and both mapping functions.
    window.rightClick (*knob.slider, knob.slider->getLocalBounds().getCentre().toFloat()); // the middle row
    ASSERT_EQ (delegate.calls, 1);
    ASSERT_EQ (delegate.last.size(), 1u);
    const auto& entry = delegate.last[0];
    EXPECT_EQ (entry.displayName, "Pitch");
    EXPECT_EQ (entry.parameter, proc.parameter ("Scale"));
    EXPECT_TRUE (entry.hasRange);
    EXPECT_EQ (entry.unitText, "st");
    EXPECT_FLOAT_EQ (entry.rangeMin, -12.0f);
    EXPECT_FLOAT_EQ (entry.rangeMax, 12.0f);
    EXPECT_EQ (entry.fromNormalised, &squared);
    EXPECT_EQ (entry.toNormalised, &squareRoot);
    EXPECT_FLOAT_EQ (proc.real ("Scale"), before); // the knob did not move

    // A mode the table does not know offers nothing; a left click opens nothing.
    mutableControl->mode = "Tone";
    window.rightClick (*mutableControl, { 100.0f, 100.0f });
    mutableControl->mode = "Volume";
    window.leftClick (*mutableControl, { 100.0f, 100.0f });
    EXPECT_EQ (delegate.calls, 1);
}

TEST_F (MutableTest, TheAccentReachesEveryShownChild)
{
    const juce::Colour green (Palette::green);
    // The colour is pushed to every child and into the slider's look.
    mutableControl->setAccentColour (green);
    EXPECT_EQ (mutableControl->accentColour, green);
    for (auto* child : mutableControl->children)
        EXPECT_EQ (child->accentColour, green);
    EXPECT_EQ (mutableControl->slider1->look.accentColour, green);
}

TEST_F (MutableTest, RendersItsRowsTopToBottom)
{
    showRows();
    // Amount at zero dims knob3, so that band must draw ink but no accent pixels, while knob2's
    // band still shows the accent.
    proc.setReal ("Amount", 0.0f);
    proc.setReal ("Scale", 0.75f);
    mutableControl->refresh();
    const auto image = snapshot (*mutableControl);
    saveArtefact (image, "library_mutable");
    // Each band holds its own drawing; the third row is dimmed by the first one at zero.
    for (auto* row : { static_cast<juce::Component*> (mutableControl->slider1.get()),
                       static_cast<juce::Component*> (mutableControl->knob2.get()),
                       static_cast<juce::Component*> (mutableControl->knob3.get()) })
        EXPECT_GT (countPixels (image, isInk, row->getBounds()), 50);
    EXPECT_TRUE (mutableControl->knob3->inactive);
    const auto accentish = [] (juce::Colour c)
    { return c.getAlpha() > 0xc0 && c.getBlue() > 0xc0 && c.getRed() < 0x40; };
    EXPECT_GT (countPixels (image, accentish, mutableControl->knob2->getBounds()), 20);
    EXPECT_EQ (countPixels (image, accentish, mutableControl->knob3->getBounds()), 0);
}

TEST (MutableShortList, FewerParametersLeaveChildrenUnbound)
{
    ViewsProcessor proc;
    // Only one parameter is given, so children that would take the second or third stay unbound
    // and only one state parameter exists.
    MutableContainer m ({ proc.parameter ("Amount") }, "Mutable");
    m.attachToState (proc.state);
    EXPECT_EQ (m.knob2->parameter, nullptr);
    EXPECT_EQ (m.stateParameters.size(), 1u);

    // Three rows over one parameter: the lower rows have no parameter to offer or to follow.
    MutableValueSpec spec { 0.0f, 0.0f, 10.0f, "dB", nullptr, nullptr, 2 };
    MutableRowSpec a { "A", &spec }, b { "B", &spec }, c { "C", &spec };
    const MutableModeTable table { { "Volume", { &a, &b, &c } } };
    m.modeTable = &table;
    for (auto* row : { m.knob1.get(), m.knob2.get(), m.knob3.get() })
        m.addRow (row, 1);
    LastEntryDelegate delegate;
    m.delegate = &delegate;
    TestWindow window (120, 300);
    // The 300-pixel window gives three equal bands of 100; y 250 falls in row 2, which has no
    // parameter, and y 20 in row 0, which follows Amount.
    window.place (m);
    m.layoutRows();
    window.rightClick (m, { 60.0f, 250.0f });
    EXPECT_EQ (delegate.calls, 0);
    window.rightClick (m, { 60.0f, 20.0f });
    ASSERT_EQ (delegate.calls, 1);
    EXPECT_EQ (delegate.last[0].parameter, proc.parameter ("Amount"));

    proc.setReal ("Amount", 0.2f);
    m.refresh();
    // Row 0 shows Amount 0.2 in the spec's 0..10 range as "2.0dB"; being nonzero, it leaves knob3
    // active.
    EXPECT_EQ (m.knob1->look.overrideText, "2.0dB");
    EXPECT_FALSE (m.knob3->inactive);
}

// The mutable control's sliders and knobs are slider controls: destroying the whole control in
// the middle of a drag on one of them ends the host gesture that drag opened.
TEST_F (MutableTest, DestroyedInTheMiddleOfADragEndsTheHostGesture)
{
    showRows();
    // The helper counts open host gestures during the drag and after the callback destroys the
    // control; the reset must close the gesture.
    const auto open =
        destroyInTheMiddleOfADrag (window, *mutableControl->slider1->slider, proc, [this] { mutableControl.reset(); });
    EXPECT_EQ (open.duringDrag, 1);
    EXPECT_EQ (open.afterDestroy, 0);
}
