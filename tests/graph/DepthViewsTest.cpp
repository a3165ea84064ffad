#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <qcustomplot.h>

#include <cmath>

#include <gmock/gmock.h>

#include "PermafrostSample.h"
#include "TestSupport.h"
#include "graph/DepthViews.h"
#include "graph/GraphContent.h"
#include "graph/GraphControlPanel.h"
#include "graph/GraphLine.h"
#include "graph/GraphLines.h"
#include "graph/GraphWindow.h"
#include "graph/IndicatorsView.h"
#include "graph/PermafrostIndicators.h"
#include "graph/PictureCaption.h"

namespace {

QComboBox* viewChoice(QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("DepthViewChoice")); }

TEST(DepthViews, ShowDepthDownInMetresWithTheSeasonTable) {
  PermafrostSample sample;
  const MeasurementSet set = sample.build();
  DepthViews views;
  views.resize(900, 500);
  views.setSource(set, 0, QStringLiteral("D122SN00017"));
  views.show();

  views.setView(DepthViews::View::Profile);
  ASSERT_EQ(views.currentPlot(), views.profilePlot());
  QCustomPlot* profile = views.profilePlot();
  EXPECT_TRUE(profile->yAxis->rangeReversed());
  EXPECT_EQ(profile->yAxis->label(), QStringLiteral("Глубина, м"));
  // The slider starts at the last measurement; a step shows the profile of its time.
  const int last = set.measurementCount(0, 0) - 1;
  EXPECT_EQ(views.profileSlider()->value(), last);
  views.profileSlider()->setValue(100);
  const auto* points = profile->graph(0)->data().data();
  ASSERT_EQ(points->size(), 12);
  EXPECT_DOUBLE_EQ(points->at(3)->key, 1.5);
  EXPECT_NEAR(points->at(3)->value, sample.temperature(1.5, set.MeasTime[0][0][100]), 0.006);
  // A profile left on the chart keeps its time while the slider moves on.
  QPushButton* pin = nullptr;
  for (QPushButton* b : views.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Оставить на графике")) pin = b;
  ASSERT_NE(pin, nullptr);
  pin->click();
  views.profileSlider()->setValue(700);
  ASSERT_EQ(profile->graphCount(), 2);
  EXPECT_NEAR(profile->graph(1)->data()->at(3)->value, sample.temperature(1.5, set.MeasTime[0][0][100]), 0.006);
  EXPECT_NEAR(profile->graph(0)->data()->at(3)->value, sample.temperature(1.5, set.MeasTime[0][0][700]), 0.006);

  views.setView(DepthViews::View::Trumpet);
  QCustomPlot* trumpet = views.trumpetPlot();
  ASSERT_EQ(trumpet->graphCount(), 3);
  // Minimum, maximum and mean over the last twelve months, one point per sensor.
  EXPECT_EQ(trumpet->graph(1)->data()->size(), 12);
  EXPECT_NEAR(trumpet->graph(1)->data()->at(0)->value, sample.seasonMax(0), 0.02);
  EXPECT_EQ(trumpet->graph(1)->channelFillGraph(), trumpet->graph(0));

  views.setView(DepthViews::View::Map);
  views.rebuildMap();
  QCPColorMapData* cells = views.colorMap()->data();
  ASSERT_GT(cells->keySize(), 10);
  int blank = 0;
  for (int x = 0; x < cells->keySize(); ++x)
    for (int y = 0; y < cells->valueSize(); ++y) blank += std::isnan(cells->cell(x, y)) ? 1 : 0;
  EXPECT_EQ(blank, 0);  // a complete record fills the whole picture
  const QCPRange range = views.colorMap()->dataRange();
  EXPECT_DOUBLE_EQ(range.lower, -range.upper);               // centred on 0 °C
  QCPColorGradient gradient = views.colorMap()->gradient();  // color() is not const
  const QColor zero = QColor::fromRgb(gradient.color(0, range));
  const QColor cold = QColor::fromRgb(gradient.color(range.lower, range));
  const QColor warm = QColor::fromRgb(gradient.color(range.upper, range));
  EXPECT_GT(std::min({zero.red(), zero.green(), zero.blue()}), 230);  // white at 0 °C
  EXPECT_GT(cold.blue(), cold.red());
  EXPECT_GT(warm.red(), warm.blue());

  // A narrow map keeps its date labels apart.
  views.resize(520, 500);
  QCoreApplication::processEvents();
  views.rebuildMap();
  views.mapPlot()->replot();
  QCPAxis* time = views.mapPlot()->xAxis;
  const QFontMetrics metrics(time->tickLabelFont());
  QVector<double> shown;
  for (const double t : time->tickVector())
    if (time->range().contains(t)) shown << t;
  ASSERT_GE(shown.size(), 2);
  for (qsizetype i = 1; i < shown.size(); ++i)
    EXPECT_GT(time->coordToPixel(shown[i]) - time->coordToPixel(shown[i - 1]),
              metrics.horizontalAdvance(QStringLiteral("00.00.00")));

  QTableWidget* table = views.seasonTable();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(0, 0)->text(), "2021");
  // In the regional settings, as the sensors' positions are ("7,56 м").
  EXPECT_THAT(table->item(1, 1)->text().toStdString(), ::testing::StartsWith("1,8"));
}

