#pragma once

#include <juce_graphics/juce_graphics.h>

// The typeface every text of the editor is drawn in: Oswald, compiled into the program. Each
// typeface is built from the embedded data on first use (safe if two threads get there at once)
// and lives until the process exits.
namespace SharedTypeface
{
juce::Typeface::Ptr lightTypeface();
juce::Typeface::Ptr boldTypeface();

// Fonts on those typefaces at a given height (the framework keeps heights within 0.1 ... 10000).
juce::Font light (float height);
juce::Font bold (float height);
} // namespace SharedTypeface
