/*
 * Tests the envelope control, which lays out one slider per parameter beneath an outline drawn by
 * ADSRShape. The fixture builds the container from the EnvelopeAttack slot plus the listed
 * parameters, attaches it to the rig's state, places it in a test window and clears undo, so each
 * test sees only its own steps. The first four sliders feed the shape's attack, decay, sustain and
 * release proportions. Any sliders after those get titles and a narrower width. Tests change
 * values through the rig and send mouse events through the window. They then read back the shape's
 * fields, slider geometry, delegate calls and host gestures.
 */
#include "controls/library/more/adsr/ADSRContainer.h"
#include "library_more_support.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

namespace
{
class ADSRTest : public ::testing::Test
{
protected:
    // Set in the constructor so every control built by make lays out with the same metrics the
    // tests later read back through UIMetrics.
    ADSRTest() { window.setMetrics (editorMetrics (330.0f)); }

    // The EnvelopeAttack slot always supplies the first slider and the linked indices follow in
    // order. Each call replaces and destroys any earlier control.
    ADSRContainer& make (std::vector<int> linked, juce::Rectangle<int> bounds = { 0, 0, 480, 200 })
    {
        std::vector<Parameter*> params;
        for (int i : linked)
            params.push_back (rig.parameter (i));
        control = std::make_unique<ADSRContainer> (rig.slot (EnvelopeAttack), params, "Envelope");
        control->delegate = &delegate;
        control->attachToState (rig.state());
        window.place (*control, bounds);
        // Cleared after attaching, so that a later undoLast can only undo what the test itself
        // did.
        rig.clearUndo();
        return *control;
    }

