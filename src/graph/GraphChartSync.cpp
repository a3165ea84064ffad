#include "graph/GraphChartSync.h"

#include <qcustomplot.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/DateTimeValue.h"
#include "base/LargePages.h"
#include "graph/GraphColours.h"
#include "graph/GraphContent.h"
#include "graph/GraphLine.h"
#include "graph/LimitLines.h"
#include "graph/LineBundle.h"
#include "graph/StepTicker.h"

GraphChartSync::GraphChartSync(QCustomPlot* chart, GraphContent& content, const LimitLines& limits,
                               ColourReader readColour)
    : chart_(chart), content_(content), limits_(limits), readColour_(std::move(readColour)) {
  chart_->setNotAntialiasedElements(QCP::aeAll);
  chart_->setPlottingHint(QCP::phFastPolylines, true);
  chart_->axisRect()->setBackground(Qt::white);
  chart_->legend->setVisible(false);
  // The legend is never shown; letting every new graph join it makes attaching N lines
  // cost O(N^2), as the legend searches itself for each.
  chart_->setAutoAddPlottableToLegend(false);
  // Graphs on a layer of their own: a graph leaving the chart is then found at once among
  // its layer's children instead of behind the items.
  chart_->addLayer(QStringLiteral("lines"), chart_->layer(QStringLiteral("main")), QCustomPlot::limBelow);
  chart_->setMouseTracking(true);
  xTicker_ = QSharedPointer<StepTicker>::create(
      [this](double min, double max) {
        const GraphScales& scales = content_.scales;
        if (scales.xValueAxis) return AxisTicks::value(min, max, scales.xStep());
        return AxisTicks::time(min, max, scales.xStepSeconds());
      },
      [this](double tick) {
        if (content_.scales.xValueAxis) return FormatGraphValue(tick);
        return DateTimeValue::toQDateTime(tick).toString(TimeLabelFormat(content_.scales.xStepSeconds(), QLocale()));
      },
      chart_->xAxis);
  chart_->xAxis->setTicker(xTicker_);
  yTicker_ = QSharedPointer<StepTicker>::create(
      [this](double min, double max) {
        // A sensor graph labels whole sensor numbers only (label increment 1), however fine
        // its grid, unless its sensors sit at their positions in metres.
        const double step = content_.scales.yStep();
        const bool wholeNumbers = content_.kind() == GraphKind::Sensor && !content_.sensorAxisInMetres();
        return AxisTicks::value(min, max, wholeNumbers ? std::max(step, 1.0) : step);
      },
      [](double tick) { return FormatGraphValue(tick); }, chart_->yAxis);
  chart_->yAxis->setTicker(yTicker_);
  // Labels are thinned for the axis length of the layout before; when a resize changed it,
  // one more redraw thins them for the new length.
  QObject::connect(chart_, &QCustomPlot::afterReplot, chart_, [this] {
    for (const auto& ticker : {xTicker_, yTicker_})
      if (ticker->thinnedForLength() >= 0 && ticker->thinnedForLength() != ticker->axisLength()) {
        chart_->replot(QCustomPlot::rpQueuedReplot);
        return;
      }
  });

  for (auto** item : {&maxLine_, &minLine_}) {
    *item = new QCPItemStraightLine(chart_);
    (*item)->setVisible(false);
    (*item)->setSelectable(false);
  }
}

QCPGraph* GraphChartSync::graphOf(int line) const {
  if (line < 0 || line >= content_.lineCount()) return nullptr;
  const auto it = graphs_.find(content_.lines()[static_cast<size_t>(line)]);
  return it == graphs_.end() ? nullptr : it->second;
}

void GraphChartSync::dropDetachedGraphs() {
  if (graphs_.empty()) return;
  std::unordered_set<const GraphLine*> attached(content_.lines().begin(), content_.lines().end());
  std::unordered_set<QCPGraph*> doomed;
  for (auto it = graphs_.begin(); it != graphs_.end();) {
    if (attached.count(it->first)) {
      ++it;
    } else {
      doomed.insert(it->second);
      it = graphs_.erase(it);
    }
  }
  if (doomed.empty()) return;
  // Oldest first: the chart's lists then give up their first entry each time, which costs
  // nothing, where the chart's own clearGraphs searches its whole list per graph.
  std::vector<QCPGraph*> order;
  order.reserve(doomed.size());
  for (int i = 0; i < chart_->graphCount(); ++i)
    if (doomed.count(chart_->graph(i))) order.push_back(chart_->graph(i));
  for (QCPGraph* graph : order) chart_->removeGraph(graph);
}

void GraphChartSync::syncGraphs() {
  QCPLayer* previousLayer = chart_->currentLayer();
  chart_->setCurrentLayer(QStringLiteral("lines"));
  if (content_.lineCount() >= BundleFrom) {
    syncBundle();
    chart_->setCurrentLayer(previousLayer);
    content_.acknowledge();
    return;
  }
  if (bundle_) {
    chart_->removePlottable(bundle_);
    bundle_ = nullptr;
  }
  for (GraphLine* line : content_.lines()) {
    auto it = graphs_.find(line);
    if (it == graphs_.end()) {
      QCPAxis* key = line->kind() == GraphLineKind::Time ? chart_->xAxis : chart_->yAxis;
      QCPAxis* value = line->kind() == GraphLineKind::Time ? chart_->yAxis : chart_->xAxis;
      QCPGraph* graph = chart_->addGraph(key, value);
      graph->setAdaptiveSampling(true);
      graph->setAntialiased(false);
      graph->setAntialiasedScatters(false);
      graph->setSelectable(QCP::stNone);
      it = graphs_.emplace(line, graph).first;
    }
    syncGraph(line, it->second);
  }
  chart_->setCurrentLayer(previousLayer);
  content_.acknowledge();
}

