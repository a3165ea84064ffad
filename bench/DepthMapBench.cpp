// Depth views on a long record: 100 000 measurements of a 64-sensor string (hourly, over
// eleven years). The depth × time map is built at the chart's pixel size and drawn
// offscreen; a profile at a new time is one slider step and a replot.
#include <QApplication>
#include <QLocale>
#include <QSlider>
#include <qcustomplot.h>

#include <cmath>
#include <numbers>

#include <benchmark/benchmark.h>

#include "graph/DepthString.h"
#include "graph/DepthTimeGrid.h"
#include "graph/DepthViews.h"

namespace {

constexpr int kSensors = 64;
constexpr int kMeasurements = 100000;

// A seasonal wave that damps and lags with depth; every 97th value is missing.
const MeasurementSet& bigString() {
  static const MeasurementSet set = [] {
    MeasurementSet s;
    s.reset(1);
    s.TkType[0][0] = 1;
    for (int i = 0; i < kSensors; ++i) s.Distance[0][0].push_back(static_cast<int16_t>(i * 25));
    s.Temp[0][0].resize(kSensors);
    std::vector<int16_t> values(kSensors);
    for (int m = 0; m < kMeasurements; ++m) {
      const double days = m / 24.0;
      for (int i = 0; i < kSensors; ++i) {
        const double z = i * 0.25;
        const double t = -3 + 12 * std::exp(-z / 1.3) * std::sin(2 * std::numbers::pi * days / 365.25 - z / 1.3);
        values[static_cast<size_t>(i)] =
            (m * kSensors + i) % 97 == 0 ? NoTempValue : static_cast<int16_t>(std::lround(t * 100));
      }
      s.appendMeasurement(0, 0, 44000 + days, 360, values.data());
    }
    return s;
  }();
  return set;
}

// The grid alone, at a typical chart size.
void BM_DepthTimeGrid(benchmark::State& state) {
  const DepthString s(bigString(), 0, 0);
  for (auto _ : state) {
    const DepthTimeGrid g = DepthTimeGrid::build(s, s.time(0), s.time(s.measurementCount() - 1), s.depth(0),
                                                 s.depth(kSensors - 1), 1000, 450);
    benchmark::DoNotOptimize(g.isotherm());
  }
}
BENCHMARK(BM_DepthTimeGrid)->Unit(benchmark::kMillisecond);

// What the user waits for: the views take the logger, build the map and draw it.
void BM_DepthMapShown(benchmark::State& state) {
  DepthViews views;
  views.resize(1280, 600);
  views.setSource(bigString(), 0, QStringLiteral("D122SN00017"));
  views.setView(DepthViews::View::Map);
  views.show();
  for (auto _ : state) {
    views.setSource(bigString(), 0, QStringLiteral("D122SN00017"));
    views.rebuildMap();
    views.mapPlot()->replot(QCustomPlot::rpImmediateRefresh);
  }
  state.counters["cells"] = views.colorMap()->data()->keySize() * views.colorMap()->data()->valueSize();
}
BENCHMARK(BM_DepthMapShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// A profile at a new time: one slider step and the replot it causes.
void BM_ProfileStep(benchmark::State& state) {
  DepthViews views;
  views.resize(1280, 600);
  views.setSource(bigString(), 0, QStringLiteral("D122SN00017"));
  views.setView(DepthViews::View::Profile);
  views.show();
  int k = 0;
  for (auto _ : state) {
    views.profileSlider()->setValue(k);
    k = (k + 997) % kMeasurements;
    views.profilePlot()->replot(QCustomPlot::rpImmediateRefresh);
  }
}
BENCHMARK(BM_ProfileStep)->Unit(benchmark::kMillisecond);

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
