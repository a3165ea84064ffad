/*
 * Presents the lines held by a GraphContent as rows of a flat list model. Each row reads its
 * line's title with a 1-based number, its visibility as a check state and its colour as the
 * decoration, and writes visibility or colour back. The model keeps no copy of the lines and reads
 * content_ on every call, so reset() must follow any change in how many lines there are.
 */
#include "graph/LineListModel.h"

#include <QColor>

#include <algorithm>

#include "graph/GraphColours.h"
#include "graph/GraphContent.h"
#include "graph/GraphLine.h"

LineListModel::LineListModel(GraphContent& content, QObject* parent) : QAbstractListModel(parent), content_(content) {}

// With nothing between begin and end, views drop every row and ask rowCount again, which reads the
// current line count.
void LineListModel::reset() {
  beginResetModel();
  endResetModel();
}

void LineListModel::refresh() {
  // The guard is needed because with no lines the last index would be index(-1). With 3 lines,
  // rows 0 to 2 are marked changed.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

void LineListModel::setAllVisible(bool visible) {
  for (GraphLine* line : content_.lines()) line->setVisible(visible);
  // Only dataChanged is emitted here, through refresh(), so listeners of lineToggled are not told.
  refresh();
}

bool LineListModel::allVisible() const {
  return std::all_of(content_.lines().begin(), content_.lines().end(),
                     [](const GraphLine* line) { return line->visible(); });
}

void LineListModel::setDefaultColours() {
  for (int i = 0; i < content_.lineCount(); ++i)
    content_.lines()[static_cast<size_t>(i)]->setColour(DefaultLineColor(i));
  refresh();
}

int LineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : content_.lineCount(); }

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  // An index past the current line count yields an empty QVariant rather than reading out of
  // range.
  if (!index.isValid() || index.row() >= content_.lineCount()) return {};
  const GraphLine* line = content_.lines()[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      // For example, a line titled "T1" in row 0 reads "T1 (1)".
      return line->title() + QStringLiteral(" (") + QString::number(index.row() + 1) + ')';
    case Qt::CheckStateRole:
      return line->visible() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
      return rgbColour(line->colour());
    default:
      return {};
  }
}

Qt::ItemFlags LineListModel::flags(const QModelIndex& index) const {
  // The checkable flag makes views draw the box and send CheckStateRole edits through setData.
  return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

bool LineListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= content_.lineCount()) return false;
  GraphLine* line = content_.lines()[static_cast<size_t>(index.row())];
  if (role == Qt::CheckStateRole) {
    // Any value other than Checked, including PartiallyChecked, hides the line.
    line->setVisible(value.toInt() == Qt::Checked);
    emit dataChanged(index, index);
    emit lineToggled();
    return true;
  }
  if (role == Qt::DecorationRole && value.canConvert<QColor>()) {
    line->setColour(toTColor(value.value<QColor>()));
    emit dataChanged(index, index);
    return true;
  }
  return false;
}
