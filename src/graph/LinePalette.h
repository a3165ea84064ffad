#pragma once

#include <array>
#include <cstdint>

/// Colours as the settings file stores them: 0x00BBGGRR. A value whose top byte is 0xFF
/// names a system colour by its number in the low byte (only the GUI can resolve it).
using BgrColor = uint32_t;

constexpr BgrColor RgbColor(int r, int g, int b) {
  return static_cast<BgrColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorRed(BgrColor c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorGreen(BgrColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorBlue(BgrColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr bool IsSystemColor(BgrColor c) { return (c >> 24) == 0xFF; }

/// The system button-face colour, the default chart background (-16777201 as a signed
/// integer in the settings file).
constexpr BgrColor ClBtnFace = 0xFF00000Fu;

/// The 16 default line colours.
inline constexpr std::array<BgrColor, 16> LinePalette = {
    RgbColor(0xFF, 0x00, 0x00), RgbColor(0xA6, 0xCA, 0xF0), RgbColor(0xFF, 0xFF, 0x00), RgbColor(0x00, 0x00, 0xFF),
    RgbColor(0xFF, 0xFF, 0xFF), RgbColor(0x80, 0x80, 0x80), RgbColor(0xFF, 0x00, 0xFF), RgbColor(0x00, 0x80, 0x80),
    RgbColor(0x00, 0x00, 0x80), RgbColor(0x80, 0x00, 0x00), RgbColor(0x00, 0xFF, 0x00), RgbColor(0x80, 0x80, 0x00),
    RgbColor(0x80, 0x00, 0x80), RgbColor(0xC0, 0xC0, 0xC0), RgbColor(0x00, 0xFF, 0xFF), RgbColor(0x00, 0x00, 0x00)};

/// The plot's back wall, on which the lines are drawn.
constexpr BgrColor PlotBackground = RgbColor(0xFF, 0xFF, 0xFF);

/// Contrast ratio of two colours by their relative luminance, 1 (equal) … 21 (black on
/// white).
double ColourContrast(BgrColor a, BgrColor b);

/// Colour of line i (i >= 0) on a plot of the given background: the palette in order,
/// leaving out an entry that matches the background (white on the white wall) and
/// darkening (on a light background) or lightening (on a dark one) an entry that barely
/// shows until it stands out as well as a line must (LineContrast). The palette then
/// repeats, so lines i and i + 1 always differ, also past the palette's end.
BgrColor LineColourOn(int i, BgrColor background);

/// Least contrast of a default line colour against the background.
constexpr double LineContrast = 3.0;

/// Colour of line i on the plot's white wall.
BgrColor DefaultLineColor(int i);
