/*
 * Computes the editor's scale values from its window height and finds the set a component should
 * read by walking up to the nearest provider. It applies the scale with a one-pixel floor for
 * lines and margins, but with no floor for text.
 */
#include "controls/UIMetrics.h"

#include "controls/SharedTypeface.h"

#include <algorithm>

UIMetrics UIMetrics::forReferenceHeight (float height, bool hasPageSelector, bool hasBottomArea)
{
    // At h = 720 the unit is 2: stroke 3, text 40, padding 4.4 and header 70.
    const float unit = height / 360.0f;
    UIMetrics m;
    m.referenceHeight = height;
    m.currentHeight = height;
    m.strokeWidth = 1.5f * unit;
    m.fontHeight = 20.0f * unit;
    m.padding = 2.2f * unit;
    m.headerHeight = 35.0f * unit;
    m.pageSelectorHeight = hasPageSelector ? 25.0f * unit : 0.0f;
    m.bottomHeight = hasBottomArea ? 50.0f * unit : 0.0f;
    // The share of the height left for controls: at a height of 360 with both optional areas it is
    // 250 / 360, about 0.69.
    m.contentFraction = (height - m.headerHeight - m.pageSelectorHeight - m.bottomHeight) / height;
    return m;
}

UIMetrics& UIMetrics::shared() noexcept
{
    static UIMetrics metrics;
    return metrics;
}

const UIMetrics& UIMetrics::forComponent (const juce::Component* component) noexcept
{
    // The walk starts at the component itself, so an editor reads its own set.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* provider = dynamic_cast<const UIMetricsProvider*> (c))
            return provider->getUIMetrics();

    return shared();
}

float UIMetrics::contentScale() const noexcept
{
    return currentHeight / referenceHeight * contentFraction;
}

float UIMetrics::scaledMetric (float m) const noexcept
{
    // A metric of 1.5 at a scale of 0.5 would be 0.75, and is raised to 1.
    return std::max (1.0f, contentScale() * m);
}

juce::Font UIMetrics::getSharedFont() const
{
    return SharedTypeface::light (contentScale() * fontHeight);
}

float scaledMetric (float m) noexcept
{
    return UIMetrics::shared().scaledMetric (m);
}
float scaledStroke() noexcept
{
    return UIMetrics::shared().scaledStroke();
}
float halfScaledStroke() noexcept
{
    return UIMetrics::shared().halfScaledStroke();
}
float scaledMargin() noexcept
{
    return UIMetrics::shared().scaledMargin();
}
juce::Font getSharedFont()
{
    return UIMetrics::shared().getSharedFont();
}
