#include "controls/SharedTypeface.h"
#include "controls/UIContainer.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
// The smallest real control: the base with nothing to attach.
class PlainContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;
    void attachToState (juce::AudioProcessorValueTreeState&) override {}
};

// A control with a child over its content area, as a slider or a view has.
class ContainerWithChild : public PlainContainer
{
public:
    ContainerWithChild (ParameterBase* slot, std::string title) : PlainContainer (slot, std::move (title))
    {
        addAndMakeVisible (child);
    }
    void resized() override
    {
        UIContainer::resized();
        child.setBounds (getLocalBounds().withTrimmedTop (static_cast<int> (titleHeight) + 20));
    }

    struct Child : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    } child;
};

bool isWhiteInk (juce::Colour c)
{
    return c.getAlpha() > 0x60 && std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 0x80;
}

bool isAccent (juce::Colour c)
{
    return c.getAlpha() > 0x80 && coloursNear (c.withAlpha (1.0f), juce::Colour (Palette::accent), 24);
}

class ContainerMouse : public ::testing::Test
{
protected:
    void SetUp() override { window.setMetrics (editorMetrics (330.0f)); }

    TestProcessorRig rig { false };
    RecordingDelegate delegate;
    TestWindow window { 200, 120 };
};

TEST_F (ContainerMouse, RightClickAnywhereHandsOneEntryToTheDelegateAndLeftClickDoesNot)
{
    ContainerWithChild control (rig.slot (CompressorParam::LookAhead), "Look Ahead");
    control.delegate = &delegate;
    window.place (control);
    const auto titleSpot = juce::Point<float> (5.0f, 5.0f);
    const auto bareSpot = juce::Point<float> (5.0f, control.titleHeight + 10.0f); // between title and child
    ASSERT_EQ (control.getComponentAt (bareSpot.toInt()), &control);

    window.leftClick (control.child, { 50, 50 });
    window.leftClick (*control.titleLabel, titleSpot);
    window.leftClick (control, bareSpot);
    EXPECT_TRUE (delegate.calls.empty());
    EXPECT_EQ (control.child.presses, 1) << "a left press still reaches the child";

    // On the child (the slider of a slider control), on the title and on the container proper:
    // each right click hands over exactly one request with one entry.
    window.rightClick (control.child, { 50, 50 });
    window.rightClick (*control.titleLabel, titleSpot);
    window.rightClick (control, bareSpot);
    ASSERT_EQ (delegate.calls.size(), 3u);
    for (const auto& call : delegate.calls)
    {
        ASSERT_EQ (call.size(), 1u);
        EXPECT_EQ (call[0].displayName, "LOOK AHEAD");
        EXPECT_EQ (call[0].parameter, rig.parameter (CompressorParam::LookAhead));
        EXPECT_FALSE (call[0].hasRange);
    }
}

TEST_F (ContainerMouse, EntryNamesAndParametersFollowTheSlot)
{
    // An unnamed control shows no title and hands over the identifier in display form.
    PlainContainer unnamed (rig.slot (CompressorParam::LookAhead), "");
    // A display-only slot has no parameter to edit.
    PlainContainer meter (rig.slot (CompressorParam::SourceMeter), "Source");
    for (auto* c : { &unnamed, &meter })
    {
        c->delegate = &delegate;
        window.place (*c);
        window.rightClick (*c, { 100, 100 });
        window.removeChildComponent (c);
    }
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (unnamed.titleLabel->getText(), "");
    EXPECT_EQ (delegate.calls[0][0].displayName, "LOOK AHEAD");
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (CompressorParam::LookAhead));
    EXPECT_EQ (delegate.calls[1][0].displayName, "SOURCE");
    EXPECT_EQ (delegate.calls[1][0].parameter, nullptr);
}

TEST_F (ContainerMouse, WithoutDelegateOrSlotARightClickDoesNothing)
{
    PlainContainer noSlot (nullptr, "Orphan");
    noSlot.delegate = &delegate;
    PlainContainer noDelegate (rig.slot (CompressorParam::Ratio), "Ratio");
    for (auto* c : { &noSlot, &noDelegate })
    {
        window.place (*c);
        window.rightClick (*c, { 100, 100 });
        window.removeChildComponent (c);
    }
    EXPECT_TRUE (delegate.calls.empty());
}

