#include "controls/library/views/DoubleSliderContainer.h"
#include "core/params/ParameterMappings.h"
#include "library_views_support.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::library;
using Mode = DoubleSliderView::DragMode;

TEST (DoubleSliderMath, PositionsAndValuesOnTheNoteScale)
{
    const ParameterSpan span (20.0f, 20000.0f, "Edge");
    const struct
    {
        float value, position;
    } cases[] = {
        { 20.0f, 0.0f },
        { 20000.0f, 1.0f },
        { std::sqrt (20.0f * 20000.0f), 0.5f }, // equal distances are equal intervals
        { 200.0f, 1.0f / 3.0f },
        { 2000.0f, 2.0f / 3.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (DoubleSliderView::positionOf (c.value, span), c.position, 1.0e-4f) << c.value;
        EXPECT_NEAR (DoubleSliderView::valueAt (c.position, span), c.value, c.value * 1.0e-3f) << c.position;
    }

    // Positions are not clamped; at or below 0 Hz a value sits at note -1500, far off the left end.
    EXPECT_NEAR (DoubleSliderView::positionOf (40000.0f, span), 1.0f + std::log10 (2.0f) / 3.0f, 1.0e-4f);
    const float zero = DoubleSliderView::positionOf (0.0f, span);
    EXPECT_FLOAT_EQ (zero, DoubleSliderView::positionOf (-5.0f, span));
    EXPECT_LT (zero, -10.0f);
    // Beyond the note scale a position writes 0 Hz below it and the note-1499 frequency above it.
    EXPECT_EQ (DoubleSliderView::valueAt (-1000.0f, span), 0.0f);
    EXPECT_EQ (DoubleSliderView::valueAt (1000.0f, span), noteToFrequency (1499.0f));
    EXPECT_TRUE (std::isfinite (DoubleSliderView::valueAt (1000.0f, span)));
    // A span without width puts everything at 0 instead of dividing by zero.
    EXPECT_EQ (DoubleSliderView::positionOf (440.0f, ParameterSpan (440.0f, 440.0f, "Fixed")), 0.0f);
}

TEST (DoubleSliderMath, APressTakesTheNearerThumbOrTheWholeRange)
{
    const struct
    {
        float p, first, second;
        Mode expected;
    } cases[] = {
        { 0.5f, 0.2f, 0.8f, Mode::wholeRange },   // well between the thumbs
        { 0.24f, 0.2f, 0.8f, Mode::firstThumb },  // between, but within 0.05 of the first
        { 0.77f, 0.2f, 0.8f, Mode::secondThumb }, // between, but within 0.05 of the second
        { 0.1f, 0.2f, 0.8f, Mode::firstThumb },   // left of both
        { 0.95f, 0.2f, 0.8f, Mode::secondThumb }, // right of both
        { 0.3f, 0.5f, 0.5f, Mode::secondThumb },  // thumbs together: the second moves
        { 0.5f, 0.5f, 0.5f, Mode::secondThumb },
        { 0.6f, 0.8f, 0.2f, Mode::firstThumb }, // crossed thumbs never take the whole range
    };
    for (const auto& c : cases)
        EXPECT_EQ (DoubleSliderView::chooseDragMode (c.p, c.first, c.second), c.expected)
            << c.p << " " << c.first << " " << c.second;
}

TEST (DoubleSliderMath, MissingRangeColoursKeepTheDefaults)
{
    const juce::Colour orange (Palette::orange), violet (Palette::violet), white (Palette::white);
    const juce::Colour green (Palette::green), accent (Palette::accent), red (Palette::red);
    const struct
    {
        std::vector<juce::Colour> given, expected;
    } cases[] = {
        { {}, { green, accent, red } },
        { { orange }, { orange, accent, red } },
        { { orange, violet, white }, { orange, violet, white } },
    };
    for (const auto& c : cases)
    {
        DoubleSliderContainer slider (nullptr, nullptr, "Band", c.given);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ (slider.view->rangeColour (i), c.expected[i]) << c.given.size() << " colours, range " << i;
    }
}

class DoubleSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setMetrics (editorMetrics (330.0f));
        slider = std::make_unique<DoubleSliderContainer> (proc.parameter ("LowEdge"), proc.parameter ("HighEdge"),
                                                          "Band", std::vector<juce::Colour>());
        slider->attachToState (proc.state);
        slider->delegate = &delegate;
        window.place (*slider, { 0, 0, 400, 100 });
        proc.startHistory();
    }

    DoubleSliderView& view() { return *slider->view; }
    float width() { return static_cast<float> (view().getWidth()); }
    // Mouse events at a proportion of the bar's width (rounded to a whole pixel, as a pointer is).
    float xAt (float p) { return std::round (p * width()); }
    void press (float p) { window.press (view(), { xAt (p), 10.0f }, left); }
    void drag (float p) { window.drag (view(), { xAt (p), 10.0f }, left); }
    void release (float p) { window.release (view(), { xAt (p), 10.0f }); }
    float valueAtPixel (float p) { return DoubleSliderView::valueAt (xAt (p) / width(), view().secondSpan); }

    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    ViewsProcessor proc;
    LastEntryDelegate delegate;
    TestWindow window { 420, 120 };
    std::unique_ptr<DoubleSliderContainer> slider;
};

