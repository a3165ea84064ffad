#pragma once

#include <QColor>
#include <QPixmap>
#include <QSharedPointer>

#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "graph/LinePalette.h"

class GraphContent;
class LimitLines;
class LineBundle;
class QCPGraph;
class QCPItemStraightLine;
class QCustomPlot;
class StepTicker;
class GraphLine;

/// Keeps the graph window's chart in step with its content: one drawn graph per attached
/// line, the point markers, the axis ranges, titles, ticks and grid, and the two limit
/// lines. It sets the chart up once and owns nothing but the drawn items. UI thread only.
class GraphChartSync {
 public:
  /// Reads a settings colour (limit lines, grid) the way the window shows it.
  using ColourReader = std::function<QColor(BgrColor)>;

  /// Point markers: drawn or not, their size, and the tracked line (1-based) in squares.
  struct Markers {
    bool dots = true;
    int size = 2;
    int trackedLine = 1;
  };

  GraphChartSync(QCustomPlot* chart, GraphContent& content, const LimitLines& limits, ColourReader readColour);

  /// From this many lines on, the chart draws them all as one bundle instead of one graph
  /// per line.
  static constexpr int BundleFrom = 1000;

  /// The drawn graph of line i (0-based, chart order); null when out of range or when the
  /// lines are drawn as one bundle.
  QCPGraph* graphOf(int line) const;

  /// Drops the graphs of lines no longer attached, without touching those lines: they may
  /// be on their way to destruction.
  void dropDetachedGraphs();
  /// A graph for every attached line, with its points, title, colour and visibility; the
  /// content's changes so far count as taken.
  void syncGraphs();
  void applyMarkers(const Markers& markers);
  /// Ranges and titles of the axes, the grid in gridColour, the limit lines.
  void syncAxes(BgrColor gridColour);
  /// A queued redraw, while the chart is on screen.
  void replot();

 private:
  void syncGraph(GraphLine* line, QCPGraph* graph);
  void syncBundle();
  /// The circle marker of one colour and size, drawn once.
  QPixmap circleMarker(const QColor& colour, int size);

  QCustomPlot* chart_;
  GraphContent& content_;
  const LimitLines& limits_;
  ColourReader readColour_;
  std::unordered_map<const GraphLine*, QCPGraph*> graphs_;
  std::map<std::pair<QRgb, int>, QPixmap> circles_;
  LineBundle* bundle_ = nullptr;
  QSharedPointer<StepTicker> xTicker_, yTicker_;
  QCPItemStraightLine* maxLine_ = nullptr;
  QCPItemStraightLine* minLine_ = nullptr;
};
