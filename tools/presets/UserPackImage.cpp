// Draws the picture of the user preset pack (resources/images/UserPresets.png, 480 x 480 pixels):
// a figure standing in front of a compressor's transfer curve, in the product's palette.
//
//   ostrel-user-pack-image OUTPUT.png
//
// The picture is committed with the sources; this program only serves to draw it again.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
constexpr int side = 480;

juce::Image drawUserPackImage()
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    const auto s = static_cast<float> (side);

    // Background: the accent's darkest shade fading into the editor's background.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff003d52), 0.0f, 0.0f, juce::Colour (0xff1d1d1d), 0.0f, s, false));
    g.fillAll();

    // A faint grid, as behind the transfer-curve display.
    g.setColour (juce::Colour (0x18ffffff));
    for (int i = 1; i < 8; ++i)
    {
        const float p = s * static_cast<float> (i) / 8.0f;
        g.drawLine (p, 0.0f, p, s, 1.5f);
        g.drawLine (0.0f, p, s, p, 1.5f);
    }

    // The transfer curve: one to one up to the knee, then flattened by the ratio.
    juce::Path curve;
    curve.startNewSubPath (0.0f, s);
    curve.lineTo (s * 0.50f, s * 0.50f);
    curve.quadraticTo (s * 0.60f, s * 0.40f, s * 0.72f, s * 0.37f);
    curve.lineTo (s, s * 0.30f);
    g.setColour (juce::Colour (0xff00b8f8));
    g.strokePath (curve, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The figure: head and shoulders.
    juce::Path figure;
    figure.addEllipse (s * 0.5f - 62.0f, s * 0.30f, 124.0f, 124.0f);
    juce::Path shoulders;
    shoulders.startNewSubPath (s * 0.5f - 130.0f, s);
    shoulders.lineTo (s * 0.5f - 130.0f, s * 0.86f);
    shoulders.quadraticTo (s * 0.5f - 130.0f, s * 0.60f, s * 0.5f, s * 0.60f);
    shoulders.quadraticTo (s * 0.5f + 130.0f, s * 0.60f, s * 0.5f + 130.0f, s * 0.86f);
    shoulders.lineTo (s * 0.5f + 130.0f, s);
    shoulders.closeSubPath();
    figure.addPath (shoulders);

    g.setColour (juce::Colour (0xff1d1d1d).withAlpha (0.6f));
    g.strokePath (figure, juce::PathStrokeType (18.0f));
    g.setColour (juce::Colour (0xffeee2df));
    g.fillPath (figure);

    return image;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: ostrel-user-pack-image OUTPUT.png" << std::endl;
        return 1;
    }

    const juce::File output (juce::String::fromUTF8 (argv[1]));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (drawUserPackImage(), stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << std::endl;
        return 1;
    }
    return 0;
}
