/*
 * Turns the chart's mouse signals into changes of content_.scales and of the limit lines, then
 * emits signals so the window redraws. A left press starts either an Alt band drag of the limits
 * or a rubber-band rectangle that RectangleZoom resolves on release. A right press records the
 * axis ranges for panning, and each move updates the band, rectangle, pan and read-out.
 * LimitLines::BandDragActive is state shared with the limits: while it is set, moves drive only
 * the band and no rectangle starts. The press, move and release handlers depend on each other
 * through pressPos_ and the two flags.
 */
#include "graph/GraphPlotGestures.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <qcustomplot.h>

#include "graph/GraphContent.h"
#include "graph/LimitLines.h"

GraphPlotGestures::GraphPlotGestures(QCustomPlot* chart, GraphContent& content, LimitLines& limits, QObject* parent)
    : QObject(parent),
      chart_(chart),
      content_(content),
      limits_(limits),
      rubberBand_(new QRubberBand(QRubberBand::Rectangle, chart)) {
  connect(chart_, &QCustomPlot::mousePress, this, &GraphPlotGestures::press);
  connect(chart_, &QCustomPlot::mouseMove, this, &GraphPlotGestures::move);
  connect(chart_, &QCustomPlot::mouseRelease, this, &GraphPlotGestures::release);
  connect(chart_, &QCustomPlot::mouseWheel, this, &GraphPlotGestures::wheel);
}

bool GraphPlotGestures::inPlot(const QPoint& pos) const { return chart_->axisRect()->rect().contains(pos); }

QPointF GraphPlotGestures::coordsAt(const QPoint& pos) const {
  return {chart_->xAxis->pixelToCoord(pos.x()), chart_->yAxis->pixelToCoord(pos.y())};
}

// A sensor graph has temperature along X. Time graphs and other graphs are read along Y.
double GraphPlotGestures::temperatureAt(const QPoint& pos) const {
  return content_.kind() == GraphKind::Sensor ? chart_->xAxis->pixelToCoord(pos.x())
                                              : chart_->yAxis->pixelToCoord(pos.y());
}

void GraphPlotGestures::press(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (!inPlot(pos)) return;
  // Graphs of kind Other carry no temperature, so Alt drags and limit clicks are ignored on them.
  const bool temperatureGraph = content_.kind() != GraphKind::Other;
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::AltModifier) && temperatureGraph) {
    // When bandPress takes the press, the function returns before pressPos_ is set and starts
    // neither a rectangle nor a pan.
    if (limits_.bandPress(temperatureAt(pos))) return;  // rectangle zoom suspended meanwhile
  }
  pressPos_ = pos;
  // A left press while a band drag is still active records pressPos_ but draws no rectangle.
  if (e->button() == Qt::LeftButton && !limits_.BandDragActive) {
    rectZooming_ = true;
    rubberBand_->setGeometry(QRect(pos, QSize()));
    rubberBand_->show();
  } else if (e->button() == Qt::RightButton) {
    panning_ = true;
    // The ranges at press time are kept so that each move offsets from the start rather than
    // adding up steps.
    panStartX_ = content_.scales.x;
    panStartY_ = content_.scales.y;
  }
}

void GraphPlotGestures::move(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (limits_.BandDragActive) {
    if ((e->buttons() & Qt::LeftButton) && (e->modifiers() & Qt::AltModifier) && limits_.bandMove(temperatureAt(pos)))
      emit limitsChanged();
    return;
  }
  if (rectZooming_) rubberBand_->setGeometry(QRect(pressPos_, pos).normalized());
  if (panning_) {
    // The plot follows the pointer; the step indexes stay.
    const QPointF d = coordsAt(pos) - coordsAt(pressPos_);
    // Subtracting the pointer's travel from the start ranges moves the data with the pointer. For
    // example, dragging right gives a positive d.x, which lowers both ends of x.
    content_.scales.x = {panStartX_.min - d.x(), panStartX_.max - d.x()};
    content_.scales.y = {panStartY_.min - d.y(), panStartY_.max - d.y()};
    emit rangesChanged();
  }
  if (inPlot(pos)) {
    const QPointF at = coordsAt(pos);
    GraphReadout readout = PointerReadout(content_.kind(), at.x(), at.y(), content_.unitSuffix());
    // Sensors placed by position: the read-out gives the position, not a rounded number.
    if (content_.sensorAxisInMetres()) readout.first = FormatGraphValue(at.y()) + QStringLiteral(" м");
    emit readoutChanged(readout);
  } else {
    // An empty read-out tells the window that the pointer has left the plot.
    emit readoutChanged({});
  }
}

void GraphPlotGestures::release(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const bool inside = inPlot(pos);
  // A left release outside the plot, or on a graph without temperature, cancels the band drag
  // without calling bandRelease.
  if (limits_.BandDragActive && e->button() == Qt::LeftButton && (!inside || content_.kind() == GraphKind::Other)) {
    limits_.BandDragActive = false;
    return;
  }
  if (rectZooming_ && e->button() == Qt::LeftButton) {
    rectZooming_ = false;
    rubberBand_->hide();
    // finish receives both the pixel and the axis positions. Only a true result, meaning the
    // scales changed, triggers a redraw.
    if (zoom_.finish(pressPos_, pos, coordsAt(pressPos_), coordsAt(pos), content_.scales)) emit rangesChanged();
  }
  // A right release ends panning anywhere, even outside the plot.
  if (e->button() == Qt::RightButton) panning_ = false;
  // Zoom and pan are settled before this point, so releases outside the plot still end them.
  if (!inside || content_.kind() == GraphKind::Other) return;
  // The band-drag release comes first and ends the gesture. Any left release ends it, Alt
  // held or not, so that rectangle zoom can never stay switched off.
  if (e->button() == Qt::LeftButton && limits_.BandDragActive) {
    limits_.bandRelease();
    return;
  }
  // Every other release inside a temperature graph reaches plotClicked, including the end of a
  // rectangle drag. A redraw of the limits follows only when it reports a change.
  if (limits_.plotClicked(temperatureAt(pos))) emit limitsChanged();
}

void GraphPlotGestures::wheel(QWheelEvent* e) {
  // Only a turn of the wheel zooms; a sideways tilt (y 0) is neither forward nor back.
  if (e->angleDelta().y() == 0) return;
  // Turning forward (positive y) zooms both axes in by one step; turning back zooms both out.
  content_.scales.wheel(e->angleDelta().y() > 0);
  emit rangesChanged();
}
