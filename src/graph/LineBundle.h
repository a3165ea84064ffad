#pragma once

#include <QColor>
#include <QPixmap>
#include <qcustomplot.h>

#include <functional>

class GraphContent;

/// Draws every line of a chart with very many lines (a sensor graph: one line per
/// measurement) as one plottable. Each line's points are read from the line, and through
/// it from the measurement set, at every redraw: nothing is copied, and attaching N lines
/// costs O(N) where one chart graph per line would cost the chart O(N^2) bookkeeping and
/// about a kilobyte per graph. Keys lie on the key axis (a sensor line's Y), values on the
/// value axis. UI thread only.
class LineBundle : public QCPAbstractPlottable {
 public:
  /// The circle marker of one colour and size, as the window draws it.
  using CircleMarker = std::function<QPixmap(const QColor&, int)>;

  LineBundle(QCPAxis* keyAxis, QCPAxis* valueAxis, const GraphContent& content, CircleMarker circle);

  /// Point markers: drawn or not, their size, and the tracked line (1-based) in squares.
  void setMarkers(bool dots, int size, int trackedLine);

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  const GraphContent& content_;
  CircleMarker circle_;
  bool dots_ = false;
  int size_ = 2;
  int trackedLine_ = 1;
};
