/*
 * Computes where the chart's picture sits on the print preview and on the printer's page. The free
 * functions return plain rectangles: the chart size to print, the page at the printer's
 * proportions, the area a tenth inside it, the mapping onto printer pixels, and moves and drags
 * that keep the aspect. The object keeps page_, area_ and image_ between prints. takeChart comes
 * first, then needsLayout decides whether layOut places the picture afresh; resizeFrame follows
 * the preview's frame, and setImage keeps the user's placement.
 */
#include "graph/PrintLayout.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"

namespace {

// Halves go to even: 2.5 gives 2, 3.5 gives 4.
int rounded(double value) { return static_cast<int>(RoundHalfEven(value)); }

int rightOf(const QRect& r) { return r.x() + r.width(); }
int bottomOf(const QRect& r) { return r.y() + r.height(); }

// Built from exclusive right and bottom edges, matching rightOf and bottomOf; QRect::right() would
// be one pixel less.
QRect byEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

bool within(const QRect& r, const QRect& limits) {
  return r.x() >= limits.x() && r.y() >= limits.y() && rightOf(r) <= rightOf(limits) && bottomOf(r) <= bottomOf(limits);
}

bool bigEnough(const QRect& r) {
  return r.width() >= PrintLayout::MinImageWidth && r.height() >= PrintLayout::MinImageHeight;
}

}  // namespace

QSize PrintLayout::plotSizeFor(QSize chart) {
  int w = chart.width();
  int h = chart.height();
  if (w <= 0 || h <= 0) return MinPlotSize;  // a chart never laid out prints at the least size
  // Example: 50 × 60 gives a factor of max(2, 1.25) = 2, so 101 × 121; the 1 is added even when
  // the product already meets the minimum.
  if (w < MinPlotSize.width() || h < MinPlotSize.height()) {
    const double factor = std::max(double(MinPlotSize.width()) / w, double(MinPlotSize.height()) / h);
    w = static_cast<int>(w * factor) + 1;
    h = static_cast<int>(h * factor) + 1;
  }
  return {w, h};
}

QRect PrintLayout::fitAspect(double aspect, QSize box) {
  const int W = box.width();
  const int H = box.height();
  if (aspect <= 0 || !std::isfinite(aspect)) return {0, 0, W, H};
  // Tries the full width first. Aspect 2 in 100 × 80 needs height 50, which fits, so the result is
  // {0, 15, 100, 50}. Aspect 0.5 would need height 200, so the width shrinks to 40, giving {30, 0,
  // 40, 80}.
  const int h = rounded(W / aspect);
  if (H < h) {
    const int w = rounded(H * aspect);
    return {(W - w) / 2, 0, w, H};
  }
  return {0, (H - h) / 2, W, h};
}

QRect PrintLayout::pageRect(QSize frame, QSize printerPage) {
  const double aspect = printerPage.height() > 0 ? double(printerPage.width()) / printerPage.height() : 1.0;
  return fitAspect(aspect, QSize(frame.width() - 8, frame.height() - 8)).translated(4, 4);
}

QRect PrintLayout::plotArea(const QRect& page) {
  // A page of 200 × 300 at (4, 4) has margins of 20 and 30, so the area is (24, 34, 160, 240).
  const int dx = std::max(1, rounded(page.width() / 10.0));
  const int dy = std::max(1, rounded(page.height() / 10.0));
  return byEdges(page.x() + dx, page.y() + dy, rightOf(page) - dx, bottomOf(page) - dy);
}

QRect PrintLayout::mapToPrinter(const QRect& page, const QRect& image, QSize printerPage) {
  if (page.width() <= 0 || page.height() <= 0) return {};
  const double pw = printerPage.width();
  const double ph = printerPage.height();
  // Page (4, 4, 200, 300), image (24, 34, 160, 240) and printer page 2000 × 3000 give the printer
  // rectangle (200, 300, 1600, 2400).
  return {rounded(pw * (image.x() - page.x()) / page.width()), rounded(ph * (image.y() - page.y()) / page.height()),
          rounded(pw * image.width() / page.width()), rounded(ph * image.height() / page.height())};
}

bool PrintLayout::proportionsChanged(QSize before, QSize now) {
  if (before.width() <= 0 || before.height() <= 0 || now.width() <= 0 || now.height() <= 0) return true;
  // Compares width/height ratios without dividing by a zero side. 400 × 300 against 404 × 300
  // gives 1.01, which is kept; against 410 × 300 it gives 1.025, which counts as changed.
  const double ratio = (double(before.height()) * now.width()) / (double(now.height()) * before.width());
  return std::abs(ratio - 1) > AspectTolerance;
}

