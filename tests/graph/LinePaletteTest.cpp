#include <cstdlib>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "graph/LinePalette.h"

namespace {

// Channels apart by at least this much, summed, read as different colours.
int distance(BgrColor a, BgrColor b) {
  return std::abs(ColorRed(a) - ColorRed(b)) + std::abs(ColorGreen(a) - ColorGreen(b)) +
         std::abs(ColorBlue(a) - ColorBlue(b));
}

}  // namespace

TEST(LinePalette, EveryLineShowsOnItsBackgroundAndNeighboursDiffer) {
  const BgrColor black = RgbColor(0, 0, 0), white = PlotBackground;
  for (const BgrColor background : {white, black, RgbColor(0xF0, 0xF0, 0xF0)}) {
    SCOPED_TRACE(background);
    for (int i = 0; i < 70; ++i) {
      SCOPED_TRACE(i);
      const BgrColor c = LineColourOn(i, background);
      EXPECT_GE(ColourContrast(c, background), LineContrast);
      EXPECT_GE(distance(c, LineColourOn(i + 1, background)), 96);
    }
  }
  // On the white wall: the default colours, no white among them, the palette's own
  // colours where they show.
  for (int i = 0; i < 70; ++i) {
    EXPECT_EQ(DefaultLineColor(i), LineColourOn(i, white)) << i;
    EXPECT_NE(DefaultLineColor(i), white) << i;
  }
  EXPECT_EQ(DefaultLineColor(0), RgbColor(0xFF, 0, 0));
  EXPECT_EQ(DefaultLineColor(3), RgbColor(0, 0, 0xFF));
  EXPECT_EQ(DefaultLineColor(4), RgbColor(0x80, 0x80, 0x80));  // white left out
  EXPECT_EQ(DefaultLineColor(14), black);
  EXPECT_EQ(DefaultLineColor(15), DefaultLineColor(0));
}