    MoreRig rig;
    TestWindow window { 480, 200 };
    RecordingDelegate delegate;
    std::unique_ptr<ADSRContainer> control;
};

TEST (ADSRShapeOutline, CornersFollowTheFourProportions)
{
    ADSRShape shape;
    shape.attack = shape.decay = shape.sustain = shape.release = 0.5f;
    const auto path = shape.outline (400.0f, 100.0f);

    std::vector<juce::Point<float>> corners;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            corners.emplace_back (it.x1, it.y1);
    // At width 400 and height 100 each quarter is 100 wide. An attack of 0.5 puts the peak at x
    // 50. A decay of 0.5 ends the fall at x 100, and a sustain of 0.5 holds the level at y 50. The
    // hold then spans a full quarter to x 200.
    const std::vector<juce::Point<float>> expected { { 0, 100 }, { 50, 0 }, { 100, 50 }, { 200, 50 }, { 300, 100 } };
    EXPECT_EQ (corners, expected);

    // Everything at zero: a spike at the left edge, then the hold and the release at the bottom.
    ADSRShape zero;
    // A default-constructed shape has every field at zero, so its outline covers only the first
    // quarter's width.
    EXPECT_EQ (zero.outline (400.0f, 100.0f).getBounds(), juce::Rectangle<float> (0, 0, 100, 100));
}

TEST_F (ADSRTest, FourParametersGiveFourUntitledSlidersUnderTheEnvelope)
{
    // The attack slot and three linked parameters make four sliders, and each one drives one stage
    // of the shape.
    auto& c = make ({ Decay, Sustain, EnvelopeRelease });
    ASSERT_EQ (c.sliders.size(), 4u);
    EXPECT_FALSE (c.showTitle);
    const auto& m = UIMetrics::forComponent (&c);
    const float P = m.scaledMetric (m.padding);
    // The width inside the padding on both sides is split into four columns. Slider i starts at i
    // * column + P, truncated to whole pixels.
    const float column = (480.0f - 2.0f * P) / 4.0f;
    for (std::size_t i = 0; i < 4; ++i)
    {
        auto& s = *c.sliders[i];
        EXPECT_FALSE (s.showTitle);
        EXPECT_FALSE (s.titleLabel->isVisible());
        EXPECT_FALSE (s.padLeft);
        EXPECT_EQ (s.getX(), static_cast<int> (i * column + P)) << i;
        EXPECT_EQ (s.getY(), static_cast<int> (2.0f * P)) << i;
    }
    EXPECT_EQ (c.shape->getX(), static_cast<int> (P));
    EXPECT_EQ (c.shape->getWidth(), static_cast<int> (4.0f * column));
    bool self = true, children = true;
    // Neither the shape nor its children take clicks, so a right-click over the outline reaches
    // the slider column beneath it.
    c.shape->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (ADSRTest, FurtherParametersGetTitledNarrowedSliders)
{
    auto& c = make ({ Decay, Sustain, EnvelopeRelease, Tone, Velocity });
    // Six sliders make six columns, but the shape still spans only the first four.
    ASSERT_EQ (c.sliders.size(), 6u);
    // Each name comes from its parameter; here the fifth is empty, while the sixth shows in
    // capitals in both name and title.
    EXPECT_EQ (c.sliders[4]->name, "");
    EXPECT_TRUE (c.sliders[4]->showTitle);
    EXPECT_EQ (c.sliders[5]->name, "VELOCITY");
    EXPECT_EQ (c.sliders[5]->titleLabel->getText(), "VELOCITY");

    const auto& m = UIMetrics::forComponent (&c);
    const float P = m.scaledMetric (m.padding);
    const float column = (480.0f - 2.0f * P) / 6.0f;
    // The inset is 0.075 * 480 / 6 = 6 pixels: each titled slider moves right by it and loses it
    // from its width.
    const float e = 0.075f * 480.0f / 6.0f;
    for (std::size_t i = 4; i < 6; ++i)
    {
        EXPECT_EQ (c.sliders[i]->getX(), static_cast<int> (i * column + P + e)) << i;
        EXPECT_EQ (c.sliders[i]->getWidth(), static_cast<int> (column - e)) << i;
        EXPECT_EQ (c.sliders[i]->getY(), static_cast<int> (2.0f * P)) << i;
    }
    EXPECT_EQ (c.shape->getWidth(), static_cast<int> (4.0f * column));
}

TEST_F (ADSRTest, ShapeFollowsTheParametersThroughTheSliders)
{
    auto& c = make ({ Decay, Sustain, EnvelopeRelease });
    const struct
    {
        int index;
        float value;
        // A pointer to member picks which shape field each case reads.
        float ADSRShape::*field;
        // The value's position in its parameter's range as the rig defines it; for example, a
        // sustain of 25 reads as 0.25.
        float proportion;
    } cases[] = {
        { EnvelopeAttack, 10.0f, &ADSRShape::attack, 0.01f },
        { Decay, 500.0f, &ADSRShape::decay, 0.5f },
        { Sustain, 25.0f, &ADSRShape::sustain, 0.25f },
        { EnvelopeRelease, 1000.0f, &ADSRShape::release, 1.0f },
    };
    for (const auto& k : cases)
    {
        rig.set (k.index, k.value);
        // Read straight after the write with no refresh, so the shape must follow slider changes
        // synchronously.
        EXPECT_NEAR (c.shape.get()->*k.field, k.proportion, 1.0e-4f) << k.index;
    }
}

TEST_F (ADSRTest, DraggingASliderIsOneUndoStep)
{
    auto& c = make ({ Decay, Sustain, EnvelopeRelease });
    // Index 2 is the Sustain slider, after attack and decay.
    auto& slider = *c.sliders[2]->slider;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    // A press, two drag steps and a release make several value changes, which must merge into a
    // single undo step.
    window.press (slider, centre, leftButton);
    window.drag (slider, centre.translated (0, -20), leftButton);
    window.drag (slider, centre.translated (0, -40), leftButton);
    window.release (slider, centre.translated (0, -40));
    // Dragging upward raises the value from its start of 50.
    EXPECT_GT (rig.value (Sustain), 50.0f);
    EXPECT_GT (c.shape->sustain, 0.5f);
    EXPECT_TRUE (rig.undoLast());
    // One undo returning the value to 50 shows that the whole drag was recorded as one step.
    EXPECT_EQ (rig.value (Sustain), 50.0f);
}

TEST_F (ADSRTest, RightClickEditsTheParameterOfTheColumn)
{
    auto& c = make ({ Decay, Sustain, EnvelopeRelease, Tone });
    // Padding is ignored here: five sliders give columns of 96 pixels, and 2.5 columns is x 240,
    // the middle of the third column, which is Sustain.
    const float column = 480.0f / 5.0f;
    const float value = rig.value (Sustain);
    window.rightClick (c, { 2.5f * column, 100.0f }); // over the envelope, which lets it through
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "Sustain");
    EXPECT_EQ (delegate.calls[0][0].parameter, rig.parameter (Sustain));
    // A right-click only hands the parameter to the delegate; it never changes the value.
    EXPECT_EQ (rig.value (Sustain), value);

    // Index 4 is the Tone slider, the first titled one.
    window.rightClick (*c.sliders[4]->slider, { 5.0f, 5.0f });
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[1][0].parameter, rig.parameter (Tone));
}

