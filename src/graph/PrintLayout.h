#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

/// Where the chart goes on the printed page, without widgets: the size of the chart to
/// print, the page in the preview, the printable area inside it, the chart's picture on the
/// page, and the mapping of that picture onto the printer's page. The print dialog keeps one
/// for the whole run, so the user's placement survives between prints.
///
/// Rectangles are in the preview's coordinates (those of the page's frame); right and bottom
/// edges are x + width and y + height. Every rounding is to nearest, halves to even.
class PrintLayout {
 public:
  /// Smallest chart size printed as it is; a smaller chart is scaled up to reach it.
  static constexpr QSize MinPlotSize{100, 75};
  /// Proportions may change by this much before "Нормальный" resets the placement.
  static constexpr double AspectTolerance = 0.02;
  /// Least size of a resized picture.
  static constexpr int MinImageWidth = 19;
  static constexpr int MinImageHeight = 15;

  /// The chart's size raised to at least 100 × 75: both sides times the larger of
  /// 100 / width and 75 / height, truncated, plus 1.
  static QSize plotSizeFor(QSize chart);
  /// The largest rectangle of aspect (width / height) in box, centred along the free side
  /// (offset truncated), at (0, 0) otherwise.
  static QRect fitAspect(double aspect, QSize box);
  /// The page of a printer page in device pixels, fitted into the frame less 4 pixels on
  /// each side.
  static QRect pageRect(QSize frame, QSize printerPage);
  /// The page less a tenth of its width left and right and of its height top and bottom,
  /// each at least 1 pixel.
  static QRect plotArea(const QRect& page);
  /// The picture's rectangle on the preview page carried onto the printer's page.
  static QRect mapToPrinter(const QRect& page, const QRect& image, QSize printerPage);
  /// True when a chart of size now differs in proportions from one of size before by more
  /// than the tolerance (or there was none before).
  static bool proportionsChanged(QSize before, QSize now);

  /// The picture moved by travel, then pushed back inside limits: top, left, bottom, right.
  static QRect moveWithin(const QRect& image, QPoint travel, const QRect& limits);
  /// Drag of the right edge by dx keeping aspect; nothing when the result would leave the
  /// limits or fall below the least size.
  static std::optional<QRect> resizeRight(const QRect& image, int dx, double aspect, const QRect& limits);
  /// Drag of the bottom edge by dy keeping aspect; nothing as for resizeRight.
  static std::optional<QRect> resizeBottom(const QRect& image, int dy, double aspect, const QRect& limits);

  // ---- the placement the dialog keeps between prints ----------------------------------

  /// Takes the size of the chart about to be printed (raised to the least size); the size
  /// before is kept for needsLayout().
  void takeChart(QSize chart);
  /// At the first print only: whether the page goes landscape (the chart wider than high).
  std::optional<bool> firstPrintLandscape() const;
  /// The page must be laid out again: at the first print, or in "Нормальный" mode when the
  /// chart's proportions changed beyond the tolerance.
  bool needsLayout() const;
  /// Page and printable area for a frame and a printer page; the picture stays.
  void layOutPage(QSize frame, QSize printerPage);
  /// The preview's frame changed size: page and area laid out for it, the picture scaled with
  /// the page so that it keeps its place on the sheet.
  void resizeFrame(QSize frame, QSize printerPage);
  /// layOutPage, then place(); the first print is over.
  void layOut(QSize frame, QSize printerPage);
  /// The picture in the printable area: all of it in fit mode, else the chart's proportions.
  void place();
  void setFitMode(bool fit) { fitMode_ = fit; }
  /// The picture where the user left it.
  void setImage(const QRect& image) { image_ = image; }

  bool fitMode() const { return fitMode_; }
  bool firstPrint() const { return firstPrint_; }
  QSize plotSize() const { return plotSize_; }
  QRect page() const { return page_; }
  QRect area() const { return area_; }
  QRect image() const { return image_; }

 private:
  QSize plotSize_;
  QSize previous_;
  QRect page_;
  QRect area_;
  QRect image_;
  bool fitMode_ = false;
  bool firstPrint_ = true;
};