TEST_F (DoubleSliderTest, AttachingPlacesTheThumbsAtTheCurrentValues)
{
    EXPECT_TRUE (slider->needsTimerRefresh);
    EXPECT_EQ (view().firstStateParameter, &proc.host ("LowEdge"));
    EXPECT_EQ (view().secondStateParameter, &proc.host ("HighEdge"));
    EXPECT_NEAR (view().firstPosition.load(), std::log10 (5.0f) / 3.0f, 1.0e-4f);
    EXPECT_NEAR (view().secondPosition.load(), std::log10 (250.0f) / 3.0f, 1.0e-4f);

    // Later changes from any source move the thumbs and ask the next tick for one repaint.
    slider->refresh();
    EXPECT_FALSE (view().needsRepaint.load());
    proc.setReal ("HighEdge", 2000.0f);
    EXPECT_NEAR (view().secondPosition.load(), 2.0f / 3.0f, 1.0e-4f);
    EXPECT_TRUE (view().needsRepaint.load());
    slider->refresh();
    EXPECT_FALSE (view().needsRepaint.load());

    // A report for another identifier moves nothing.
    const float first = view().firstPosition.load(), second = view().secondPosition.load();
    slider->parameterChanged ("Amount", 0.9f);
    EXPECT_EQ (view().firstPosition.load(), first);
    EXPECT_EQ (view().secondPosition.load(), second);
    EXPECT_TRUE (view().needsRepaint.load());
}

TEST_F (DoubleSliderTest, DraggingAThumbWritesItsParameterInOneGestureAndOneUndoStep)
{
    NamedHostLog log (proc);
    press (0.85f); // right of the middle, nearer the second thumb (at 0.8)
    EXPECT_EQ (view().dragMode, Mode::secondThumb);
    EXPECT_NEAR (proc.real ("HighEdge"), valueAtPixel (0.85f), 1.0f);
    drag (0.9f);
    EXPECT_NEAR (proc.real ("HighEdge"), valueAtPixel (0.9f), 1.0f);
    // The thumb follows the value that came back.
    EXPECT_NEAR (view().secondPosition.load(), xAt (0.9f) / width(), 1.0e-4f);
    release (0.9f);
    EXPECT_EQ (view().dragMode, Mode::none);

    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f, 0.01f);
    ASSERT_GE (log.events.size(), 3u);
    EXPECT_EQ (log.events.front(), "begin HighEdge");
    EXPECT_EQ (log.events.back(), "end HighEdge");
    EXPECT_EQ (log.count ("begin HighEdge"), 1);
    EXPECT_EQ (log.count ("set LowEdge"), 0);

    EXPECT_TRUE (proc.undo());
    EXPECT_NEAR (proc.real ("HighEdge"), 5000.0f, 0.5f);
    EXPECT_FALSE (proc.undo()); // the whole drag was one step
}

