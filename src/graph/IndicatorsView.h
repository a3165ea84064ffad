#pragma once

#include <QWidget>

#include <vector>

#include "graph/PermafrostIndicators.h"

class QCPAxisRect;
class QCPGraph;
class QComboBox;
class QCustomPlot;
class QLabel;

/// The depth views' chart of a string's yearly indicators: the active-layer thickness of each
/// season above, and below it the mean annual temperature of each season at every depth with
/// the trend line of the deepest sensor that has one. It draws what it is given; the season
/// start chosen under the chart goes back to the owner, which computes the figures again.
/// UI thread only.
class IndicatorsView : public QWidget {
  Q_OBJECT

 public:
  explicit IndicatorsView(QWidget* parent = nullptr);

  /// Draws indicators (and shows their season start in the choice).
  void setIndicators(const PermafrostIndicators& indicators);
  /// Empties the chart.
  void clear();
  SeasonStart seasonStart() const;
  /// What the chart draws, in words, for a caption.
  QString caption() const;

  // For tests and tools.
  QCustomPlot* plot() const { return plot_; }
  QComboBox* seasonChoice() const { return seasonChoice_; }
  /// The thickness by season (NaN where a season has none).
  QCPGraph* activeLayerGraph() const { return layerGraph_; }
  /// The mean annual temperature by season, one graph per depth in depth order.
  const std::vector<QCPGraph*>& meanGraphs() const { return meanGraphs_; }
  /// The trend line over the seasons it was fitted on; empty without a slope.
  QCPGraph* trendGraph() const { return trendGraph_; }

 signals:
  /// The user chose another season start.
  void seasonStartChosen(SeasonStart start);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// One tick per season, labelled as the user reads seasons; only every n-th where the
  /// labels would not fit the chart's width.
  void placeTicks();
  QCustomPlot* plot_ = nullptr;
  QCPAxisRect* layerRect_ = nullptr;
  QCPAxisRect* meanRect_ = nullptr;
  QCPGraph* layerGraph_ = nullptr;
  std::vector<QCPGraph*> meanGraphs_;
  QCPGraph* trendGraph_ = nullptr;
  QComboBox* seasonChoice_ = nullptr;
  QLabel* summary_ = nullptr;
  std::vector<int> seasonNumbers_;
  SeasonStart shownStart_ = SeasonStart::Calendar;
};
