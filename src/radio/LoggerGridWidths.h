#pragma once

#include <QString>

#include <vector>

class QFontMetrics;
class QTableView;

/// Base widths of a logger grid's columns that hold the texts they show in the fonts of the
/// platform: never less than the grid's own base widths, wider where a heading line or the
/// widest cell text of a column needs more. The stretching rule of LoggerGridColumnWidths
/// then works on these widths with the divisor they imply.
class LoggerGridWidths {
 public:
  /// Per column a text as wide as the widest the column shows (digits as "0"); columns
  /// drawn as pictures carry an empty text.
  static const std::vector<QString>& WidestCellTexts();
  /// The base widths widened to hold every heading line (in headingFont) and every widest
  /// cell text (in cellFont), each with its margin.
  static std::vector<int> Fit(const std::vector<int>& baseWidths, const QFontMetrics& headingFont, int headingMargin,
                              const QFontMetrics& cellFont, int cellMargin);
  /// The width up to which a grid keeps its base widths: their sum and a grid line between
  /// neighbouring columns (786 and 735 for the grids' own base widths).
  static int Divisor(const std::vector<int>& widths);
  /// Fit for a grid, with its header's and cells' fonts and its style's margins.
  static std::vector<int> ForGrid(const QTableView& grid, const std::vector<int>& baseWidths);
  /// Height of the heading row: at least minimum, and room for three lines of the header font.
  static int HeadingHeight(const QTableView& grid, int minimum);
};
