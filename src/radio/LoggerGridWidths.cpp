#include "radio/LoggerGridWidths.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

#include <algorithm>

#include "data/RfLogger.h"
#include "radio/RfLoggerIndicators.h"

const std::vector<QString>& LoggerGridWidths::WidestCellTexts() {
  static const std::vector<QString> texts = [] {
    // The widest model name any identifier gives.
    QString model;
    for (int code = 121; code <= 124; ++code) {
      const QString name = ModelNameRu(QStringLiteral("D%1SN00000").arg(code));
      if (name.size() > model.size()) model = name;
    }
    return std::vector<QString>{
        QStringLiteral("     D000SN00000"),  // five spaces and the identifier
        model,
        QStringLiteral("00000"),                // thermal string serial number
        QStringLiteral("000"),                  // sensors
        QStringLiteral("000"),                  // poll period, hours
        QStringLiteral("00000"),                // stored measurements
        QStringLiteral("00.00.0000 00:00:00"),  // logger clock (the USB row shows a four-digit year)
        QStringLiteral("0,00"),                 // battery volts
        QStringLiteral("     000"),             // five spaces and the error code
        QString(),                              // signal picture
        QString(),                              // status dot
    };
  }();
  return texts;
}

std::vector<int> LoggerGridWidths::Fit(const std::vector<int>& baseWidths, const QFontMetrics& headingFont,
                                       int headingMargin, const QFontMetrics& cellFont, int cellMargin) {
  std::vector<int> widths = baseWidths;
  const std::vector<QString>& headings = LoggerGridHeadings();
  const std::vector<QString>& cells = WidestCellTexts();
  for (size_t c = 0; c < widths.size(); ++c) {
    if (c < headings.size())
      for (const QString& line : headings[c].split(QStringLiteral("\r\n")))
        widths[c] = std::max(widths[c], headingFont.horizontalAdvance(line) + headingMargin);
    if (c < cells.size() && !cells[c].isEmpty())
      widths[c] = std::max(widths[c], cellFont.horizontalAdvance(cells[c]) + cellMargin);
  }
  return widths;
}

int LoggerGridWidths::Divisor(const std::vector<int>& widths) {
  int sum = 0;
  for (int w : widths) sum += w;
  return sum + static_cast<int>(widths.size()) - 1;
}

std::vector<int> LoggerGridWidths::ForGrid(const QTableView& grid, const std::vector<int>& baseWidths) {
  const QHeaderView* header = grid.horizontalHeader();
  // Header margins on both sides and the grid line; the item view's focus frame likewise.
  const int headingMargin = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
  const int cellMargin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 2;
  return Fit(baseWidths, header->fontMetrics(), headingMargin, grid.fontMetrics(), cellMargin);
}

int LoggerGridWidths::HeadingHeight(const QTableView& grid, int minimum) {
  const QHeaderView* header = grid.horizontalHeader();
  const int margin = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  return std::max(minimum, 3 * header->fontMetrics().lineSpacing() + margin);
}
