#include "controls/library/pads/FilterContainer.h"
#include "core/params/ParameterMappings.h"
#include "library_pads_support.h"

#include <cmath>

using namespace ostrel::test;
using namespace ostrel::test::pads;

TEST (FilterPadReadout, ShowsFrequencyAndResonance)
{
    const struct
    {
        float f, g;
        const char* text;
    } cases[] = {
        { 1000.0f, -3.0f, "F: 1000Hz / Q: -3.00dB" },
        { 12.0f, 24.0f, "F: 12Hz / Q: 24.00dB" },
        { 440.4f, 0.126f, "F: 440Hz / Q: 0.13dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FilterView::readoutText (c.f, c.g), c.text);
}

TEST (FilterPadResponse, StaysOnTheAxesAndFiniteForAnyFilter)
{
    FilterView view;
    const float w = 220.0f, h = 96.0f;

    // A strong resonance (here squared) peaks above +24 dB: drawn at the top edge, never above it.
    view.magnitudeExponent = 2;
    const auto peak = view.responseFor (1000.0f, 24.0f, w, h);
    EXPECT_FLOAT_EQ (peak.getBounds().getY(), 0.0f);
    view.magnitudeExponent = 1;
    // Far above the cutoff the response runs below the bottom edge (clipped by the view).
    EXPECT_GT (peak.getBounds().getBottom(), h);

    // Responses with silent columns (-infinity dB) still make a finite path: a notch right on a
    // column's frequency, and a type the coefficient computation does not know (all zero).
    for (const int type : { 3, 8 })
    {
        view.filterType = type;
        const float columnFrequency = 12.0f * std::exp2 (11.0f * 100.0f / w);
        const auto path = view.responseFor (columnFrequency, 0.0f, w, h);
        const auto b = path.getBounds();
        EXPECT_TRUE (std::isfinite (b.getY()) && std::isfinite (b.getBottom())) << type;
        EXPECT_FLOAT_EQ (b.getX(), 0.0f) << type;
        EXPECT_FLOAT_EQ (b.getRight(), w) << type;
        // Other types than the low-pass close through the middle of the right edge: the notch,
        // back at 0 dB there, meets it level.
        if (type == 3)
        {
            EXPECT_TRUE (path.contains (w - 0.5f, h * 0.5f + 1.0f));
        }
    }
    view.filterType = 0;

    // The magnitude exponent deepens the response: twice the dB below the cutoff's pass band.
    const auto once = view.responseFor (1000.0f, 6.0f, w, h);
    view.magnitudeExponent = 2;
    const auto twice = view.responseFor (1000.0f, 6.0f, w, h);
    EXPECT_LT (twice.getBounds().getY(), once.getBounds().getY());
}

class FilterPadTest : public PadFixture<FilterContainer>
{
protected:
    void SetUp() override
    {
        build (
            [this]
            {
                return std::make_unique<FilterContainer> (rig.parameter (CompressorParam::LowPassFilterFrequency),
                                                          rig.parameter (CompressorParam::LowPassFilterResonance),
                                                          "Filter");
            });
    }
};

TEST_F (FilterPadTest, DragSetsCutoffOnTheNoteScaleAndReleaseKeepsIt)
{
    const float cutoff0 = value (CompressorParam::LowPassFilterFrequency),
                resonance0 = value (CompressorParam::LowPassFilterResonance);
    const float lo = minOf (CompressorParam::LowPassFilterFrequency),
                hi = maxOf (CompressorParam::LowPassFilterFrequency);
    HostLog log (rig.processor());

    press ({ viewWidth() / 2.0f, viewHeight() / 2.0f });
    EXPECT_NEAR (value (CompressorParam::LowPassFilterFrequency), std::sqrt (lo * hi), 0.01f * std::sqrt (lo * hi));
    EXPECT_NEAR (
        value (CompressorParam::LowPassFilterResonance),
        0.5f * (minOf (CompressorParam::LowPassFilterResonance) + maxOf (CompressorParam::LowPassFilterResonance)),
        0.3f);

    drag ({ -40.0f, -40.0f }); // past the top left
    EXPECT_NEAR (value (CompressorParam::LowPassFilterFrequency), lo, 0.01f);
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterResonance), maxOf (CompressorParam::LowPassFilterResonance));
    drag ({ viewWidth() * 0.75f, viewHeight() * 0.75f });
    const float cutoff = value (CompressorParam::LowPassFilterFrequency),
                resonance = value (CompressorParam::LowPassFilterResonance);
    EXPECT_NEAR (frequencyToNote (cutoff), frequencyToNote (lo) + 0.75f * (frequencyToNote (hi) - frequencyToNote (lo)),
                 0.1f);
    release ({ viewWidth() * 0.75f, viewHeight() * 0.75f });

    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterFrequency), cutoff);
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterResonance), resonance);
    EXPECT_EQ (log.count ("begin"), 2);
    EXPECT_EQ (log.events.back(), "end");

    undo();
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterFrequency), cutoff0);
    EXPECT_FLOAT_EQ (value (CompressorParam::LowPassFilterResonance), resonance0);
}