TEST (ContainerNames, DisplayNamesPutABlankBeforeInnerCapitals)
{
    const std::pair<const char*, const char*> cases[] = {
        { "LookAhead", "LOOK AHEAD" },
        { "HighPassFilterFrequency", "HIGH PASS FILTER FREQUENCY" },
        { "CompressorParamEnum::DryWet", "COMPRESSOR PARAM ENUM:: DRY WET" },
        { "Ratio", "RATIO" },
        { "knee", "KNEE" },
        { "", "" },
    };
    for (const auto& [identifier, expected] : cases)
        EXPECT_EQ (UIContainer::makeDisplayName (identifier), expected) << identifier;

    PlainContainer c (nullptr, "Look ahead");
    EXPECT_EQ (c.name, "LOOK AHEAD");
    c.setTitle ("Attack 2");
    EXPECT_EQ (c.name, "ATTACK 2");
    EXPECT_EQ (c.titleLabel->getText(), "ATTACK 2");
}

// What a person sees of the base at the editor's reference height and at one and a half times
// it: the upper-case title centred in its strip at the scaled text height, and the border ticks
// at the middle of the content area, as long as the scaled padding.
class ContainerAtScale : public ::testing::TestWithParam<float>
{
};

TEST_P (ContainerAtScale, TitleAndTicksFollowTheEditorScale)
{
    const float current = GetParam();
    const auto metrics = editorMetrics (330.0f, current);
    const float s = current / 330.0f;
    TestWindow window (juce::roundToInt (300 * s), juce::roundToInt (150 * s));
    window.setMetrics (metrics);

    PlainContainer control (nullptr, "Look Ahead");
    control.borderFlags = { true, true };
    window.place (control);
    const auto image = snapshot (window);
    saveArtefact (image, "container-title-ticks-" + juce::String (juce::roundToInt (current)));

    const float t = control.titleHeight;
    const float fontHeight = metrics.getSharedFont().getHeight();
    EXPECT_FLOAT_EQ (t, 1.2f * fontHeight);
    EXPECT_NEAR (fontHeight, s * 330.0f / 360.0f * 20.0f * metrics.contentFraction, 1e-3);

    // Title: white ink inside the strip, centred, as wide as the text in the title font.
    const auto strip = juce::Rectangle<int> (0, 0, window.getWidth(), static_cast<int> (t));
    const auto ink = boundsOfPixels (image, isWhiteInk);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_TRUE (strip.contains (ink)) << ink.toString() << " outside " << strip.toString();
    EXPECT_NEAR (ink.getCentreX(), window.getWidth() / 2, 2);
    const auto titleFont = SharedTypeface::light (t * 0.8f);
    EXPECT_NEAR (ink.getWidth(), titleFont.getStringWidthFloat ("LOOK AHEAD"), 3.0f);
    EXPECT_GT (std::abs (titleFont.getStringWidthFloat ("LOOK AHEAD") - titleFont.getStringWidthFloat ("Look Ahead")),
               3.0f)
        << "the width tells the upper-case title from the name as given";
    EXPECT_GT (ink.getHeight(), 0.35f * t) << "the capitals fill a good part of the strip";

    // Ticks: accent strokes at both edges, centred on the content area, of the scaled length.
    const float y = t + (static_cast<float> (window.getHeight()) - t) * 0.5f;
    const float length = 0.8f * metrics.scaledMetric (metrics.padding);
    const float thickness = 1.5f * metrics.scaledMetric (metrics.strokeWidth);
    const int half = window.getWidth() / 2;
    const auto left = boundsOfPixels (image, isAccent, { 0, 0, half, window.getHeight() });
    const auto right = boundsOfPixels (image, isAccent, { half, 0, window.getWidth() - half, window.getHeight() });
    ASSERT_FALSE (left.isEmpty());
    ASSERT_FALSE (right.isEmpty());
    EXPECT_EQ (left.getX(), 0);
    EXPECT_NEAR (left.getRight(), length + thickness * 0.5f, 1.5f);
    EXPECT_NEAR (left.toFloat().getCentreY(), y, 1.0f);
    EXPECT_NEAR (left.getHeight(), thickness, 1.5f);
    EXPECT_EQ (right.getRight(), window.getWidth());
    EXPECT_NEAR (static_cast<float> (window.getWidth() - right.getX()), length + thickness * 0.5f, 1.5f);
    EXPECT_NEAR (right.toFloat().getCentreY(), y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (EditorHeights, ContainerAtScale, ::testing::Values (330.0f, 495.0f));

TEST (ContainerTicks, OnlyTheEdgesAskedForGetATick)
{
    struct Case
    {
        std::vector<bool> flags;
        bool left, right;
    };
    const Case cases[] = {
        { { true, false }, true, false },
        { { false, true }, false, true },
        { { false, false }, false, false },
        { { true }, true, false }, // a missing element counts as false
        { {}, false, false },
    };
    TestWindow window (300, 150);
    window.setMetrics (editorMetrics (330.0f));
    for (const auto& c : cases)
    {
        PlainContainer control (nullptr, "");
        control.borderFlags = c.flags;
        window.place (control);
        const auto image = snapshot (control);
        EXPECT_EQ (countPixels (image, isAccent, { 0, 0, 150, 150 }) > 0, c.left);
        EXPECT_EQ (countPixels (image, isAccent, { 150, 0, 150, 150 }) > 0, c.right);
        window.removeChildComponent (&control);
    }
}

TEST (ContainerTitle, WithoutTitleNothingIsReservedAndTheLastHeightStays)
{
    TestWindow window (300, 150);
    window.setMetrics (editorMetrics (330.0f));
    PlainContainer control (nullptr, "Knee");
    control.showTitle = false;
    window.place (control);
    EXPECT_EQ (control.computeTitleHeight(), 0.0f);
    EXPECT_EQ (control.titleHeight, 24.0f);

    control.showTitle = true;
    control.setSize (301, 150);
    const float withTitle = control.titleHeight;
    EXPECT_NE (withTitle, 24.0f);
    control.showTitle = false;
    control.setSize (300, 150);
    EXPECT_EQ (control.titleHeight, withTitle);
}

// Two editors of different sizes open at once: each control draws at the scale of the editor it
// sits in, whatever the other editor or the process-wide metrics say.
TEST (ContainerMetrics, TwoEditorsOfDifferentSizesEachDrawAtTheirOwnScale)
{
    ScopedSharedMetrics shared (editorMetrics (330.0f, 400.0f));
    TestWindow small (240, 106), large (450, 198);
    small.setMetrics (editorMetrics (330.0f, 264.0f));
    large.setMetrics (editorMetrics (330.0f, 495.0f));

    PlainContainer a (nullptr, "Threshold"), b (nullptr, "Threshold");
    a.borderFlags = b.borderFlags = { true, false };
    small.place (a);
    large.place (b);

    EXPECT_FLOAT_EQ (a.titleHeight, 1.2f * small.getUIMetrics().getSharedFont().getHeight());
    EXPECT_FLOAT_EQ (b.titleHeight, 1.2f * large.getUIMetrics().getSharedFont().getHeight());
    EXPECT_NEAR (b.titleHeight / a.titleHeight, 495.0f / 264.0f, 1e-3);
    EXPECT_NEAR (b.topPadding() / a.topPadding(), 495.0f / 264.0f, 1e-3);

    const auto smallBefore = snapshot (small);
    saveArtefact (smallBefore, "two-editors-small");
    saveArtefact (snapshot (large), "two-editors-large");
    const auto tickSmall = boundsOfPixels (smallBefore, isAccent);
    const auto tickLarge = boundsOfPixels (snapshot (large), isAccent);
    EXPECT_GT (tickLarge.getRight(), tickSmall.getRight());

    // The large editor is laid out again (it writes its own current height) and the process-wide
    // set changes too: the small editor's control is drawn exactly as before.
    large.setMetrics (editorMetrics (330.0f, 400.0f));
    large.setSize (400, 176);
    UIMetrics::shared() = editorMetrics (330.0f, 300.0f);
    const auto smallAfter = snapshot (small);
    ASSERT_EQ (smallAfter.getBounds(), smallBefore.getBounds());
    const juce::Image::BitmapData before (smallBefore, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData after (smallAfter, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < smallBefore.getHeight(); ++y)
        for (int x = 0; x < smallBefore.getWidth(); ++x)
            differing += before.getPixelColour (x, y) != after.getPixelColour (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (ContainerMetrics, OutsideAnyEditorAControlReadsTheSharedMetrics)
{
    ScopedSharedMetrics shared (editorMetrics (330.0f, 495.0f));
    juce::Component plainParent;
    PlainContainer control (nullptr, "Attack");
    plainParent.addAndMakeVisible (control);
    EXPECT_EQ (&control.metrics(), &UIMetrics::shared());
    control.setSize (200, 100);
    EXPECT_FLOAT_EQ (control.titleHeight, 1.2f * getSharedFont().getHeight());
}
} // namespace