QRect PrintLayout::moveWithin(const QRect& image, QPoint travel, const QRect& limits) {
  QRect r = image.translated(travel);
  // Top and left are pushed first and bottom and right last, so a picture larger than the limits
  // ends on their bottom and right edges.
  if (r.y() < limits.y()) r.moveTop(limits.y());
  if (r.x() < limits.x()) r.moveLeft(limits.x());
  if (bottomOf(r) > bottomOf(limits)) r.moveTop(bottomOf(limits) - r.height());
  if (rightOf(r) > rightOf(limits)) r.moveLeft(rightOf(limits) - r.width());
  return r;
}

std::optional<QRect> PrintLayout::resizeRight(const QRect& image, int dx, double aspect, const QRect& limits) {
  if (aspect <= 0) return std::nullopt;
  const int left = image.x();
  const int top = image.y();
  // Image (10, 10, 100, 50), aspect 2, dx 30, limits (0, 0, 200, 70): a right edge of 140 would
  // need bottom 75, so bottom is held at 70 and right becomes 130, giving (10, 10, 120, 60).
  int right = std::max(std::min(rightOf(image) + dx, rightOf(limits)), left + 18);
  int bottom = top + rounded((right - left) / aspect);
  if (bottom > bottomOf(limits)) {
    bottom = bottomOf(limits);
    right = left + rounded(aspect * (bottom - top));
  }
  const QRect r = byEdges(left, top, right, bottom);
  if (!within(r, limits) || !bigEnough(r)) return std::nullopt;
  return r;
}

std::optional<QRect> PrintLayout::resizeBottom(const QRect& image, int dy, double aspect, const QRect& limits) {
  if (aspect <= 0) return std::nullopt;
  const int left = image.x();
  const int top = image.y();
  int bottom = std::max(std::min(bottomOf(image) + dy, bottomOf(limits)), top + 14);
  int right = left + rounded((bottom - top) * aspect);
  if (right > rightOf(limits)) {
    right = rightOf(limits);
    bottom = top + rounded((right - left) / aspect);
  }
  const QRect r = byEdges(left, top, right, bottom);
  if (!within(r, limits) || !bigEnough(r)) return std::nullopt;
  return r;
}

void PrintLayout::takeChart(QSize chart) {
  // previous_ starts as an invalid QSize, which proportionsChanged counts as a change.
  previous_ = plotSize_;
  plotSize_ = plotSizeFor(chart);
}

std::optional<bool> PrintLayout::firstPrintLandscape() const {
  if (!firstPrint_) return std::nullopt;
  return plotSize_.width() > plotSize_.height();
}

// In fit mode the proportions do not matter, so only the first print lays out.
bool PrintLayout::needsLayout() const { return firstPrint_ || (!fitMode_ && proportionsChanged(previous_, plotSize_)); }

void PrintLayout::layOutPage(QSize frame, QSize printerPage) {
  page_ = pageRect(frame, printerPage);
  area_ = plotArea(page_);
}

void PrintLayout::resizeFrame(QSize frame, QSize printerPage) {
  const QRect before = page_;
  const QRect image = image_;
  layOutPage(frame, printerPage);
  if (before.isEmpty() || image.isEmpty()) return;
  // A page width going from 200 to 100 gives sx 0.5, so a picture 20 pixels in from the page's
  // left edge ends up 10 pixels in.
  const double sx = double(page_.width()) / before.width();
  const double sy = double(page_.height()) / before.height();
  const auto scaled = [](int v, double f) { return static_cast<int>(RoundHalfEven(v * f)); };
  image_ = QRect(page_.x() + scaled(image.x() - before.x(), sx), page_.y() + scaled(image.y() - before.y(), sy),
                 scaled(image.width(), sx), scaled(image.height(), sy));
}

void PrintLayout::layOut(QSize frame, QSize printerPage) {
  layOutPage(frame, printerPage);
  place();
  firstPrint_ = false;
}

void PrintLayout::place() {
  if (fitMode_) {
    image_ = area_;
    return;
  }
  const double aspect = double(plotSize_.width()) / plotSize_.height();
  image_ = fitAspect(aspect, area_.size()).translated(area_.topLeft());
}
