/*
 * Checks how the editor window is sized. The first opening comes up at the 830 by 330 reference
 * size with scale limits, a fixed aspect ratio and metrics written from the window height, and a
 * reopening uses the last size the processor stored. Other tests cover how the design is laid out
 * inside any size a host sets and how the first size is chosen from the display width. The
 * screenshot tests push audio through the processor so the meters and the curve show levels, then
 * save images as artefacts. Each test builds its own EditorRig.
 */
#include "EditorRig.h"

#include "controls/Palette.h"
#include "core/params/CompressorParameterList.h"
#include "editor/layout/Page.h"
#include "editor/layout/Section.h"
#include "editor/overlays/ControlEditorOverlay.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

TEST (EditorWindow, OpensAtTheReferenceSizeWithScaleLimitsAndFixedAspect)
{
    EditorRig e;
    auto& editor = *e.editor;

    EXPECT_EQ (editor.getWidth(), 830);
    EXPECT_EQ (editor.getHeight(), 330);
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are 0.8 and 1.5 times the reference size, which gives 664 by 264 and 1245 by 495.
    EXPECT_EQ (constrainer->getMinimumWidth(), 664);
    EXPECT_EQ (constrainer->getMinimumHeight(), 264);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1245);
    EXPECT_EQ (constrainer->getMaximumHeight(), 495);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 830.0 / 330.0, 1e-6);

    // The first opening writes the shared metrics and the window's own from the window height.
    const float unit = 330.0f / 360.0f;
    const UIMetrics* const metrics[] = { &editor.getUIMetrics(), &UIMetrics::shared() };
    for (const UIMetrics* m : metrics)
    {
        EXPECT_FLOAT_EQ (m->referenceHeight, 330.0f);
        EXPECT_FLOAT_EQ (m->headerHeight, 35.0f * unit);
        EXPECT_FLOAT_EQ (m->pageSelectorHeight, 0.0f); // one page
        EXPECT_FLOAT_EQ (m->bottomHeight, 0.0f);
        EXPECT_FLOAT_EQ (m->padding, 2.2f * unit);
        // The content fraction is what is left below the header: (330 - 32.08) / 330, about 0.903.
        EXPECT_FLOAT_EQ (m->contentFraction, (330.0f - 35.0f * unit) / 330.0f);
        EXPECT_FLOAT_EQ (m->currentHeight, 330.0f);
    }
    EXPECT_TRUE (e.processor().editorSizeStored);
    EXPECT_FLOAT_EQ (e.processor().editorWidth, 830.0f);
    EXPECT_FLOAT_EQ (e.processor().editorHeight, 330.0f);

    // Header on top, the page right below it (no page selector with one page), overlays over
    // the content area.
    const int headerHeight = static_cast<int> (35.0f * unit);
    EXPECT_EQ (e.header().getBounds(), juce::Rectangle<int> (0, 0, 830, headerHeight));
    ASSERT_EQ (editor.design->pages.size(), 1u);
    EXPECT_EQ (editor.design->pages[0]->getBounds(),
               juce::Rectangle<int> (0, headerHeight, 830, static_cast<int> (330.0f - 35.0f * unit)));
    EXPECT_FALSE (editor.pageSelector->isShowing());
    EXPECT_EQ (editor.controlEditor->getBounds(), juce::Rectangle<int> (0, juce::roundToInt (35.0f * unit), 830,
                                                                        juce::roundToInt (330.0f - 35.0f * unit)));
    EXPECT_FALSE (editor.controlEditor->isVisible());
}

