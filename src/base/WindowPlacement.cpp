/*
 * Fits a stored window placement into a screen area, one axis at a time through fitAxis.
 */
#include "base/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {
/// One axis: the size cut to the area, then the start moved into it.
void fitAxis(int& start, int& size, int fallback, int areaStart, int areaSize) {
  if (size <= 0) size = std::max(fallback, 1);
  if (areaSize <= 0) return;
  size = std::min(size, areaSize);
  // Computed in 64 bits so that areaStart plus areaSize cannot overflow. With an area of 0..1920
  // and a size of 800, a start of 1900 is clamped to 1120.
  const int64_t last = int64_t{areaStart} + areaSize - size;
  start = static_cast<int>(std::clamp<int64_t>(start, areaStart, last));
}
}  // namespace

WindowPlacement FitToScreen(const WindowPlacement& stored, QSize fallback, const QRect& available) {
  WindowPlacement p = stored;
  const bool area = available.isValid();
  fitAxis(p.left, p.width, fallback.width(), available.left(), area ? available.width() : 0);
  fitAxis(p.top, p.height, fallback.height(), available.top(), area ? available.height() : 0);
  return p;
}
