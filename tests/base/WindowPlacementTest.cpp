#include <climits>

#include <gtest/gtest.h>

#include "base/WindowPlacement.h"

// Found by the failure messages through the type's namespace.
static void PrintTo(const WindowPlacement& p, std::ostream* os) {
  *os << "{" << p.left << ", " << p.top << ", " << p.width << " x " << p.height << "}";
}

// A screen of 1366 x 728 available below a 40-pixel panel; the window's own size 1000 x 640.
TEST(WindowPlacement, StoredPlacementIsFittedToTheAvailableArea) {
  const QRect area(0, 40, 1366, 728);
  const QSize fallback(1000, 640);
  const struct {
    const char* name;
    WindowPlacement stored;
    WindowPlacement expected;
  } cases[] = {
      {"fits: kept as it is", {100, 120, 900, 500}, {100, 120, 900, 500}},
      {"fills the area exactly", {0, 40, 1366, 728}, {0, 40, 1366, 728}},
      {"largest int size", {0, 0, INT_MAX, INT_MAX}, {0, 40, 1366, 728}},
      {"largest int everywhere", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 40, 1366, 728}},
      {"smallest int position", {INT_MIN, INT_MIN, 800, 600}, {0, 40, 800, 600}},
      {"negative position", {-300, -20, 800, 600}, {0, 40, 800, 600}},
      {"off the right and bottom", {5000, 3000, 800, 600}, {566, 168, 800, 600}},
      {"sticking out on the right", {1000, 100, 800, 600}, {566, 100, 800, 600}},
      {"zero size takes the fallback", {10, 50, 0, 0}, {10, 50, 1000, 640}},
      {"negative size takes the fallback", {10, 50, -5, INT_MIN}, {10, 50, 1000, 640}},
      {"too wide only", {10, 50, 2000, 300}, {0, 50, 1366, 300}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitToScreen(c.stored, fallback, area), c.expected) << c.name;

  // A screen whose area does not start at 0 (a second monitor on the left).
  EXPECT_EQ(FitToScreen({-1920, 0, 1000, 640}, fallback, QRect(-1920, 0, 1920, 1080)),
            (WindowPlacement{-1920, 0, 1000, 640}));
  // No screen at all: only sizes that are not positive are replaced.
  EXPECT_EQ(FitToScreen({-50, 9000, 0, 700}, fallback, QRect()), (WindowPlacement{-50, 9000, 1000, 700}));
}