TEST(DepthViews, StringWithoutDepthOffersNoDepthView) {
  MeasurementSet set;
  set.reset(1);
  set.TkType[0][0] = 4;
  set.Distance[0][0] = {0, 100};
  set.Temp[0][0].resize(2);
  DepthViews views;
  views.setSource(set, 0, QStringLiteral("D122SN00017"));
  auto* model = qobject_cast<QStandardItemModel*>(viewChoice(views.viewBar())->model());
  EXPECT_TRUE(model->item(0)->isEnabled());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(model->item(i)->isEnabled()) << i;
  EXPECT_EQ(views.currentPlot(), nullptr);

  // A usable logger after a depth view was chosen, then an unusable one: back to the graphs.
  PermafrostSample sample;
  sample.years = 1;
  views.setSource(sample.build(), 0, QStringLiteral("D122SN00017"));
  views.setView(DepthViews::View::Map);
  EXPECT_EQ(views.currentPlot(), views.mapPlot());
  views.setSource(set, 0, QStringLiteral("D122SN00017"));
  EXPECT_EQ(views.view(), DepthViews::View::Graphs);
}

TEST(DepthViews, GraphWindowShowsTheLoggerOfItsGraphAndPrintsTheDepthChart) {
  RecordingPrompt prompt;
  GraphWindow window(prompt);
  GraphLines lines(&window);
  PermafrostSample sample;
  sample.years = 1;
  const MeasurementSet set = sample.build();
  lines.BuildUsbGraphLines(set, true, 12);
  ASSERT_TRUE(lines.ShowUsbGraph(set, QStringLiteral("D122SN00017"), GraphPresentation::ByTime));
  QCustomPlot* printed = nullptr;
  QObject::connect(&window, &GraphWindow::printRequested, [&printed](QCustomPlot* chart) { printed = chart; });
  auto* panel = window.findChild<GraphControlPanel*>();
  ASSERT_NE(panel, nullptr);

  window.depthViews()->setView(DepthViews::View::Trumpet);
  EXPECT_FALSE(panel->isVisible());  // the line panel serves the graphs only
  EXPECT_EQ(window.depthViews()->trumpetPlot()->graph(0)->data()->size(), 12);
  // Its print and picture commands stay within reach, in the view bar.
  auto* print = window.findChild<QToolButton*>("DepthPrintGraph");
  auto* save = window.findChild<QToolButton*>("DepthSaveGraph");
  ASSERT_TRUE(print && save);
  EXPECT_TRUE(print->isVisible() && print->isEnabled());
  EXPECT_TRUE(save->isVisible());
  EXPECT_EQ(print->text(), "Печать…");
  EXPECT_EQ(save->text(), "Сохранить как…");
  print->click();
  EXPECT_EQ(printed, window.depthViews()->trumpetPlot());
  printed = nullptr;
  emit panel->printClicked();
  EXPECT_EQ(printed, window.depthViews()->trumpetPlot());

  window.depthViews()->setView(DepthViews::View::Graphs);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(print->isVisible());
  emit panel->printClicked();
  EXPECT_EQ(printed, window.chart());
  window.close();
}

