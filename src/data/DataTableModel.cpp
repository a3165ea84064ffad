/*
 * Serves a data table to Qt views straight from a DataTableLayout. Fill rebuilds the layout inside
 * a model reset, and data() and headerData() read cell and heading texts from it on demand.
 * Highlight settings are kept as plain fields and applied to each cell through OutOfRangeRole.
 * Display texts have "\r\n" turned into "\n", while cellText hands the raw text on.
 */
#include "data/DataTableModel.h"

namespace {
QString screenText(QString text) {
  // Only texts holding a carriage return are rewritten; others pass through unchanged.
  if (text.contains(QLatin1Char('\r'))) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
}  // namespace

DataTableModel::DataTableModel(bool dateLineBreak, QObject* parent)
    : QAbstractTableModel(parent), dateLineBreak_(dateLineBreak) {}

void DataTableModel::Fill(int loggerIndex, DataTableView view) {
  // The reset brackets Build so that attached views drop their indexes and query the new row and
  // column counts.
  beginResetModel();
  layout_.Build(set_, loggerIndex, view, dateLineBreak_);
  endResetModel();
}

void DataTableModel::setHighlight(bool on, double minLimit, double maxLimit) {
  highlight_ = on;
  min_ = minLimit;
  max_ = maxLimit;
  // An empty table has no valid corner index, so no signal is sent. Naming only OutOfRangeRole
  // asks views to query just that role again.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {OutOfRangeRole});
}

int DataTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : layout_.rowCount(); }

int DataTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : layout_.columnCount();
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return screenText(layout_.CellText(index.row(), index.column()));
    case OutOfRangeRole:
      // Every cell reads false while highlighting is off, whatever its value.
      return highlight_ && layout_.OutOfRange(index.row(), index.column(), min_, max_);
    default:
      return {};
  }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Headings go on the horizontal header in the ByTime view and on the vertical header otherwise.
  // For example, ByTime asked for Vertical gives false == true, so no heading.
  const bool headingsHere = (orientation == Qt::Horizontal) == (layout_.view() == DataTableView::ByTime);
  if (!headingsHere) return {};
  return screenText(layout_.Heading(section));
}
