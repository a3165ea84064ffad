/*
 * Draws a string's yearly indicators in two stacked panels of one plot: active-layer thickness on
 * top, and below it the mean annual temperature at each depth plus a dashed trend line, with the
 * depth legend in a narrow column beside the lower panel and a season-start choice and summary
 * text under the chart. setIndicators sets the choice without signalling, empties the previous
 * graphs, draws, then places ticks and fits every axis. Changing the choice only emits
 * seasonStartChosen, so the chart changes only when the owner calls setIndicators again.
 * placeTicks reads seasonNumbers_ and shownStart_, which setIndicators fills, and resizeEvent runs
 * it again after each layout.
 */
#include "graph/IndicatorsView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/DepthSummary.h"
#include "graph/LinePalette.h"

namespace {

// Used as the value of a missing point, because QCustomPlot breaks a line at NaN instead of
// joining the neighbours.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The colour of depth i from the shared line palette against the plot background, built from the
// BgrColor's three channels.
QColor lineColour(int i) {
  const BgrColor c = LineColourOn(i, PlotBackground);
  return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

// The graph goes on the given rect's own axes, not the plot's default ones, so each panel scales
// on its own; a 5-pixel circle in the line colour marks every season.
QCPGraph* addSeasonGraph(QCustomPlot* plot, QCPAxisRect* rect, const QColor& colour, int width) {
  QCPGraph* g = plot->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  g->setPen(QPen(colour, width));
  g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, colour, 5));
  return g;
}

// The range of an axis around its graphs' values, with room above and below.
void fitValues(QCPAxis* axis, double lo, double hi, double least) {
  // lo > hi only when no value was seen (lo still +inf, hi -inf); the range then centres on zero,
  // e.g. least 0.2 gives -0.2..0.2 and, with pad 0.1, the axis -0.3..0.3.
  if (lo > hi) {
    lo = -least;
    hi = least;
  }
  // The pad is 10% of the span but at least half of least: lo -2, hi 1, least 0.2 gives pad 0.3
  // and the axis -2.3..1.3; a flat series at -1 still gets -1.1..-0.9.
  const double pad = std::max((hi - lo) * 0.1, least / 2);
  axis->setRange(lo - pad, hi + pad);
}

}  // namespace

IndicatorsView::IndicatorsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("IndicatorsView"));
  plot_ = new QCustomPlot;
  plot_->setObjectName(QStringLiteral("IndicatorsChart"));
  plot_->setNoAntialiasingOnDrag(true);
  // The plot's default rect becomes the thickness panel in row 0 and meanRect_ goes in row 1; the
  // 1 : 1.6 stretch gives the temperatures more height.
  layerRect_ = plot_->axisRect();
  meanRect_ = new QCPAxisRect(plot_);
  plot_->plotLayout()->addElement(1, 0, meanRect_);
  plot_->plotLayout()->setRowStretchFactor(0, 1);
  plot_->plotLayout()->setRowStretchFactor(1, 1.6);
  // The depths' legend stands beside the temperatures, where it covers no point, at the top
  // of its column and no taller than its entries.
  layerRect_->insetLayout()->take(plot_->legend);
  auto* side = new QCPLayoutGrid;
  plot_->plotLayout()->addElement(1, 1, side);
  side->addElement(0, 0, plot_->legend);
  side->addElement(1, 0, new QCPLayoutElement(plot_));
  side->setRowStretchFactor(0, 0.001);
  plot_->plotLayout()->setColumnStretchFactor(1, 0.001);
  plot_->legend->setVisible(true);
  // Both rects share left and right margins, so the two season axes line up even when their tick
  // labels differ in width.
  auto* margins = new QCPMarginGroup(plot_);
  layerRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  meanRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  // A thickness is a depth: it grows downward, as in the other depth views.
  layerRect_->axis(QCPAxis::atLeft)->setRangeReversed(true);
  layerRect_->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("СТС, м"));
  meanRect_->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("Среднегодовая, °\u0421"));
  meanRect_->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Сезон"));
  // This graph is created once and lives as long as the view; clear only empties its data. It
  // stays out of the legend, which lists the depths.
  layerGraph_ = addSeasonGraph(plot_, layerRect_, QColor(178, 24, 43), 2);
  layerGraph_->setName(QStringLiteral("мощность СТС"));
  layerGraph_->removeFromLegend();

  seasonChoice_ = new QComboBox;
  seasonChoice_->setObjectName(QStringLiteral("IndicatorSeasonChoice"));
  // Index 0 is the calendar year and index 1 the July start; seasonStart and setIndicators both
  // rely on this order.
  seasonChoice_->addItems({QStringLiteral("январь – декабрь"), QStringLiteral("июль – июнь")});
  seasonChoice_->setToolTip(QStringLiteral("Начало сезона: с июля для южного полушария"));
  summary_ = new QLabel;
  summary_->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Сезон:")));
  row->addWidget(seasonChoice_);
  row->addWidget(summary_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(plot_, 1);
  layout->addLayout(row);
  // This fires on programmatic changes too, which is why setIndicators blocks the combo's signals.
  connect(seasonChoice_, &QComboBox::currentIndexChanged, this, [this] { emit seasonStartChosen(seasonStart()); });
}

