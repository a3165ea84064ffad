#include "graph/OffscreenGraph.h"

#include <qcustomplot.h>

#include "graph/GraphChartSync.h"
#include "graph/GraphColours.h"
#include "graph/GraphLine.h"
#include "graph/GraphSettings.h"

OffscreenGraph::OffscreenGraph(const Clock& clock) : content_(clock), chart_(std::make_unique<QCustomPlot>()) {
  chart_->setBackground(Qt::white);
  sync_ = std::make_unique<GraphChartSync>(chart_.get(), content_, limits_,
                                           [this](BgrColor c) { return settingsColour(c, chart_->palette()); });
}

OffscreenGraph::~OffscreenGraph() {
  // The lines outlive this chart in their owner; they must not report to it afterwards.
  content_.detachAll();
}

void OffscreenGraph::showWindow() {}

QCustomPlot* OffscreenGraph::chart(QSize size) {
  const GraphSettings defaults;
  chart_->setWindowTitle(content_.caption);
  chart_->resize(size);
  chart_->setViewport(QRect(QPoint(0, 0), size));
  sync_->syncGraphs();
  content_.scales.ViewAll(content_.visibleExtents(), content_.now());
  sync_->syncAxes(defaults.gridColor);
  chart_->replot();  // lays the chart out at its size before the markers measure it
  sync_->applyMarkers({defaults.dots, defaults.dotSize, defaults.trackingLine});
  chart_->replot();
  return chart_.get();
}

int OffscreenGraph::drawnLines() const {
  int drawn = 0;
  for (const GraphLine* line : content_.lines())
    if (line->visible() && line->count() > 0) ++drawn;
  return drawn;
}