TEST_F (DoubleSliderTest, DraggingTheRangeNarrowsAgainstAnEndAndWidensBack)
{
    const float first0 = view().firstPosition.load(), second0 = view().secondPosition.load();
    NamedHostLog log (proc);
    press (0.5f);
    ASSERT_EQ (view().dragMode, Mode::wholeRange);
    const float start = xAt (0.5f) / width();

    drag (0.1f); // shifts by 0.4: the first thumb stops at the left end
    const float shift = start - xAt (0.1f) / width();
    EXPECT_FLOAT_EQ (view().firstPosition.load(), 0.0f);
    EXPECT_NEAR (proc.real ("LowEdge"), 20.0f, 0.01f);
    EXPECT_NEAR (view().secondPosition.load(), second0 - shift, 1.0e-4f);

    drag (0.5f); // back to the press: both return, the range widens again
    EXPECT_NEAR (view().firstPosition.load(), first0, 1.0e-4f);
    EXPECT_NEAR (view().secondPosition.load(), second0, 1.0e-4f);
    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f, 0.05f);
    EXPECT_NEAR (proc.real ("HighEdge"), 5000.0f, 1.0f);
    release (0.5f);

    // Both parameters in one gesture each, the first written before the second at every step.
    EXPECT_EQ (log.count ("begin LowEdge"), 1);
    EXPECT_EQ (log.count ("begin HighEdge"), 1);
    EXPECT_EQ (log.count ("end LowEdge"), 1);
    EXPECT_EQ (log.count ("end HighEdge"), 1);
    std::vector<std::string> sets;
    for (const auto& e : log.events)
        if (e.rfind ("set ", 0) == 0)
            sets.push_back (e);
    ASSERT_EQ (sets.size() % 2, 0u);
    for (std::size_t i = 0; i < sets.size(); i += 2)
    {
        EXPECT_EQ (sets[i], "set LowEdge");
        EXPECT_EQ (sets[i + 1], "set HighEdge");
    }
}

// A thumb dragged past the end of the bar comes back onto it when the drag ends, where its value
// puts it; a press where it is drawn then takes that thumb instead of the whole range.
TEST_F (DoubleSliderTest, AThumbDraggedPastAnEndComesBackWhereItsValueIs)
{
    press (0.85f);
    ASSERT_EQ (view().dragMode, Mode::secondThumb);
    drag (1.3f);
    release (1.3f);
    EXPECT_NEAR (proc.real ("HighEdge"), 20000.0f, 1.0f);
    EXPECT_NEAR (view().secondPosition.load(), 1.0f, 1.0e-4f);
    EXPECT_TRUE (view().needsRepaint.load());

    const float low = proc.real ("LowEdge");
    press (0.98f);
    EXPECT_EQ (view().dragMode, Mode::secondThumb);
    release (0.98f);
    EXPECT_FLOAT_EQ (proc.real ("LowEdge"), low);

    // Past the left end likewise.
    press (view().firstPosition.load());
    ASSERT_EQ (view().dragMode, Mode::firstThumb);
    drag (-0.4f);
    release (-0.4f);
    EXPECT_NEAR (view().firstPosition.load(), 0.0f, 1.0e-4f);
}

TEST_F (DoubleSliderTest, ARightClickOffersBothParametersAndMovesNothing)
{
    NamedHostLog log (proc);
    window.rightClick (view(), { xAt (0.5f), 10.0f });
    ASSERT_EQ (delegate.calls, 1);
    ASSERT_EQ (delegate.last.size(), 2u);
    EXPECT_EQ (delegate.last[0].displayName, "LOW EDGE");
    EXPECT_EQ (delegate.last[0].parameter, proc.parameter ("LowEdge"));
    EXPECT_EQ (delegate.last[1].displayName, "HIGH EDGE");
    EXPECT_EQ (delegate.last[1].parameter, proc.parameter ("HighEdge"));
    EXPECT_FALSE (delegate.last[0].hasRange);
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (view().dragMode, Mode::none);

    // A left click opens nothing.
    window.leftClick (view(), { xAt (0.85f), 10.0f });
    EXPECT_EQ (delegate.calls, 1);
}

