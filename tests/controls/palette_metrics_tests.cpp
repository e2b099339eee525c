/*
 * Checks the colour helpers, the layout metrics and the embedded typeface against fixed numbers.
 * Shading is tested as a table of input colour, direction, amount and expected ARGB. The metrics
 * tests start from the fallback shared metrics. They then cover the metrics an editor derives from
 * its height, and how a component finds the metrics of the nearest window above it. The typeface
 * test loads both weights, checks they are cached and renders a sample that is saved as an
 * artefact.
 */
#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "controls/UIMetrics.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

TEST (Palette, ShadesFollowTheColourRules)
{
    struct Case
    {
        juce::uint32 colour;
        bool darken;
        float amount;
        juce::uint32 expected;
    };
    // Each row goes through darker or brighter as its flag says. The black rows show that
    // brightening adds light rather than scaling, since any scaling of zero would stay zero. The
    // last row shows that an amount of zero leaves the colour unchanged.
    const Case cases[] = {
        { Palette::accent, true, 2.0f, Palette::accentDark },                 // accent darkened to a third
        { Palette::background, false, 0.04f, Palette::backgroundRaised },     // 0xff252525
        { Palette::background, false, 0.08f, Palette::backgroundRaisedMore }, // 0xff2d2d2d
        { 0xff000000, false, 0.4f, 0xff484848 },                              // highlighted black switch: 72
        { 0xff000000, false, 0.08f, 0xff121212 },                             // highlighted black preset button: 18
        { 0xffeee2df, true, 0.4f, 0xffaaa19f },                               // disabled outline: x 0.71428573
        { 0x80ff4020, true, 1.0f, 0x807f2010 },                               // alpha kept
        { 0x40102030, false, 1.0f, 0x40878f97 },                              // alpha kept
        { 0xffffffff, true, 0.0f, 0xffffffff },
    };
    for (const auto& c : cases)
    {
        const auto result = c.darken ? Palette::darker (juce::Colour (c.colour), c.amount)
                                     : Palette::brighter (juce::Colour (c.colour), c.amount);
        EXPECT_EQ (result.getARGB(), c.expected) << std::hex << c.colour << (c.darken ? " darker " : " brighter ")
                                                 << c.amount << " gave " << result.getARGB();
    }
    EXPECT_EQ (Palette::dimmed (juce::Colour (Palette::accent)).getARGB(), 0x6600b8f8u);
}

TEST (UIMetricsValues, BeforeAnyEditorEveryMetricIsAtLeastOnePixelAndTextIsOneHigh)
{
    ScopedSharedMetrics fresh (UIMetrics {});
    // Here scaledMetric only clamps to a one-pixel floor: 0 and 0.2 both give 1, while 3.3 and 35
    // come back unchanged.
    for (float m : { 0.0f, 0.2f, 1.0f, 3.3f, 35.0f })
        EXPECT_FLOAT_EQ (scaledMetric (m), std::max (1.0f, m)) << m;
    EXPECT_FLOAT_EQ (scaledStroke(), 1.0f);
    EXPECT_FLOAT_EQ (halfScaledStroke(), 0.5f);
    // scaledMargin is twice the scaled padding (see the resized check below), so 2 here means the
    // padding was scaled to the one-pixel floor.
    EXPECT_FLOAT_EQ (scaledMargin(), 2.0f);
    EXPECT_FLOAT_EQ (getSharedFont().getHeight(), 1.0f);
}

