#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scale values every control reads to size its lines, margins and text after the editor
// window. An editor writes them from its height; controls scale a metric by
// current height / reference height x content fraction, never below one pixel.
//
// There is one process-wide set (`shared()`), written by the editor as the first opening for a
// processor does, and one set per editor. A control reads the set of the editor it sits in
// (`forComponent`): two editors of different sizes open at once then each draw at their own scale.
// A control outside any editor (a test, a control not yet placed) reads the shared set.
struct UIMetrics
{
    float strokeWidth = 1.0f;
    float bottomHeight = 1.0f;
    float fontHeight = 1.0f;
    float currentHeight = 1.0f;
    float pageSelectorHeight = 1.0f;
    float headerHeight = 1.0f;
    float contentFraction = 1.0f;
    float referenceHeight = 1.0f;
    float padding = 1.0f;

    // The values an editor computes for a window height h (unit u = h / 360): stroke 1.5 u,
    // text 20 u, padding 2.2 u, header 35 u, page selector 25 u with two or more pages,
    // bottom area 50 u when the design has one; current height h.
    static UIMetrics forReferenceHeight (float height, bool hasPageSelector, bool hasBottomArea);

    // The process-wide set, all 1.0 until an editor writes it.
    static UIMetrics& shared() noexcept;

    // The set of the nearest enclosing component that provides one (an editor), else the shared set.
    static const UIMetrics& forComponent (const juce::Component* component) noexcept;

    // max(1, current height / reference height x content fraction x m).
    float scaledMetric (float m) const noexcept;
    float scaledStroke() const noexcept { return scaledMetric (strokeWidth); }
    float halfScaledStroke() const noexcept { return 0.5f * scaledStroke(); }
    float scaledMargin() const noexcept { return 2.0f * scaledMetric (padding); }
    // Scale factor without the one-pixel floor: text follows it down to any size.
    float contentScale() const noexcept;

    // The shared typeface at the standard text height, scaled like everything else.
    juce::Font getSharedFont() const;
};

// Implemented by a component that owns a set of metrics for everything inside it (the editor).
class UIMetricsProvider
{
public:
    virtual ~UIMetricsProvider() = default;
    virtual const UIMetrics& getUIMetrics() const noexcept = 0;
};

// The process-wide forms, reading the shared set.
float scaledMetric (float m) noexcept;
float scaledStroke() noexcept;
float halfScaledStroke() noexcept;
float scaledMargin() noexcept;
juce::Font getSharedFont();
