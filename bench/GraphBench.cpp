// Graph speed: building the lines of a large radio set, one replot of the graph window
// (offscreen, software rendering) with markers off and on against a bare chart holding the
// same points, and showing the time and the sensor graph.
#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <qcustomplot.h>

#include <cmath>

#include <benchmark/benchmark.h>

#include "base/UserPrompt.h"
#include "graph/GraphWindow.h"

namespace {

class SilentPrompt : public UserPrompt {
 public:
  bool show(Kind, const QString&, const QString&) override { return true; }
};

struct BigSet {
  MeasurementSet set;
  RfLoggerArray loggers;
};

// One logger, `sensors` sensors, `measurements` records ten minutes apart; every 97th value
// is missing.
BigSet makeSet(int sensors, int measurements) {
  BigSet b;
  b.set.reset(1);
  b.set.clearFirstString(0);
  b.set.TkSn[0].clear();
  b.set.TkType[0].clear();
  b.set.Distance[0].clear();
  b.set.MeasTime[0].clear();
  b.set.BatteryVoltage[0].clear();
  b.set.Temp[0].clear();
  std::vector<int16_t> distances(static_cast<size_t>(sensors));
  for (size_t s = 0; s < distances.size(); ++s) distances[s] = static_cast<int16_t>(100 * (s + 1));
  b.set.addString(0, 1, 0, distances);
  std::vector<int16_t> values(static_cast<size_t>(sensors));
  for (int m = 0; m < measurements; ++m) {
    for (int s = 0; s < sensors; ++s)
      values[static_cast<size_t>(s)] =
          (m * sensors + s) % 97 == 0 ? NoTempValue : static_cast<int16_t>(1000 * std::sin(m / 500.0 + s) - 10 * s);
    b.set.appendMeasurement(0, 0, 46000.0 + m / 144.0, 360, values.data());
  }
  RfLogger logger;
  logger.LoggerId = QStringLiteral("D122SN00017");
  logger.SensorCount = sensors;
  b.loggers.push_back(logger);
  return b;
}

void BM_BuildRfGraphLines(benchmark::State& state) {
  const BigSet b = makeSet(64, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    GraphLines lines;
    lines.BuildRfGraphLines(b.set, b.loggers, 0);
    benchmark::DoNotOptimize(lines.RfTimeLines[0][0]->count());
  }
  state.counters["points"] = 64.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_BuildRfGraphLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FillRfGraphLines(benchmark::State& state) {
  const BigSet b = makeSet(64, static_cast<int>(state.range(0)));
  GraphLines lines;
  lines.BuildRfGraphLines(b.set, b.loggers, 0);
  for (auto _ : state) {
    lines.FillRfGraphLines(b.set, 0);
    benchmark::DoNotOptimize(lines.RfTimeLines[0][0]->count());
  }
}
BENCHMARK(BM_FillRfGraphLines)->Arg(100000)->Unit(benchmark::kMillisecond);

// The window's time graph, 64 lines x range(0) points, shown with every point in view;
// range(1) = markers on.
struct ShownTimeGraph {
  BigSet b;
  SilentPrompt prompt;
  GraphWindow window{prompt};
  GraphLines lines{&window};

  ShownTimeGraph(int measurements, bool markers) : b(makeSet(64, measurements)) {
    lines.BuildRfGraphLines(b.set, b.loggers, 0);
    lines.ShowRfGraph(b.set, b.loggers, 0, GraphPresentation::ByTime);
    window.findChild<QCheckBox*>(QStringLiteral("CBAutoZoom"))->setChecked(false);
    window.findChild<QCheckBox*>(QStringLiteral("cbAutoDrag"))->setChecked(false);
    window.findChild<QCheckBox*>(QStringLiteral("CheckBoxPoints"))->setChecked(markers);
    window.resize(1000, 700);
    QCoreApplication::processEvents();
    window.ViewAll();
    QCoreApplication::processEvents();
  }
};

void BM_ReplotTimeGraph(benchmark::State& state) {
  ShownTimeGraph g(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) g.window.chart()->replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_ReplotTimeGraph)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// The floor: a bare chart of the same size holding the same points over the same ranges,
// drawn with the settings the window uses (no antialiasing, adaptive sampling, pen width
// 1); range(1) = the chart's own circle markers of size 2.
void BM_ReplotBarePlot(benchmark::State& state) {
  ShownTimeGraph g(static_cast<int>(state.range(0)), false);
  QCustomPlot bare;
  bare.setNotAntialiasedElements(QCP::aeAll);
  bare.setPlottingHint(QCP::phFastPolylines, true);
  bare.setAutoAddPlottableToLegend(false);
  const auto& lines = g.lines.RfTimeLines[0];
  for (size_t j = 0; j < lines.size(); ++j) {
    QCPGraph* graph = bare.addGraph();
    graph->setAdaptiveSampling(true);
    graph->setAntialiased(false);
    graph->setPen(QPen(QColor::fromHsv(static_cast<int>(j * 37 % 360), 255, 200), 1));
    if (state.range(1) != 0) graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 2));
    graph->data()->set(*g.window.graphOf(static_cast<int>(j))->data());
  }
  bare.xAxis->setRange(g.window.chart()->xAxis->range());
  bare.yAxis->setRange(g.window.chart()->yAxis->range());
  bare.resize(g.window.chart()->size());
  bare.show();
  QCoreApplication::processEvents();
  for (auto _ : state) bare.replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_ReplotBarePlot)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// Showing the time graph: attaching 64 lines, handing their points to the chart, fitting.
void BM_ShowTimeGraph(benchmark::State& state) {
  const BigSet b = makeSet(64, 100000);
  SilentPrompt prompt;
  GraphWindow window(prompt);
  GraphLines lines(&window);
  lines.BuildRfGraphLines(b.set, b.loggers, 0);
  for (auto _ : state) {
    lines.ShowRfGraph(b.set, b.loggers, 0, GraphPresentation::ByTime);
    window.chart()->replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_ShowTimeGraph)->Unit(benchmark::kMillisecond);

// Showing the sensor graph of range(0) measurements (64 sensors): one line per
// measurement, attached, fitted and drawn once.
void BM_ShowSensorGraph(benchmark::State& state) {
  const BigSet b = makeSet(64, static_cast<int>(state.range(0)));
  SilentPrompt prompt;
  GraphWindow window(prompt);
  window.resize(1000, 700);
  GraphLines lines(&window);
  lines.BuildRfGraphLines(b.set, b.loggers, 0);
  for (auto _ : state) {
    lines.ShowRfGraph(b.set, b.loggers, 0, GraphPresentation::BySensor);
    window.chart()->replot(QCustomPlot::rpImmediateRefresh);
    state.PauseTiming();
    lines.DetachRfGraphLines();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowSensorGraph)->Arg(5000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
