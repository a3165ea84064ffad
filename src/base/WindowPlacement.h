#pragma once

#include <QRect>
#include <QSize>

/// Where a window is kept between runs: the top-left corner of its frame and the size of
/// the area inside the frame, as the settings file stores them (Left, Top, Width, Height).
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowPlacement&) const = default;
};

/// Fits a stored placement into the available screen area, so that whatever the file holds
/// gives a window the screen can show: a width or height that is not positive takes the
/// fallback's, one larger than the area is cut to the area's, and the window is then moved
/// just far enough to lie wholly inside the area. A placement that already fits is kept as
/// it is. Any int is safe (the arithmetic is 64-bit). An empty area (no screen) only
/// replaces sizes that are not positive.
WindowPlacement FitToScreen(const WindowPlacement& stored, QSize fallback, const QRect& available);
