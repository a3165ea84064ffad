#include "graph/LinePalette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(BgrColor c) {
  return 0.2126 * linear(ColorRed(c)) + 0.7152 * linear(ColorGreen(c)) + 0.0722 * linear(ColorBlue(c));
}

// Below this contrast an entry is the background's own colour, not a line colour.
constexpr double kSameAsBackground = 1.05;

// Moves c towards black (light background) or white (dark background) in small steps until
// it reaches the line contrast.
BgrColor standOut(BgrColor c, BgrColor background) {
  const bool lightBackground = luminance(background) > 0.18;
  BgrColor out = c;
  for (int step = 1; step <= 50 && ColourContrast(out, background) < LineContrast; ++step) {
    const double keep = 1.0 - step / 50.0;
    auto mix = [&](int channel) {
      const double target = lightBackground ? 0.0 : 255.0;
      return static_cast<int>(std::lround(channel * keep + target * (1.0 - keep)));
    };
    out = RgbColor(mix(ColorRed(c)), mix(ColorGreen(c)), mix(ColorBlue(c)));
  }
  return out;
}

// Channel differences, summed, below which two line colours read as one.
constexpr int kLeastDifference = 96;

int difference(BgrColor a, BgrColor b) {
  return std::abs(ColorRed(a) - ColorRed(b)) + std::abs(ColorGreen(a) - ColorGreen(b)) +
         std::abs(ColorBlue(a) - ColorBlue(b));
}

std::vector<BgrColor> paletteOn(BgrColor background) {
  std::vector<BgrColor> colours;
  for (const BgrColor c : LinePalette) {
    if (ColourContrast(c, background) < kSameAsBackground) continue;
    const BgrColor shown = standOut(c, background);
    // An entry that came out like the one before it would make two neighbours look alike.
    if (!colours.empty() && difference(shown, colours.back()) < kLeastDifference) continue;
    colours.push_back(shown);
  }
  // The palette repeats: its last colour is also the first one's neighbour.
  while (colours.size() > 2 && difference(colours.back(), colours.front()) < kLeastDifference) colours.pop_back();
  return colours;
}

}  // namespace

double ColourContrast(BgrColor a, BgrColor b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

BgrColor LineColourOn(int i, BgrColor background) {
  const std::vector<BgrColor> colours = paletteOn(background);
  return colours[static_cast<size_t>(std::max(0, i)) % colours.size()];
}

BgrColor DefaultLineColor(int i) {
  // Lines are coloured as they are created, many thousands at a time: the palette of the
  // white wall is worked out once.
  static const std::vector<BgrColor> colours = paletteOn(PlotBackground);
  return colours[static_cast<size_t>(std::max(0, i)) % colours.size()];
}
