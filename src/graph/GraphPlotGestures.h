#pragma once

#include <QObject>
#include <QPoint>

#include "graph/GraphReadout.h"
#include "graph/GraphScales.h"
#include "graph/RectangleZoom.h"

class GraphContent;
class LimitLines;
class QCustomPlot;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;

/// The mouse on the graph window's plot: rectangle zoom and its undo (left drag), panning
/// (right drag), the wheel's step zoom, the limit lines (a click sets the limit whose button
/// is down, Alt + left drag moves the band) and the pointer read-out. It changes the scales
/// and the limits and tells the window, which redraws. UI thread only.
class GraphPlotGestures : public QObject {
  Q_OBJECT

 public:
  GraphPlotGestures(QCustomPlot* chart, GraphContent& content, LimitLines& limits, QObject* parent = nullptr);

  /// A new show or "Показать всё": the rectangle zoom's undo starts afresh.
  void resetZoomUndo() { zoom_.reset(); }

 signals:
  /// The axis ranges or step indexes changed.
  void rangesChanged();
  /// A limit value changed.
  void limitsChanged();
  /// The read-out for the pointer's position; empty outside the plot.
  void readoutChanged(const GraphReadout& readout);

 private:
  void press(QMouseEvent* event);
  void move(QMouseEvent* event);
  void release(QMouseEvent* event);
  void wheel(QWheelEvent* event);
  bool inPlot(const QPoint& pos) const;
  /// Axis coordinates of a pixel of the chart.
  QPointF coordsAt(const QPoint& pos) const;
  /// The temperature under a pixel: X of a sensor graph, Y of any other.
  double temperatureAt(const QPoint& pos) const;

  QCustomPlot* chart_;
  GraphContent& content_;
  LimitLines& limits_;
  QRubberBand* rubberBand_;
  RectangleZoom zoom_;
  bool rectZooming_ = false;
  bool panning_ = false;
  QPoint pressPos_;
  AxisRange panStartX_, panStartY_;
};
