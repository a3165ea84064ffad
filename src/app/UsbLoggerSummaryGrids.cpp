/*
 * Fills the settings page's information group from a UsbLoggerInfo: the group title, column 1 of
 * the fixed information grid, and both columns of the status grid. Each call resets the status
 * grid's row count and height from the status rows. Cells are created on first write and reused
 * afterwards.
 */
#include "app/UsbLoggerSummaryGrids.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>

#include "usb/UsbLoggerInfo.h"

namespace {

void setCell(QTableWidget* grid, int row, int column, const QString& text) {
  // A new column 0 item gets the palette's button brush, so the caption column is shaded. Later
  // writes change only the text.
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    if (column == 0) item->setBackground(grid->palette().button());
    grid->setItem(row, column, item);
  }
  item->setText(text);
}

}  // namespace

UsbLoggerSummaryGrids::UsbLoggerSummaryGrids(QGroupBox* group, QTableWidget* infoGrid, QTableWidget* statusGrid)
    : group_(group), info_(infoGrid), status_(statusGrid) {
  for (QTableWidget* grid : {info_, status_}) {
    // The grids show values only: no selection, focus stays with the page.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
  }
}

void UsbLoggerSummaryGrids::setRows(int rows) {
  status_->setRowCount(rows);
  const int rowHeight = status_->verticalHeader()->defaultSectionSize();
  const int line = status_->showGrid() ? 1 : 0;
  // Rows, plus one line per gap and border when the grid is drawn, plus 2. For example, 4 rows of
  // 30 px with grid lines give 120 + 5 + 2 = 127.
  status_->setFixedHeight(rowHeight * rows + line * (rows + 1) + 2);
}

void UsbLoggerSummaryGrids::show(const UsbLoggerInfo& info) {
  if (group_) group_->setTitle(info.summaryCaption);
  // Stops at the shorter of the values and the grid's rows: extra values are dropped, and extra
  // rows keep their old text.
  for (int r = 0; r < static_cast<int>(info.infoValues.size()) && r < info_->rowCount(); ++r)
    setCell(info_, r, 1, info.infoValues[r]);
  const int rows = static_cast<int>(info.statusRows.size());
  setRows(rows);
  for (int r = 0; r < rows; ++r) {
    setCell(status_, r, 0, info.statusRows[static_cast<size_t>(r)].first);
    setCell(status_, r, 1, info.statusRows[static_cast<size_t>(r)].second);
  }
}

void UsbLoggerSummaryGrids::clear() {
  // Only column 1 is emptied. The status grid keeps its row count and its column 0 captions.
  for (QTableWidget* grid : {info_, status_})
    for (int r = 0; r < grid->rowCount(); ++r)
      if (QTableWidgetItem* item = grid->item(r, 1)) item->setText(QString());
}
