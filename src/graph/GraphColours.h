#pragma once

#include <QColor>
#include <QPalette>

#include "graph/LinePalette.h"

/// The RGB a settings colour names (its top byte ignored).
inline QColor rgbColour(BgrColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
inline BgrColor toTColor(const QColor& c) { return RgbColor(c.red(), c.green(), c.blue()); }

/// The one reading of a settings colour of the graph window (background, grid, limit lines):
/// a system colour (top byte 0xFF) becomes the palette's colour, any other the RGB it names.
inline QColor settingsColour(BgrColor c, const QPalette& palette) {
  if (!IsSystemColor(c)) return rgbColour(c);
  switch (c & 0xFF) {
    case 5:
      return palette.color(QPalette::Base);
    case 8:
      return palette.color(QPalette::WindowText);
    default:
      return palette.color(QPalette::Button);
  }
}