// Printouts and pictures name the logger with its comment, its strings and the period shown,
// and carry the legend of the visible lines; a depth view names its own subject.
TEST(DepthViews, PictureCaptionsSayWhatTheChartShows) {
  RecordingPrompt prompt;
  GraphWindow window(prompt);
  GraphLines lines(&window);
  PermafrostSample sample;
  sample.years = 1;
  const MeasurementSet set = sample.build();
  RfLoggerArray loggers(1);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  loggers[0].Comment = QStringLiteral("скв. 7");
  lines.BuildRfGraphLines(set, loggers, 0);
  ASSERT_TRUE(lines.ShowRfGraph(set, loggers, 0, GraphPresentation::ByTime));

  const QCPRange x = window.chart()->xAxis->range();
  const QString period = PictureCaption::period(x.lower, x.upper, QLocale());
  ASSERT_FALSE(period.isEmpty());
  const PictureCaption graph = window.pictureCaption(window.chart());
  EXPECT_EQ(graph.title, QStringLiteral("D122SN00017 «скв. 7», ") +
                             PictureCaption::strings(static_cast<int>(set.TkSn[0].size())) + QStringLiteral(", ") +
                             period);
  std::vector<QString> shown;
  for (const GraphLine* line : window.content().lines())
    if (line->visible() && line->count() > 0) shown.push_back(line->title());
  ASSERT_GT(shown.size(), 1u);
  const auto legendSize = [](const PictureCaption& c) { return c.entries.empty() ? c.key.size() : c.entries.size(); };
  EXPECT_EQ(legendSize(graph), shown.size());
  if (graph.entries.empty()) {
    EXPECT_THAT(graph.rangeText.toStdString(), testing::StartsWith(shown.front().toStdString()));
  }
  window.content().lines().front()->setVisible(false);
  EXPECT_EQ(legendSize(window.pictureCaption(window.chart())), shown.size() - 1);

  window.depthViews()->setView(DepthViews::View::Profile);
  const PictureCaption profile = window.pictureCaption(window.depthViews()->currentPlot());
  EXPECT_EQ(profile.title, QStringLiteral("D122SN00017 «скв. 7», ") + window.depthViews()->caption());
  EXPECT_THAT(profile.title.toStdString(), testing::HasSubstr("профиль на"));
  window.close();
}