TEST_F (DoubleSliderTest, RendersThreeRangesTwoThumbsAndWholeHertz)
{
    proc.setReal ("HighEdge", 999.6f);
    slider->refresh();
    auto image = snapshot (*slider);
    saveArtefact (image, "library_double_slider");
    EXPECT_EQ (view().firstLabel->getText(), "100 Hz");
    EXPECT_EQ (view().secondLabel->getText(), "1000 Hz"); // rounded, not truncated

    const auto area = view().getBoundsInParent();
    const float w = static_cast<float> (area.getWidth()), h = static_cast<float> (area.getHeight());
    auto at = [&] (float p, float y)
    { return image.getPixelAt (area.getX() + static_cast<int> (p * w), area.getY() + static_cast<int> (y * h)); };
    const float x1 = view().firstPosition.load(), x2 = view().secondPosition.load();
    EXPECT_TRUE (coloursNear (at (x1 / 2.0f, 0.08f), juce::Colour (Palette::green)));
    EXPECT_TRUE (coloursNear (at ((x1 + x2) / 2.0f, 0.08f), juce::Colour (Palette::accent)));
    EXPECT_TRUE (coloursNear (at ((x2 + 1.0f) / 2.0f, 0.08f), juce::Colour (Palette::red)));
    // White thumbs in the middle band only.
    EXPECT_TRUE (coloursNear (at (x1, 0.3f), juce::Colour (Palette::white)));
    EXPECT_TRUE (coloursNear (at (x2, 0.3f), juce::Colour (Palette::white)));
    EXPECT_FALSE (coloursNear (at (x2, 0.08f), juce::Colour (Palette::white)));
    // The value texts: white ink near each end, at mid-height.
    const auto white = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
    const auto mid = juce::Rectangle<int> (area.getX() + 3, area.getY() + area.getHeight() / 3, area.getWidth() / 5,
                                           area.getHeight() / 3);
    EXPECT_GT (countPixels (image, white, mid), 10);

    // Inactive: only the middle range dims.
    slider->setInactive (true);
    EXPECT_TRUE (view().inactive);
    image = snapshot (*slider);
    saveArtefact (image, "library_double_slider_inactive");
    EXPECT_EQ (at ((x1 + x2) / 2.0f, 0.08f).getAlpha(), 0x4c);
    EXPECT_EQ (at (x1 / 2.0f, 0.08f).getAlpha(), 0xff);
}

TEST (DoubleSliderMissingSlot, AttachesPaintsAndAnswersWithoutTheSecondParameter)
{
    ViewsProcessor proc;
    LastEntryDelegate delegate;
    TestWindow window (300, 80);
    DoubleSliderContainer slider (proc.parameter ("LowEdge"), nullptr, "Band", {});
    slider.attachToState (proc.state);
    slider.delegate = &delegate;
    window.place (slider);
    (void) snapshot (slider);
    EXPECT_EQ (slider.view->secondLabel->getText(), "");

    auto& view = *slider.view;
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    window.press (view, { 2.0f, 5.0f }, left); // takes the unbound thumb, still at 0
    EXPECT_EQ (view.dragMode, DoubleSliderView::secondThumb);
    window.release (view, { 2.0f, 5.0f });
    EXPECT_NEAR (proc.real ("LowEdge"), 100.0f, 0.01f);
    window.rightClick (view, { 5.0f, 5.0f });
    ASSERT_EQ (delegate.last.size(), 1u);
    EXPECT_EQ (delegate.last[0].displayName, "LOW EDGE");
}
