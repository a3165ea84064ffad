/*
 * Turns a string's span into pixel stretches and paints them as a bar. covered maps time to x
 * linearly over the range that setRange stored, and paint draws a framed bar and then fills each
 * stretch inside it.
 */
#include "app/CoverageBarDelegate.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

std::vector<std::pair<int, int>> CoverageBarDelegate::covered(const StringSpan& span, int64_t first, int64_t last,
                                                              int width) {
  std::vector<std::pair<int, int>> out;
  if (span.count == 0 || width <= 0) return out;
  const double scale = last > first ? double(width) / double(last - first) : 0;
  // Example: a range of 0 to 100 over 50 pixels gives a scale of 0.5, and a span from 10 to 90
  // with a gap from 40 to 60 gives the stretches (5, 20) and (30, 45). A range of zero length sets
  // the scale to 0 and puts every stretch at the left edge.
  const auto x = [&](int64_t t) { return static_cast<int>(std::floor(double(t - first) * scale)); };
  int64_t from = span.first;
  const auto add = [&](int64_t a, int64_t b) {
    const int left = std::clamp(x(a), 0, width - 1);
    // Right is kept at least one past left and no more than width, so even a single measurement
    // fills one pixel.
    const int right = std::clamp(std::max(x(b), left + 1), left + 1, width);
    out.emplace_back(left, right);
  };
  for (const StringSpan::Gap& g : span.gaps) {
    add(from, g.from);
    from = g.to;
  }
  add(from, span.last);
  return out;
}

void CoverageBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant value = index.data(SpanRole);
  if (!value.canConvert<StringSpan>()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The empty index makes the base class draw the cell from option alone, without the index's
  // data, and the bar is then drawn over it.
  QStyledItemDelegate::paint(painter, option, QModelIndex());
  const QRect bar = option.rect.adjusted(3, 4, -3, -4);
  painter->save();
  painter->setPen(option.palette.color(QPalette::Mid));
  painter->setBrush(option.palette.color(QPalette::Base));
  // The outline is shrunk by one pixel because a rectangle drawn with a pen reaches one pixel past
  // its right and bottom edges.
  painter->drawRect(bar.adjusted(0, 0, -1, -1));
  const QColor fill = option.palette.color(QPalette::Highlight);
  for (const auto& [left, right] : covered(value.value<StringSpan>(), first_, last_, bar.width()))
    painter->fillRect(QRect(bar.left() + left, bar.top() + 1, right - left, bar.height() - 2), fill);
  painter->restore();
}