TEST (EditorWindow, ReopensAtTheLastSizeWithItsOwnReferenceValues)
{
    EditorRig e;
    e.resize (1000, 397);
    EXPECT_FLOAT_EQ (e.processor().editorWidth, 1000.0f);
    EXPECT_FLOAT_EQ (e.processor().editorHeight, 397.0f);
    e.closeEditor();

    // Another processor's editor may have rewritten the shared set meanwhile.
    UIMetrics::shared() = UIMetrics::forReferenceHeight (500.0f, true, true);

    // The reopened window takes the 1000 by 397 size the processor kept, while its own metrics
    // still use the 330 reference; the shared set keeps the 500 it was given.
    e.openEditor();
    EXPECT_EQ (e.editor->getWidth(), 1000);
    EXPECT_EQ (e.editor->getHeight(), 397);
    const auto& own = e.editor->getUIMetrics();
    EXPECT_FLOAT_EQ (own.referenceHeight, 330.0f);
    EXPECT_FLOAT_EQ (own.pageSelectorHeight, 0.0f);
    EXPECT_FLOAT_EQ (own.currentHeight, 397.0f);
    EXPECT_FLOAT_EQ (UIMetrics::shared().referenceHeight, 500.0f); // not rewritten on a reopening

    // The layout scales by 397 / 330.
    const float a = 397.0f / 330.0f * own.headerHeight;
    EXPECT_EQ (e.header().getHeight(), static_cast<int> (a));
    EXPECT_EQ (e.editor->design->pages[0]->getY(), static_cast<int> (a));

    // Controls read the window's metrics, not the shared ones.
    EXPECT_EQ (&UIMetrics::forComponent (e.control (CompressorParam::Threshold)), &own);
}

// Some hosts (Ardour 7 among them) never ask the size constraint and set any size. The design is
// then laid out at the largest allowed size that fits, at its own aspect ratio, centred, with the
// background around it.
TEST (EditorWindow, AnySizeAHostSetsShowsTheDesignUndistortedAndCentred)
{
    // About 2.515, the design's width over its height.
    const float aspect = 830.0f / 330.0f;
    const struct
    {
        int width, height;
        juce::Rectangle<float> design;
    } cases[] = {
        { 1000, 566, { 0.0f, 0.5f * (566.0f - 1000.0f / aspect), 1000.0f, 1000.0f / aspect } },   // too tall
        { 1000, 300, { 0.5f * (1000.0f - 300.0f * aspect), 0.0f, 300.0f * aspect, 300.0f } },     // too wide
        { 2000, 900, { 0.5f * (2000.0f - 1245.0f), 0.5f * (900.0f - 495.0f), 1245.0f, 495.0f } }, // past the largest
        { 500, 200, { 0.0f, 0.0f, 664.0f, 264.0f } },                                             // below the smallest
        { 830, 330, { 0.0f, 0.0f, 830.0f, 330.0f } },
    };
    for (const auto& c : cases)
    {
        EditorRig e;
        e.resize (c.width, c.height);
        auto& editor = *e.editor;
        const auto& own = editor.getUIMetrics();
        const juce::String size = juce::String (c.width) + " x " + juce::String (c.height);

        EXPECT_NEAR (own.currentHeight, c.design.getHeight(), 0.01f) << size;
        // The header scales with the design: the reference header height times the design height
        // over the reference height.
        const float headerHeight = c.design.getHeight() / own.referenceHeight * own.headerHeight;
        const auto header = e.header().getBounds();
        EXPECT_EQ (header,
                   juce::Rectangle<int> (static_cast<int> (c.design.getX()), static_cast<int> (c.design.getY()),
                                         static_cast<int> (c.design.getWidth()), static_cast<int> (headerHeight)))
            << size;
        const auto page = editor.design->pages[0]->getBounds();
        EXPECT_EQ (page.getX(), header.getX()) << size;
        EXPECT_EQ (page.getWidth(), header.getWidth()) << size;
        EXPECT_EQ (page.getY(), header.getY() + static_cast<int> (headerHeight)) << size;
        EXPECT_EQ (page.getHeight(), static_cast<int> (c.design.getHeight() - headerHeight)) << size;
        // Design width over height stays that of the design.
        EXPECT_NEAR (static_cast<float> (page.getWidth()) / static_cast<float> (page.getBottom() - header.getY()),
                     aspect, 0.02f)
            << size;
        EXPECT_EQ (editor.controlEditor->getX(), header.getX()) << size;
        EXPECT_EQ (editor.controlEditor->getWidth(), juce::roundToInt (c.design.getWidth())) << size;

        // The window keeps the size the host set, and the next opening gets it.
        EXPECT_EQ (editor.getWidth(), c.width) << size;
        EXPECT_FLOAT_EQ (e.processor().editorWidth, static_cast<float> (c.width)) << size;
        EXPECT_FLOAT_EQ (e.processor().editorHeight, static_cast<float> (c.height)) << size;

        // Around the design the background shows.
        if (c.design.getY() >= 2.0f)
        {
            const auto image = snapshot (editor);
            EXPECT_EQ (image.getPixelAt (c.width / 2, 1), juce::Colour (Palette::background)) << size;
            EXPECT_EQ (image.getPixelAt (c.width / 2, c.height - 1), juce::Colour (Palette::background)) << size;
            if (c.width == 1000)
                saveArtefact (image, "editor-host-size-1000x566", "editor");
        }
    }
}

