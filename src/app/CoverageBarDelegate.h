#pragma once

#include <QStyledItemDelegate>

#include <cstdint>
#include <utility>
#include <vector>

#include "archive/StringSpan.h"

/// Paints a string's coverage in the archive window: a bar over the archive's whole time
/// span, filled where the string has measurements and open at its gaps.
class CoverageBarDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  /// The item role holding a row's StringSpan.
  static constexpr int SpanRole = Qt::UserRole + 1;

  using QStyledItemDelegate::QStyledItemDelegate;

  /// The time every bar spans, in seconds.
  void setRange(int64_t first, int64_t last) { first_ = first, last_ = last; }

  /// The covered stretches of span as x ranges within width pixels over [first, last]; a
  /// covered stretch is at least a pixel wide so a short record still shows.
  static std::vector<std::pair<int, int>> covered(const StringSpan& span, int64_t first, int64_t last, int width);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int64_t first_ = 0;
  int64_t last_ = 0;
};

Q_DECLARE_METATYPE(StringSpan)
