#pragma once

#include <QSize>

#include <memory>

#include "base/Clock.h"
#include "graph/GraphContent.h"
#include "graph/GraphLines.h"
#include "graph/LimitLines.h"

class GraphChartSync;
class QCustomPlot;

/// A graph window without a window: the chart the graph window would draw for the same
/// lines, with the window's defaults (fitted to all lines, point markers of size 2, the
/// first line tracked in squares, a grey dotted grid, a white panel), drawn by the same
/// chart code. The command line uses it to put a data file's graph into a picture.
/// Needs a QApplication; UI thread only.
class OffscreenGraph : public GraphWindowView {
 public:
  explicit OffscreenGraph(const Clock& clock = Clock::system());
  ~OffscreenGraph() override;

  // GraphWindowView
  GraphContent& content() override { return content_; }
  bool isShowing() const override { return false; }
  void closeWindow() override {}
  void showWindow() override;
  void setRangeGroupVisible(bool) override {}
  void setBusyCursor(bool) override {}

  /// The chart at size, its lines, axes and ticks as the window shows them after "Показать
  /// всё".
  QCustomPlot* chart(QSize size);
  /// Lines drawn on the chart.
  int drawnLines() const;

 private:
  GraphContent content_;
  LimitLines limits_;
  std::unique_ptr<QCustomPlot> chart_;
  std::unique_ptr<GraphChartSync> sync_;
};
