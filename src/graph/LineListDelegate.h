#pragma once

#include <QStyledItemDelegate>

/// Draws a row of the line list as the classic list did: swatch at x 2, box at x 16, label
/// at x 32, 14 px apart. A release on the swatch asks for a colour, anywhere else toggles
/// the box.
class LineListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void swatchReleased(int row);
};
