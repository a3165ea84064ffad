/*
 * Paints the data-table cells. Cells that DataTableModel does not flag through OutOfRangeRole get
 * the standard painting; flagged ones are filled and drawn by hand.
 */
#include "data/DataTableGridDelegate.h"

#include <QPainter>

#include "data/DataTableModel.h"

void DataTableGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  if (!index.data(DataTableModel::OutOfRangeRole).toBool()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Saving and restoring the painter keeps the pen and font set here out of the cells painted
  // after this one.
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(option.rect, selected ? QColor(192, 192, 192) : highlight_);
  painter->setPen(Qt::black);
  painter->setFont(option.font);
  painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}
