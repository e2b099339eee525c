/*
 * Draws buttons for a configurable look. It fills button backgrounds and sets text-button fonts,
 * and draws toggle switches as a box that is filled when on and outlined or shaded when off, with
 * text or an icon on top. Text of both button kinds goes through drawCentredText, which fits it
 * into a strip across the middle of the button. switchIcon builds the icon paths from the button
 * text inside a w x h box. Nothing is cached between calls: each draw reads the public fields and
 * the shared metrics afresh.
 */
#include "controls/ButtonLookAndFeel.h"

#include "controls/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Text of a button, fitted into a strip of the font's height across the middle of the button.
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, int width, int height)
{
    // The strip is at least a tenth of the button height. Example: height 30 with a 12 px font
    // gives a 12 px strip starting at y = 15 - 6 = 9. At most two lines are fitted.
    const float strip = std::max (font.getHeight(), 0.1f * static_cast<float> (height));
    g.setFont (font);
    g.drawFittedText (text,
                      juce::Rectangle<int> (0, static_cast<int> (0.5f * static_cast<float> (height) - 0.5f * strip),
                                            width, static_cast<int> (strip)),
                      juce::Justification::centred, 2, 0.0f);
}
} // namespace

void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // The steps run in order, so each overrides the one before. Highlight brightens, a press
    // replaces the colour with white, and inactive dims whatever came last, so a pressed inactive
    // button is dimmed white.
    auto c = backgroundColour;
    if (highlighted)
        c = Palette::brighter (c, 0.4f);
    if (down)
        c = juce::Colour (Palette::white);
    if (inactive)
        c = Palette::dimmed (c);

    g.setColour (c);
    g.fillRect (button.getLocalBounds());
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // The buttonHeight argument is ignored; with fontFromHeight the height comes from the button
    // itself, at 90%.
    auto font = UIMetrics::forComponent (&button).getSharedFont();
    if (fontFromHeight)
        font.setHeight (static_cast<float> (button.getHeight()) * 0.9f);
    return font;
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setColour (juce::Colour (Palette::black));
    drawCentredText (g, button.getButtonText(), font, button.getWidth(), button.getHeight());
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& metrics = UIMetrics::forComponent (&button);
    const bool on = button.getToggleState();

    // The box colour: with custom colours, [2] when on and [3] when off; otherwise the accent
    // colour in both states.
    auto main = useCustomColours ? (on ? colours[2] : colours[3]) : accentColour;
    if (inactive)
        main = Palette::dimmed (main);
    g.setColour (main);

    const float width = static_cast<float> (button.getWidth());
    const float height = static_cast<float> (button.getHeight());
    float w = width, h = height;
    // A square box takes the smaller side and is centred. Example: 100 x 40 gives a 40 x 40 box at
    // x = 30.
    if (squareButton)
        w = h = std::min (width, height);
    const juce::Rectangle<float> box ((width - w) * 0.5f, (height - h) * 0.5f, w, h);

    if (on)
    {
        g.fillRect (box);
        // Once the box is filled, the colour switches to the text colour of the on state.
        g.setColour (useCustomColours ? colours[0] : juce::Colour (Palette::black));
    }
    else
    {
        if (gradient)
        {
            // The shading always comes from colours[3], even without custom colours. Its top is
            // that colour's channels at 40%, and both ends have alpha 0x33. The gradient runs from
            // y 0 to the full button height, not to the box.
            const auto base = colours[3];
            const auto top = juce::Colour (
                static_cast<juce::uint8> (base.getRed() * 0.4f), static_cast<juce::uint8> (base.getGreen() * 0.4f),
                static_cast<juce::uint8> (base.getBlue() * 0.4f), static_cast<juce::uint8> (0x33));
            const auto savedColour = main;
            g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, base.withAlpha (static_cast<juce::uint8> (0x33)),
                                                     0.0f, height, false));
            g.fillRect (box);
            // The box colour is restored after the gradient so the outline, and any text that
            // follows, draw in it.
            g.setColour (savedColour);
        }
        if (outline)
            g.drawRect (box, metrics.halfScaledStroke());
        if (useCustomColours)
            g.setColour (colours[1]);
    }

    if (iconMode)
    {
        // An icon is drawn in white in both states. The early return skips the text entirely.
        g.setColour (juce::Colour (Palette::white));
        g.strokePath (
            switchIcon (button.getButtonText(), w, h),
            juce::PathStrokeType (metrics.scaledStroke(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        return;
    }

    auto text = button.getButtonText();
    if (text.isEmpty())
        text = on ? onText : offText;

    auto font = metrics.getSharedFont();
    if (fontFromHeight)
        font.setHeight (height * 0.6f);
    drawCentredText (g, text, font, button.getWidth(), button.getHeight());
}

juce::Path ButtonLookAndFeel::switchIcon (const juce::String& text, float w, float h)
{
    // The icon spans 15% to 85% of the width and 25% to 75% of the height. s is minus half the
    // height, so adding multiples of s moves upward. For h = 40: yt 10, yb 30, ym 20, s -20, and p
    // = 30 - 15 = 15, i.e. 0.375 h.
    const float x0 = 0.15f * w, x1 = 0.85f * w, span = 0.7f * w;
    const float yt = 0.25f * h, yb = 0.75f * h, ym = 0.5f * h, s = -0.5f * h;
    const float p = yb + 0.75f * s;
    // A point a of the way along the icon's width.
    auto at = [&] (float a, float y) { return juce::Point<float> (x0 + a * span, y); };

    juce::Path path;
    auto polyline = [&] (juce::Point<float> start, std::initializer_list<juce::Point<float>> points)
    {
        path.startNewSubPath (start);
        for (auto pt : points)
            path.lineTo (pt);
    };

    if (text == "sin")
    {
        path.startNewSubPath (x0, ym);
        // The path is 200 points. Amplitude 0.5 * s is a quarter of the height, so the wave spans
        // yt to yb and rises first. The phase reaches about 199 / 200 / 0.1571 ≈ 6.33 radians at
        // the last point, which lies at x0 + 199/200 of the span.
        for (int i = 0; i < 200; ++i)
            path.lineTo (x0 + static_cast<float> (i) * span / 200.0f,
                         ym + 0.5f * s * std::sin (static_cast<float> (i) / 200.0f / 0.1570796326795f));
    }
    else if (text == "tri")
        polyline ({ x0, ym }, { at (0.25f, yt), at (0.75f, yb), { x1, ym } });
    else if (text == "saw")
        polyline ({ x0, yb }, { { x1, yt }, { x1, yb } });
    else if (text == "isaw")
        polyline ({ x0, yt }, { { x1, yb }, { x1, yt } });
    else if (text == "sqr")
        polyline ({ x0, ym }, { { x0, yt }, at (0.5f, yt), at (0.5f, yb), { x1, yb }, { x1, ym } });
    else if (text == "rand")
    {
        // Six flat steps, each a sixth of the span wide. The arithmetic is integer: s is
        // truncated, and the product is divided by 1000 with truncation toward zero. Example: h =
        // 40, r 400 gives 400 * -20 / 1000 = -8, so y = 22. Step x positions are truncated to
        // whole pixels.
        static constexpr int r[] = { 400, 753, 104, 333, 912, 543 };
        path.startNewSubPath (x0, ym);
        for (int k = 0; k < 6; ++k)
        {
            const float y = yb + static_cast<float> (r[k] * static_cast<int> (s) / 1000);
            path.lineTo (static_cast<float> (static_cast<int> (x0 + static_cast<float> (k) * span / 6.0f)), y);
            path.lineTo (static_cast<float> (static_cast<int> (x0 + static_cast<float> (k + 1) * span / 6.0f)), y);
        }
    }
    else if (text == "lowpass")
    {
        path.startNewSubPath (x0, p);
        path.lineTo (at (0.4f, p));
        // yb + 1.5 s is 0.75 h - 0.75 h = 0, the top edge of the box; the curve leans toward it
        // before falling to yb.
        path.cubicTo (at (0.69f, p), at (0.7f, yb + 1.5f * s), { x1, yb });
    }
    else if (text == "hipass")
    {
        path.startNewSubPath (x0, yb);
        path.cubicTo (at (0.3f, yb + 1.5f * s), at (0.29f, p), at (0.6f, p));
        path.lineTo (x1, p);
    }
    else if (text == "bandpass")
    {
        path.startNewSubPath (x0, yb);
        path.lineTo (at (0.25f, yb));
        // Both control points sit at yb + 1.15 s = 0.175 h, so the peak stays below that height.
        path.cubicTo (at (0.5f, yb + 1.15f * s), at (0.5f, yb + 1.15f * s), at (0.75f, yb));
        path.lineTo (x1, yb);
    }
    else if (text == "notch")
    {
        path.startNewSubPath (x0, p);
        path.lineTo (at (0.35f, p));
        // yb - 0.15 s = 0.825 h, below yb, so the dip pulls downward from level p.
        path.cubicTo (at (0.5f, yb - 0.15f * s), at (0.5f, yb - 0.15f * s), at (0.65f, p));
        path.lineTo (x1, p);
    }
    else if (text == "lowshelf")
    {
        // q = 0.575 h: the low level of the shelf lies between p (0.375 h) and yb.
        const float q = yb + 0.35f * s;
        path.startNewSubPath (x0, q);
        path.lineTo (at (0.25f, q));
        path.cubicTo (at (0.5f, q), at (0.5f, p), at (0.75f, p));
        path.lineTo (x1, p);
    }
    else if (text == "stop")
        polyline ({ x0, yt }, { at (0.2f, yt), at (0.2f, yb), at (0.8f, yb), at (0.8f, yt), { x1, yt } });
    else if (text == "rampUpAndDown")
        polyline ({ x0, yt }, { at (0.2f, yt), at (0.4f, yb), at (0.6f, yb), at (0.8f, yt), { x1, yt } });
    else if (text == "rampDown")
        polyline ({ x0, yt }, { at (0.2f, yt), at (0.5f, yb), at (0.8f, yb), at (0.8f, yt), { x1, yt } });
    else if (text == "rampUp")
        polyline ({ x0, yt }, { at (0.2f, yt), at (0.2f, yb), at (0.5f, yb), at (0.8f, yt), { x1, yt } });

    // Text that matches none of the names falls through every branch and returns the empty path.
    return path;
}
