#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// The colours of the editor and the control library, and the two rules by which lighter and
// darker shades are made from them.
namespace Palette
{
constexpr std::uint32_t accent = 0xff00b8f8;
constexpr std::uint32_t green = 0xff54bd61;
constexpr std::uint32_t yellow = 0xffffcc00;
constexpr std::uint32_t red = 0xffff6759;
constexpr std::uint32_t orange = 0xffffa600;
constexpr std::uint32_t violet = 0xff977be4;
constexpr std::uint32_t background = 0xff1d1d1d;
constexpr std::uint32_t backgroundRaised = 0xff252525;     // background brightened by 0.04
constexpr std::uint32_t backgroundRaisedMore = 0xff2d2d2d; // background brightened by 0.08
constexpr std::uint32_t accentDark = 0xff003d52;           // accent darkened to a third
constexpr std::uint32_t lightText = 0xffeee2df;
constexpr std::uint32_t secondaryText = 0xff808080;
constexpr std::uint32_t black = 0xff000000;
constexpr std::uint32_t white = 0xffffffff;

// Alpha of anything drawn dimmed (an inactive control).
constexpr std::uint8_t dimmedAlpha = 0x66;

// Darker by x: red, green and blue each multiplied by 1 / (1 + x), truncated; alpha kept.
juce::Colour darker (juce::Colour colour, float x) noexcept;
// Brighter by x: each channel c becomes 255 - (255 - c) / (1 + x), truncated; alpha kept.
juce::Colour brighter (juce::Colour colour, float x) noexcept;
// The colour with the alpha of dimmed drawing.
juce::Colour dimmed (juce::Colour colour) noexcept;
} // namespace Palette