// An envelope short of parameters is a design error; it must still build and draw.
TEST_F (ADSRTest, FewerThanFourParametersStillBuild)
{
    auto& c = make ({ Decay });
    // The attack slot and Decay give only two sliders, so sustain and release have no slider to
    // set them and stay at zero.
    ASSERT_EQ (c.sliders.size(), 2u);
    rig.set (Decay, 1000.0f);
    EXPECT_EQ (c.shape->decay, 1.0f);
    EXPECT_EQ (c.shape->release, 0.0f);
    (void) snapshot (c);
}

TEST_F (ADSRTest, RendersTheEnvelopeOverTheSliders)
{
    auto& c = make ({ Decay, Sustain, EnvelopeRelease, Tone, Velocity });
    rig.set (EnvelopeAttack, 300.0f);
    rig.set (Decay, 400.0f);
    rig.set (Sustain, 60.0f);
    rig.set (EnvelopeRelease, 500.0f);
    const auto image = snapshot (c);
    saveArtefact (image, "adsr_envelope");

    // The outline's stroke colour (light text darkened) lies inside the envelope's four columns only.
    const auto outline = boundsOfPixels (
        image, [] (juce::Colour p) { return p.getAlpha() > 0xc0 && coloursNear (p, juce::Colour (0xffb7adab), 24); });
    ASSERT_FALSE (outline.isEmpty());
    EXPECT_GE (outline.getX(), c.shape->getX() - 2);
    EXPECT_LE (outline.getRight(), c.shape->getRight() + 2);
    // Its peak sits at 0.3 of the first quarter, at the shape's top.
    const float peakX = c.shape->getX() + 0.25f * c.shape->getWidth() * 0.3f;
    const auto top = boundsOfPixels (
        image, [] (juce::Colour p) { return p.getAlpha() > 0xc0 && coloursNear (p, juce::Colour (0xffb7adab), 24); },
        { c.shape->getX(), c.shape->getY() - 2, c.shape->getWidth(), 4 });
    EXPECT_NEAR (top.getCentreX(), peakX, 3.0f);
    // The two further sliders carry titles.
    EXPECT_GT (countPixels (image, isInk, c.sliders[5]->titleLabel->getBounds() + c.sliders[5]->getPosition()), 20);
}

// Attaching may change no slider value at all (a value of 0 in a range that does not start at 0
// keeps the slider at 0), and the outline must still show the attached proportions.
TEST_F (ADSRTest, OutlineMatchesTheSlidersRightAfterAttaching)
{
    // With Drive in the slot and Bias third, the four sliders feed attack, decay, sustain and
    // release from Drive, Decay, Sustain and Bias.
    std::vector<Parameter*> linked { rig.parameter (Decay), rig.parameter (Sustain), rig.parameter (Bias) };
    control = std::make_unique<ADSRContainer> (rig.slot (Drive), linked, "Envelope");
    control->attachToState (rig.state());
    window.place (*control, { 0, 0, 480, 200 });

    const float ADSRShape::*stages[] = { &ADSRShape::attack, &ADSRShape::decay, &ADSRShape::sustain,
                                         &ADSRShape::release };
    for (std::size_t k = 0; k < 4; ++k)
    {
        auto& s = *control->sliders[k]->slider;
        // Each stage is compared with its slider's own proportion, so the check holds whatever the
        // parameter ranges are.
        EXPECT_FLOAT_EQ (control->shape.get()->*stages[k],
                         static_cast<float> (s.valueToProportionOfLength (s.getValue())))
            << k;
    }
    // Drive and Bias sit at 0 in the middle of their ranges.
    EXPECT_FLOAT_EQ (control->shape->attack, 0.5f);
    EXPECT_FLOAT_EQ (control->shape->release, 0.5f);
}

TEST_F (ADSRTest, DestroyedInTheMiddleOfADragEndsTheHostGesture)
{
    // An envelope slider and a titled one to its right.
    for (std::size_t k : { 1u, 4u })
    {
        // The control is rebuilt for each slider, because the helper destroys it part way through
        // the drag.
        auto& c = make ({ Decay, Sustain, EnvelopeRelease, Tone });
        const auto open =
            destroyInTheMiddleOfADrag (window, *c.sliders[k]->slider, rig.processor(), [this] { control.reset(); });
        EXPECT_EQ (open.duringDrag, 1) << k;
        // No gesture may stay open once the control is gone, whether the slider belongs to the
        // envelope or is a titled one.
        EXPECT_EQ (open.afterDestroy, 0) << k;
    }
}
} // namespace
