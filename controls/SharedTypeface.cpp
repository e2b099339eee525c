/*
 * Loads the two embedded font files into typefaces, once each, and hands out fonts on them at any
 * requested height.
 */
#include "controls/SharedTypeface.h"

#include "OstrelBinaryData.h"

namespace SharedTypeface
{
namespace
{
juce::Typeface::Ptr fromMemory (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    jassert (typeface != nullptr);
    return typeface;
}
} // namespace

juce::Typeface::Ptr lightTypeface()
{
    // Function-local static: it is built on the first call, and the same pointer is returned every
    // time after.
    static const juce::Typeface::Ptr typeface =
        fromMemory (OstrelBinaryData::Oswald_300Light_ttf, OstrelBinaryData::Oswald_300Light_ttfSize);
    return typeface;
}

juce::Typeface::Ptr boldTypeface()
{
    static const juce::Typeface::Ptr typeface =
        fromMemory (OstrelBinaryData::Oswald_700Bold_ttf, OstrelBinaryData::Oswald_700Bold_ttfSize);
    return typeface;
}

juce::Font light (float height)
{
    static const juce::Font font (lightTypeface());
    // withHeight returns a copy, so the cached font itself is never resized.
    return font.withHeight (height);
}

juce::Font bold (float height)
{
    static const juce::Font font (boldTypeface());
    return font.withHeight (height);
}
} // namespace SharedTypeface