SeasonStart IndicatorsView::seasonStart() const {
  // Every index other than 1, including -1 for an empty combo, reads as Calendar.
  return seasonChoice_->currentIndex() == 1 ? SeasonStart::July : SeasonStart::Calendar;
}

QString IndicatorsView::caption() const {
  return QStringLiteral("индикаторы по сезонам (%1)").arg(seasonChoice_->currentText());
}

// Mean and trend graphs are removed from the plot, which deletes them; the thickness graph stays
// and only loses its points.
void IndicatorsView::clear() {
  seasonNumbers_.clear();
  for (QCPGraph* g : meanGraphs_) plot_->removeGraph(g);
  meanGraphs_.clear();
  if (trendGraph_) plot_->removeGraph(trendGraph_);
  trendGraph_ = nullptr;
  layerGraph_->data()->clear();
  summary_->clear();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void IndicatorsView::setIndicators(const PermafrostIndicators& indicators) {
  {
    // The choice shows the start these indicators were computed for without emitting
    // seasonStartChosen, which would make the owner compute them again.
    const QSignalBlocker block(seasonChoice_);
    seasonChoice_->setCurrentIndex(indicators.start == SeasonStart::July ? 1 : 0);
  }
  clear();
  const auto& seasons = indicators.seasons;
  QVector<double> keys, thickness;
  // deepest starts at 0 and a missing thickness counts as 0, so a string with no thickness gets
  // the axis 0..1.
  double deepest = 0;
  for (const auto& s : seasons) {
    keys << s.number;
    // NaN breaks the line: a season without a number is no point between its neighbours.
    thickness << s.activeLayer.thickness.value_or(kNaN);
    deepest = std::max(deepest, s.activeLayer.thickness.value_or(0));
  }
  layerGraph_->setData(keys, thickness, true);

  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  // One graph per depth; lo and hi collect only present means across all depths, so every depth
  // shares one temperature axis.
  for (size_t i = 0; i < indicators.depths.size(); ++i) {
    QCPGraph* g = addSeasonGraph(plot_, meanRect_, lineColour(static_cast<int>(i)), 1);
    g->setName(DepthSummary::metres(indicators.depths[i], QLocale()) + QStringLiteral(" м"));
    QVector<double> means;
    for (const auto& s : seasons) {
      means << s.means[i].value_or(kNaN);
      if (s.means[i]) lo = std::min(lo, *s.means[i]), hi = std::max(hi, *s.means[i]);
    }
    g->setData(keys, means, true);
    meanGraphs_.push_back(g);
  }

  const auto& trend = indicators.trend;
  // The trend graph is added even without a slope, so trendGraph() is never null after
  // setIndicators; it then stays empty and out of the legend.
  trendGraph_ = plot_->addGraph(meanRect_->axis(QCPAxis::atBottom), meanRect_->axis(QCPAxis::atLeft));
  trendGraph_->setPen(QPen(Qt::black, 2, Qt::DashLine));
  if (trend.perDecade) {
    // Drawn over the seasons it was fitted on, from the first to the last.
    QVector<double> ends;
    // Only seasons with a mean at the trend's depth count, and the line joins trend.at at the
    // first and last of them. The name shows the slope with an explicit plus when it is not
    // negative, e.g. 0.034 as "+0.03" and -0.1 as "-0.10".
    for (const auto& s : seasons)
      if (s.means[static_cast<size_t>(*trend.depthIndex)]) ends << s.number;
    const QVector<double> span{ends.front(), ends.back()};
    trendGraph_->setData(span, {*trend.at(span[0]), *trend.at(span[1])}, true);
    trendGraph_->setName(
        QStringLiteral("тренд на %1 м: %2 °\u0421/10 лет")
            .arg(DepthSummary::metres(indicators.depths[static_cast<size_t>(*trend.depthIndex)], QLocale()),
                 (*trend.perDecade >= 0 ? QStringLiteral("+") : QString()) +
                     QLocale().toString(*trend.perDecade, 'f', 2)));
  } else {
    trendGraph_->removeFromLegend();
  }

  seasonNumbers_.clear();
  for (const auto& season : seasons) seasonNumbers_.push_back(season.number);
  shownStart_ = indicators.start;
  placeTicks();
  // Both panels show the same seasons with half a season to spare on each side, e.g. seasons 3..7
  // give 2.5..7.5; with no seasons the ranges stay as they were.
  for (QCPAxisRect* rect : {layerRect_, meanRect_}) {
    QCPAxis* x = rect->axis(QCPAxis::atBottom);
    if (!seasons.empty()) x->setRange(seasons.front().number - 0.5, seasons.back().number + 0.5);
  }
  // 15% headroom below the deepest value, e.g. 2.0 m gives 0..2.3; the axis is reversed, so 0 is
  // at the top.
  layerRect_->axis(QCPAxis::atLeft)->setRange(0, deepest > 0 ? deepest * 1.15 : 1);
  fitValues(meanRect_->axis(QCPAxis::atLeft), lo, hi, 0.2);

  const ZeroAmplitude& z = indicators.zeroAmplitude;
  // With a zero-amplitude depth the summary gives it and its season; otherwise it shows the note
  // that comes with the result.
  summary_->setText(QStringLiteral("Глубина нулевых годовых амплитуд: ") +
                    (z.depth
                         ? QStringLiteral("%1 м (сезон %2)")
                               .arg(DepthSummary::metres(*z.depth, QLocale()),
                                    PermafrostIndicators::seasonName(*indicators.zeroAmplitudeSeason, indicators.start))
                         : z.note));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void IndicatorsView::placeTicks() {
  if (seasonNumbers_.empty()) return;
  QCPAxis* x = meanRect_->axis(QCPAxis::atBottom);
  const QFontMetrics metrics(x->tickLabelFont());
  // The last season's name sets the label width, plus two average characters of gap.
  const int label = metrics.horizontalAdvance(PermafrostIndicators::seasonName(seasonNumbers_.back(), shownStart_)) +
                    metrics.averageCharWidth() * 2;
  // The charts' width once laid out; before that, the share of the plot they will take.
  const int width = meanRect_->width() > 0 ? meanRect_->width() : plot_->width() / 2;
  // every is ceil(seasons / fits): 20 seasons, width 400 and label 60 give fits 6 and every 4, so
  // ticks fall on seasons 0, 4, 8, 12 and 16 of the list.
  const int fits = std::max(1, width / std::max(1, label));
  const int every = std::max<int>(1, static_cast<int>((seasonNumbers_.size() + size_t(fits) - 1) / size_t(fits)));
  // One text ticker serves both bottom axes, so the two panels label the same seasons.
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  for (size_t k = 0; k < seasonNumbers_.size(); k += static_cast<size_t>(every))
    ticker->addTick(seasonNumbers_[k], PermafrostIndicators::seasonName(seasonNumbers_[k], shownStart_));
  for (QCPAxisRect* rect : {layerRect_, meanRect_}) rect->axis(QCPAxis::atBottom)->setTicker(ticker);
}

void IndicatorsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout follows at the next replot; the ticks take the width it gives.
  plot_->replot(QCustomPlot::rpImmediateRefresh);
  placeTicks();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}