TEST (EditorWindow, ScreenshotOfTheWholeEditor)
{
    EditorRig e;
    // Some signal through the processor so that meters and the curve show levels.
    auto& proc = e.processor();
    // Four channels of 512 samples run for 40 blocks. The first two carry a half-amplitude sine
    // that stays in phase across blocks through block * 512 + i, and the other two stay silent.
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i,
                                  ch < 2 ? 0.5f * std::sin (static_cast<float> (block * 512 + i) * 0.05f) : 0.0f);
        proc.processBlock (buffer, midi);
    }
    // Five timer ticks let the meters and the curve take up the levels before the snapshot; the
    // second snapshot is taken at 1.5 times scale.
    for (int i = 0; i < 5; ++i)
        e.editor->timerCallback();

    const auto image = snapshot (*e.editor);
    const auto file = saveArtefact (image, "editor", "editor");
    EXPECT_TRUE (file.existsAsFile());
    saveArtefact (snapshot (*e.editor, 1.5f), "editor-1.5x", "editor");
}

TEST (EditorWindow, DesignLogosParseAndDraw)
{
    EditorRig e;
    // Both logos must parse as SVG and draw more than 2000 ink pixels into a transparent 200 by
    // 200 image.
    for (auto* svg : { e.editor->design->getMakerLogo(), e.editor->design->getProductLogo() })
    {
        ASSERT_NE (svg, nullptr);
        auto drawable = juce::Drawable::createFromSVG (*svg);
        ASSERT_NE (drawable, nullptr);
        juce::Image image (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        EXPECT_GT (countPixels (image, isInk), 2000);
        saveArtefact (image, svg == e.editor->design->getMakerLogo() ? "logo-maker" : "logo-product", "editor");
    }
}

TEST (EditorWindow, FirstSizeFitsEightyPercentOfTheMainDisplay)
{
    // The reference size is fitted into 80 % of the display width, so 0.8 * 900 = 720, and the
    // height keeps the aspect, 720 * 330 / 830 = 286.27. At 1920 the allowed 1536 exceeds 830, so
    // the reference size stays, and it also stays when there is no display width.
    const auto narrow = Editor::windowSizeFor (830, 330, 900.0f);
    EXPECT_FLOAT_EQ (narrow.x, 720.0f);
    EXPECT_NEAR (narrow.y, 286.27f, 0.01f);

    const auto wide = Editor::windowSizeFor (830, 330, 1920.0f);
    EXPECT_FLOAT_EQ (wide.x, 830.0f);
    EXPECT_FLOAT_EQ (wide.y, 330.0f);

    const auto noDisplay = Editor::windowSizeFor (830, 330, std::nullopt);
    EXPECT_FLOAT_EQ (noDisplay.x, 830.0f);
}
