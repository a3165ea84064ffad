#include "graph/GraphChartSync.h"

#include <qcustomplot.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/DateTimeValue.h"
#include "graph/GraphColours.h"
#include "graph/GraphContent.h"
#include "graph/GraphLine.h"
#include "graph/LimitLines.h"
#include "graph/StepTicker.h"

GraphChartSync::GraphChartSync(QCustomPlot* chart, GraphContent& content, const LimitLines& limits,
                               ColourReader readColour)
    : chart_(chart), content_(content), limits_(limits), readColour_(std::move(readColour)) {
  chart_->setNotAntialiasedElements(QCP::aeAll);
  chart_->setPlottingHint(QCP::phFastPolylines, true);
  chart_->axisRect()->setBackground(Qt::white);
  chart_->legend->setVisible(false);
  chart_->setMouseTracking(true);
  chart_->xAxis->setTicker(QSharedPointer<StepTicker>::create(
      [this] { return content_.scales.xStep(); },
      [this](double tick) {
        if (content_.kind() == GraphKind::Sensor) return FormatGraphValue(tick);
        return DateTimeValue::toQDateTime(tick).toString(
            TimeLabelFormat(XScaleSteps[static_cast<size_t>(content_.scales.XScaleIndex)], QLocale()));
      }));
  chart_->yAxis->setTicker(QSharedPointer<StepTicker>::create(
      // A sensor graph labels whole sensor numbers only (label increment 1), however fine its grid.
      [this] {
        const double step = content_.scales.yStep();
        return content_.kind() == GraphKind::Sensor ? std::max(step, 1.0) : step;
      },
      [](double tick) { return FormatGraphValue(tick); }));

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
  std::unordered_set<const TGraphLine*> attached(content_.lines().begin(), content_.lines().end());
  if (attached.empty()) {
    chart_->clearGraphs();
    graphs_.clear();
    return;
  }
  for (auto it = graphs_.begin(); it != graphs_.end();) {
    if (attached.count(it->first)) {
      ++it;
    } else {
      chart_->removeGraph(it->second);
      it = graphs_.erase(it);
    }
  }
}

void GraphChartSync::syncGraphs() {
  for (TGraphLine* line : content_.lines()) {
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
  content_.acknowledge();
}

void GraphChartSync::syncGraph(TGraphLine* line, QCPGraph* graph) {
  if (line->dataDirty()) {
    const auto& k = line->keys();
    const auto& v = line->values();
    graph->setData(QVector<double>(k.begin(), k.end()), QVector<double>(v.begin(), v.end()), true);
    line->clearDataDirty();
  }
  graph->setName(line->title());
  graph->setPen(QPen(rgbColour(line->colour()), 1));
  graph->setVisible(line->visible());
}

void GraphChartSync::applyMarkers(const Markers& markers) {
  const int plotWidth = std::max(1, chart_->axisRect()->width());
  for (int i = 0; i < content_.lineCount(); ++i) {
    const TGraphLine* line = content_.lines()[static_cast<size_t>(i)];
    QCPGraph* graph = graphOf(i);
    if (!graph) continue;
    if (!markers.dots) {
      graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
      continue;
    }
    const QColor c = rgbColour(line->colour());
    const auto shape = i + 1 == markers.trackedLine ? QCPScatterStyle::ssSquare : QCPScatterStyle::ssCircle;
    graph->setScatterStyle(QCPScatterStyle(shape, c, c, markers.size));
    // Markers cost far more than line segments: with more points than pixels, draw about
    // one marker per two pixels.
    graph->setScatterSkip(std::max(0, line->count() / (plotWidth / 2 + 1) - 1));
  }
  replot();
}

void GraphChartSync::syncAxes(TColor gridColour) {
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
  auto place = [&](QCPItemStraightLine* item, bool drawn, double value, TColor colour) {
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