TEST (UIMetricsValues, AnEditorWritesUnitsOfItsHeightOver360)
{
    // With u = 330 / 360, about 0.9167, the stroke is about 1.375, the font about 18.33, the
    // padding about 2.017 and the header about 32.08. The content fraction is then (330 - 32.08) /
    // 330, about 0.903.
    const auto m = UIMetrics::forReferenceHeight (330.0f, false, false);
    const float u = 330.0f / 360.0f;
    EXPECT_FLOAT_EQ (m.referenceHeight, 330.0f);
    EXPECT_FLOAT_EQ (m.currentHeight, 330.0f);
    EXPECT_FLOAT_EQ (m.strokeWidth, 1.5f * u);
    EXPECT_FLOAT_EQ (m.fontHeight, 20.0f * u);
    EXPECT_FLOAT_EQ (m.padding, 2.2f * u);
    EXPECT_FLOAT_EQ (m.headerHeight, 35.0f * u);
    EXPECT_FLOAT_EQ (m.pageSelectorHeight, 0.0f);
    EXPECT_FLOAT_EQ (m.bottomHeight, 0.0f);
    EXPECT_FLOAT_EQ (m.contentFraction, (330.0f - 35.0f * u) / 330.0f);
    // At its reference height the padding scales by the content fraction alone.
    EXPECT_FLOAT_EQ (m.scaledMetric (m.padding), std::max (1.0f, m.contentFraction * 2.2f * u));
    EXPECT_FLOAT_EQ (m.getSharedFont().getHeight(), m.contentFraction * 20.0f * u);

    // A page selector and a bottom bar raise the reserved height to 35 + 25 + 50 = 110 units,
    // about 100.8 pixels, and the content fraction falls to about 0.694.
    const auto paged = UIMetrics::forReferenceHeight (330.0f, true, true);
    EXPECT_FLOAT_EQ (paged.pageSelectorHeight, 25.0f * u);
    EXPECT_FLOAT_EQ (paged.bottomHeight, 50.0f * u);
    EXPECT_FLOAT_EQ (paged.contentFraction, (330.0f - 110.0f * u) / 330.0f);

    auto resized = m;
    // 495 is 1.5 times the reference height, so scaled values grow by that ratio on top of the
    // content fraction: the stroke becomes 1.5 × 0.903 × 1.375, about 1.86.
    resized.currentHeight = 495.0f;
    EXPECT_FLOAT_EQ (resized.scaledStroke(), 1.5f * m.contentFraction * 1.5f * u);
    EXPECT_FLOAT_EQ (resized.halfScaledStroke(), 0.5f * resized.scaledStroke());
    EXPECT_FLOAT_EQ (resized.scaledMargin(), 2.0f * resized.scaledMetric (resized.padding));
}

TEST (UIMetricsValues, AComponentReadsTheNearestEditorsMetrics)
{
    ScopedSharedMetrics shared (editorMetrics (330.0f));
    TestWindow outer (100, 100);
    juce::Component middle, inner, loose;
    outer.addChildComponent (middle);
    middle.addChildComponent (inner);

    // A component with no window above it and a null pointer both fall back to the shared metrics.
    // The checks compare addresses, so the lookup returns the stored object itself.
    EXPECT_EQ (&UIMetrics::forComponent (&loose), &UIMetrics::shared());
    EXPECT_EQ (&UIMetrics::forComponent (nullptr), &UIMetrics::shared());
    outer.setMetrics (editorMetrics (330.0f, 400.0f));
    // inner sits two levels below outer, so the lookup climbs through middle to the nearest window
    // that has metrics set.
    EXPECT_EQ (&UIMetrics::forComponent (&inner), &outer.getUIMetrics());
    EXPECT_FLOAT_EQ (UIMetrics::forComponent (&inner).currentHeight, 400.0f);
    outer.clearMetrics();
    EXPECT_EQ (&UIMetrics::forComponent (&inner), &UIMetrics::shared());
}

TEST (SharedTypefaceTest, IsTheEmbeddedOswaldInLightAndBold)
{
    auto light = SharedTypeface::lightTypeface();
    auto bold = SharedTypeface::boldTypeface();
    ASSERT_NE (light, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (light->getName(), "Oswald");
    EXPECT_EQ (light->getStyle(), "Light");
    EXPECT_EQ (bold->getName(), "Oswald");
    EXPECT_EQ (bold->getStyle(), "Bold");
    EXPECT_EQ (SharedTypeface::lightTypeface(), light) << "built once";

    EXPECT_EQ (getSharedFont().getTypefaceName(), "Oswald");
    EXPECT_FLOAT_EQ (SharedTypeface::light (17.0f).getHeight(), 17.0f);
    // Bold strokes are wider than light ones.
    EXPECT_GT (SharedTypeface::bold (20.0f).getStringWidthFloat ("COMPRESSOR"),
               SharedTypeface::light (20.0f).getStringWidthFloat ("COMPRESSOR"));

    // The cleared 360 × 70 image gets one line in each weight. More than 500 ink pixels shows the
    // glyphs really rendered.
    juce::Image sample (juce::Image::ARGB, 360, 70, true, juce::SoftwareImageType());
    {
        juce::Graphics g (sample);
        g.setColour (juce::Colour (Palette::lightText));
        g.setFont (SharedTypeface::light (28.0f));
        g.drawText ("THRESHOLD  RATIO  KNEE", 8, 2, 344, 32, juce::Justification::centredLeft);
        g.setFont (SharedTypeface::bold (28.0f));
        g.drawText ("OSTREL COMPRESSOR", 8, 36, 344, 32, juce::Justification::centredLeft);
    }
    EXPECT_GT (countPixels (sample, isInk), 500);
    saveArtefact (sample, "typeface-light-and-bold");
}