void GraphChartSync::syncBundle() {
  if (!graphs_.empty()) {
    // Oldest first, as in dropDetachedGraphs.
    while (chart_->graphCount() > 0) chart_->removeGraph(0);
    graphs_.clear();
  }
  const bool timeLines = content_.lines().front()->kind() == GraphLineKind::Time;
  QCPAxis* key = timeLines ? chart_->xAxis : chart_->yAxis;
  if (bundle_ && bundle_->keyAxis() != key) {
    chart_->removePlottable(bundle_);
    bundle_ = nullptr;
  }
  if (!bundle_)
    bundle_ = new LineBundle(key, timeLines ? chart_->yAxis : chart_->xAxis, content_,
                             [this](const QColor& colour, int size) { return circleMarker(colour, size); });
  // The bundle reads the lines at every redraw: their changes so far are taken.
  for (GraphLine* line : content_.lines()) line->clearDataDirty();
}

void GraphChartSync::syncGraph(GraphLine* line, QCPGraph* graph) {
  if (line->dataDirty()) {
    // The chart's points are built once, straight from the line's source, and handed over
    // whole: the container shares this vector instead of copying it. They are written through
    // a pointer, since appending checks capacity and sharing at every point, which costs more
    // than the copy itself for millions of them; and the fresh block is mapped in with one
    // call first, since a trap per page at the first touch was a third of showing a graph.
    const int count = line->count();
    QVector<QCPGraphData> points;
    points.reserve(count);
    LargePages::populate(points.data(), points.data() + count);
    points.resize(count);
    QCPGraphData* out = points.data();
    line->forEachPoint([&out](double key, double value) { *out++ = QCPGraphData(key, value); });
    if (!line->keysAscending()) std::stable_sort(points.begin(), points.end(), qcpLessThanSortKey<QCPGraphData>);
    graph->data()->set(points, true);
    line->clearDataDirty();
  }
  // Titles live in the line list; the chart has no legend to show them.
  const QPen pen(rgbColour(line->colour()), 1);
  if (graph->pen() != pen) graph->setPen(pen);
  graph->setVisible(line->visible());
}

void GraphChartSync::applyMarkers(const Markers& markers) {
  if (bundle_) bundle_->setMarkers(markers.dots, markers.size, markers.trackedLine);
  const int plotWidth = std::max(1, chart_->axisRect()->width());
  for (int i = 0; i < content_.lineCount(); ++i) {
    const GraphLine* line = content_.lines()[static_cast<size_t>(i)];
    QCPGraph* graph = graphOf(i);
    if (!graph) continue;
    if (!markers.dots) {
      graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
      continue;
    }
    const QColor c = rgbColour(line->colour());
    if (i + 1 == markers.trackedLine)
      graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, c, c, markers.size));
    else
      graph->setScatterStyle(QCPScatterStyle(circleMarker(c, markers.size)));
    // Markers cost far more than line segments: with more points than pixels, draw about
    // one marker per two pixels.
    graph->setScatterSkip(std::max(0, line->count() / (plotWidth / 2 + 1) - 1));
  }
  replot();
}

QPixmap GraphChartSync::circleMarker(const QColor& colour, int size) {
  const auto key = std::make_pair(colour.rgb(), size);
  auto it = circles_.find(key);
  if (it != circles_.end()) return it->second;
  // Drawn once as the chart would draw a circle marker (outline and fill in the line
  // colour, not antialiased); every point then costs one pixmap copy instead of an ellipse.
  const int side = size + 1;
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(colour, 1));
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(side / 2.0, side / 2.0), size / 2.0, size / 2.0);
  painter.end();
  return circles_.emplace(key, pixmap).first->second;
}

void GraphChartSync::syncAxes(BgrColor gridColour) {
  const GraphScales& s = content_.scales;
  chart_->xAxis->setRange(s.x.min, s.x.max);
  chart_->yAxis->setRange(s.y.min, s.y.max);
  QString left = content_.leftTitle;
  while (left.endsWith(QLatin1Char('\n')) || left.endsWith(QLatin1Char('\r'))) left.chop(1);
  chart_->yAxis->setLabel(left);
  chart_->xAxis->setLabel(content_.bottomTitle);
  const QPen gridPen(readColour_(gridColour), 0, Qt::DotLine);
  chart_->xAxis->grid()->setPen(gridPen);
  chart_->yAxis->grid()->setPen(gridPen);

  const GraphKind kind = content_.kind();
  auto place = [&](QCPItemStraightLine* item, bool drawn, double value, BgrColor colour) {
    item->setVisible(drawn && kind != GraphKind::Other);
    item->setPen(QPen(readColour_(colour), 1, Qt::DashDotLine));
    if (kind == GraphKind::Sensor) {
      item->point1->setCoords(value, 0);
      item->point2->setCoords(value, 1);
    } else {
      item->point1->setCoords(0, value);
      item->point2->setCoords(1, value);
    }
  };
  place(maxLine_, limits_.maxDrawn(), limits_.RangeMax, limits_.RangeMaxColor);
  place(minLine_, limits_.minDrawn(), limits_.RangeMin, limits_.RangeMinColor);
  replot();
}

void GraphChartSync::replot() {
  if (chart_->isVisible()) chart_->replot(QCustomPlot::rpQueuedReplot);
}