TEST_F (FilterPadTest, RendersTheResponseAndTheReadout)
{
    setReal (CompressorParam::LowPassFilterFrequency, 1000.0f);
    setReal (CompressorParam::LowPassFilterResonance, -3.0f);
    EXPECT_TRUE (view().repaintIfDirty());
    const auto image = snapshot (*pad);
    saveArtefact (image, "pads_filter_1000hz");

    EXPECT_EQ (view().readout->getText(),
               FilterView::readoutText (value (CompressorParam::LowPassFilterFrequency), -3.0f));
    // The host's grid lands near 1000 Hz.
    EXPECT_NEAR (view().readout->getText().fromFirstOccurrenceOf ("F: ", false, false).getFloatValue(), 1000.0f, 20.0f);
    EXPECT_TRUE (view().readout->getText().endsWith ("Hz / Q: -3.00dB"));

    const auto area = viewArea();
    const float w = viewWidth(), h = viewHeight();
    auto filledAt = [&] (float frequency, float dB)
    {
        const auto c = image.getPixelAt (area.getX() + static_cast<int> (w * std::log2 (frequency / 12.0f) / 11.0f),
                                         area.getY() + static_cast<int> (h - (dB + 24.0f) * h / 48.0f));
        return c.getAlpha() > 0x40 && c.getBlue() > c.getRed() + 40;
    };
    EXPECT_TRUE (filledAt (100.0f, -12.0f));    // in the pass band, under the curve
    EXPECT_FALSE (filledAt (100.0f, 6.0f));     // above it
    EXPECT_FALSE (filledAt (12000.0f, -18.0f)); // far above the cutoff
}

TEST_F (FilterPadTest, PublishedValuesAreDrawnAndRedrawnWhenTheyChange)
{
    // A kernel that publishes the cutoff (in note units) and the resonance.
    DisplayValue published[2] { frequencyToNote (300.0f), 6.0f };
    view().displaySources[0] = DisplaySource { &published[0], 1 };
    view().displaySources[1] = DisplaySource { &published[1], 1 };

    EXPECT_TRUE (view().repaintIfDirty());
    EXPECT_FALSE (view().repaintIfDirty());
    const auto image = snapshot (*pad);
    saveArtefact (image, "pads_filter_published");
    EXPECT_FALSE (view().displayPath.isEmpty());

    published[1] = -6.0f;
    EXPECT_TRUE (view().repaintIfDirty());
    EXPECT_TRUE (view().displayPath.isEmpty());
    (void) snapshot (*pad);
    EXPECT_FALSE (view().displayPath.isEmpty());

    // An inactive pad does not show them.
    pad->setInactive (true);
    view().displayPath.clear();
    (void) snapshot (*pad);
    EXPECT_TRUE (view().displayPath.isEmpty());
}