// The "Индикаторы" view draws the string's yearly figures: the thaw of each season, the mean
// of each season at every depth and the trend line of the deepest sensor.
TEST(DepthViews, IndicatorsDrawTheYearlyFiguresOfTheString) {
  PermafrostSample sample;
  sample.years = 4;
  MeasurementSet set = sample.build();
  // The ground warms by 0.05 °C a year at every depth.
  const double start = set.MeasTime[0][0][0];
  for (auto& sensor : set.Temp[0][0])
    for (size_t m = 0; m < sensor.size(); ++m)
      sensor[m] = static_cast<int16_t>(sensor[m] + std::lround(5 * (set.MeasTime[0][0][m] - start) / 365.25));
  DepthViews views;
  views.resize(1000, 650);
  views.setSource(set, 0, QStringLiteral("D122SN00017"));
  views.show();
  views.setView(DepthViews::View::Indicators);
  IndicatorsView* view = views.indicatorsView();
  ASSERT_EQ(views.currentPlot(), view->plot());
  EXPECT_THAT(views.caption().toStdString(), ::testing::HasSubstr("индикаторы по сезонам (январь – декабрь)"));

  const auto* layer = view->activeLayerGraph()->data().data();
  ASSERT_EQ(layer->size(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(layer->at(k)->key, 2021 + k);
    EXPECT_NEAR(layer->at(k)->value, 1.3 * std::log(12 / (3 - 0.05 * (k + 0.5))), 0.15) << k;
  }
  ASSERT_EQ(view->meanGraphs().size(), 12u);
  EXPECT_EQ(view->meanGraphs()[3]->name(), QStringLiteral("1,50 м"));
  for (const QCPGraph* g : view->meanGraphs()) {
    ASSERT_EQ(g->data()->size(), 4);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(g->data()->at(k)->value, -3 + 0.05 * (k + 0.5), 0.03) << g->name().toStdString();
  }
  // The trend of the deepest sensor runs over the four seasons, rising 0.5 °C a decade.
  const auto* trend = view->trendGraph()->data().data();
  ASSERT_EQ(trend->size(), 2);
  EXPECT_EQ(trend->at(0)->key, 2021);
  EXPECT_EQ(trend->at(1)->key, 2024);
  EXPECT_NEAR((trend->at(1)->value - trend->at(0)->value) / 3 * 10, 0.5, 0.05);
  EXPECT_THAT(view->trendGraph()->name().toStdString(), ::testing::HasSubstr("тренд на 10,00 м: +0,5"));
  EXPECT_TRUE(view->plot()->legend->hasItemWithPlottable(view->trendGraph()));

  // From July: the half-seasons at the ends have no thaw and no means, and break the lines.
  view->seasonChoice()->setCurrentIndex(1);
  EXPECT_THAT(views.caption().toStdString(), ::testing::HasSubstr("июль – июнь"));
  ASSERT_EQ(view->activeLayerGraph()->data()->size(), 5);
  EXPECT_EQ(view->activeLayerGraph()->data()->at(0)->key, 2020);
  for (const int edge : {0, 4}) {
    EXPECT_TRUE(std::isnan(view->activeLayerGraph()->data()->at(edge)->value)) << edge;
    EXPECT_TRUE(std::isnan(view->meanGraphs().back()->data()->at(edge)->value)) << edge;
  }
  EXPECT_FALSE(std::isnan(view->meanGraphs().back()->data()->at(1)->value));
  EXPECT_EQ(view->trendGraph()->data()->size(), 2);
  EXPECT_EQ(view->trendGraph()->data()->at(0)->key, 2021);

  // Another logger without depth views leaves nothing of the old figures behind.
  MeasurementSet other;
  other.reset(1);
  other.TkType[0][0] = 4;
  views.setSource(other, 0, QStringLiteral("D122SN00018"));
  EXPECT_TRUE(view->meanGraphs().empty());
  EXPECT_TRUE(view->activeLayerGraph()->data()->isEmpty());
}

// The profile's legend stands where it covers none of the profile's points, the deepest too.
TEST(DepthViews, ProfileLegendCoversNoPoint) {
  PermafrostSample sample;
  sample.years = 1;
  const MeasurementSet set = sample.build();
  DepthViews views;
  views.resize(900, 500);
  views.setSource(set, 0, QStringLiteral("D122SN00017"));
  views.show();
  views.setView(DepthViews::View::Profile);
  QCustomPlot* profile = views.profilePlot();
  // The deepest point at the warm end of the axis: where the legend stood by default.
  QCPGraph* live = profile->graph(0);
  ASSERT_GT(live->data()->size(), 3);
  QVector<double> depths, values;
  for (auto it = live->data()->constBegin(); it != live->data()->constEnd(); ++it) {
    depths << it->key;
    values << it->value;
  }
  const QCPRange warm = profile->xAxis->range();
  values.back() = warm.upper - warm.size() / 50;
  live->setData(depths, values);
  for (int pass = 0; pass < 2; ++pass) profile->replot();  // the second lays out with the first's axis rect
  const QRectF legend = profile->legend->outerRect();
  ASSERT_FALSE(legend.isEmpty());
  int points = 0;
  for (int i = 0; i < profile->graphCount(); ++i) {
    const QCPGraph* g = profile->graph(i);
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
      if (std::isnan(it->value)) continue;
      ++points;
      const QPointF p = g->coordsToPixels(it->key, it->value);
      EXPECT_FALSE(legend.contains(p)) << "depth " << it->key;
    }
  }
  EXPECT_GT(points, 3);
}

}  // namespace
