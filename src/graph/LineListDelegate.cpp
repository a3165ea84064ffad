/*
 * Paints each row of the line list as a colour swatch, a check box and the line's text, and turns
 * mouse releases into actions: a release over the swatch emits swatchReleased with the row,
 * elsewhere it flips the row's check state in the model.
 */
#include "graph/LineListDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

void LineListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect r = option.rect;
  p->save();
  p->setPen(Qt::black);
  p->setBrush(index.data(Qt::DecorationRole).value<QColor>());
  // Swatch at 2..13 pixels from the left, box at 16..30, text from 32; editorEvent splits swatch
  // from box at 15 pixels.
  p->drawRoundedRect(QRect(r.left() + 2, r.top() + 1, 11, 11), 2, 2);
  QStyleOptionButton box;
  box.rect = QRect(r.left() + 16, r.top(), 14, 14);
  box.state = QStyle::State_Enabled |
              (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
  p->setPen(option.palette.color(QPalette::Text));
  p->drawText(QRect(r.left() + 32, r.top(), r.width() - 32, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
              index.data(Qt::DisplayRole).toString());
  p->restore();
}

QSize LineListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Text width plus 34 pixels for swatch and box; rows are 14 pixels high.
  return {option.fontMetrics.horizontalAdvance(index.data().toString()) + 34, 14};
}

bool LineListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  // Double clicks are reported as handled and other events are passed on; only a release acts.
  if (event->type() != QEvent::MouseButtonRelease) return event->type() == QEvent::MouseButtonDblClick;
  const auto* me = static_cast<QMouseEvent*>(event);
  if (me->position().x() - option.rect.left() < 15) {
    emit swatchReleased(index.row());
    return true;
  }
  const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // The new state goes through the model, so whatever listens to the model sees the change.
  model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  return true;
}
