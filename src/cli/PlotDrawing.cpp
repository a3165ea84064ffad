// tundrabase-cli plot: draws a logger's graph as the graph window shows it after "Показать всё", or one of its
// depth views, through the same lines and chart code, on the offscreen platform.
// Built into the drawing module, which tundrabase-cli loads for this command alone, so that
// the other commands start without the widget and chart libraries.
#include <QApplication>
#include <QLocale>
#include <QSize>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/DateTimeValue.h"
#include "base/RegionalSettings.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/PlotCommand.h"
#include "graph/ChartPicture.h"
#include "graph/DepthViews.h"
#include "graph/GraphLines.h"
#include "graph/OffscreenGraph.h"

namespace {

DepthViews::View depthView(PlotOptions::View view) {
  switch (view) {
    case PlotOptions::View::Profile:
      return DepthViews::View::Profile;
    case PlotOptions::View::Trumpet:
      return DepthViews::View::Trumpet;
    case PlotOptions::View::Map:
      return DepthViews::View::Map;
    case PlotOptions::View::Graphs:
      break;
  }
  return DepthViews::View::Graphs;
}

/// Keeps only the measurements of logger within [from, to] (days), string by string.
void keepPeriod(MeasurementSet& set, int logger, double from, double to) {
  for (int k = 0; k < set.tkCount(logger); ++k) {
    auto& times = set.MeasTime[logger][k];
    auto& battery = set.BatteryVoltage[logger][k];
    auto& series = set.Temp[logger][k];
    size_t kept = 0;
    for (size_t m = 0; m < times.size(); ++m) {
      if (times[m] < from || times[m] > to) continue;
      times[kept] = times[m];
      battery[kept] = battery[m];
      for (auto& values : series) values[kept] = values[m];
      ++kept;
    }
    times.resize(kept);
    battery.resize(kept);
    for (auto& values : series) values.resize(kept);
  }
}

bool hasMeasurements(const MeasurementSet& set, int logger) {
  for (int k = 0; k < set.tkCount(logger); ++k)
    if (set.measurementCount(logger, k) > 0) return true;
  return false;
}

/// Draws the depth view o.view of the logger's string o.string, or of its first string with
/// depth views.
int drawDepthView(const PlotOptions& o, const MeasurementSet& set, const QString& loggerId) {
  DepthViews views;
  views.setSource(set, o.logger, loggerId);
  if (o.string > 0 && !views.chooseStringNumber(o.string - 1)) {
    CliError(QStringLiteral("У термокосы %1 логгера нет видов по глубине").arg(o.string));
    return 1;
  }
  views.setView(depthView(o.view));
  if (o.view == PlotOptions::View::Profile && o.at) views.showProfileNearest(DateTimeValue::fromQDateTime(*o.at));
  if (o.view == PlotOptions::View::Trumpet && o.from) views.setTrumpetPeriod(o.from->date(), o.to->date());
  QCustomPlot* chart = views.currentPlot();
  if (!chart) {
    const QString why = views.problem();
    CliError(why.isEmpty() ? QStringLiteral("Нет замеров для графика") : why);
    return 1;
  }
  // The map builds its picture at the chart's own size: lay the chart out at the picture's.
  chart->resize(o.size);
  chart->setViewport(QRect(QPoint(0, 0), o.size));
  chart->replot();
  if (o.view == PlotOptions::View::Map) views.rebuildMap();
  const QString error = ChartPicture::save(chart, o.output, o.size, Qt::white);
  if (!error.isEmpty()) {
    CliError(error);
    return 1;
  }
  std::printf("%s: %s\n", o.output.toUtf8().constData(), views.caption().toUtf8().constData());
  return 0;
}

int runPlot(const QStringList& args) {
  const CliParsed<PlotOptions> parsed = parsePlotArguments(args);
  if (!parsed.options) return CliUsageError(QStringLiteral("tundrabase-cli plot: ") + parsed.problem, kPlotUsage);
  const PlotOptions& o = *parsed.options;
  if (!ChartPicture::formatOf(o.output)) {
    CliError(ChartPicture::unknownFormatText(o.output));
    return 1;
  }

  DataFileContent content;
  if (!CliReadMeasurements(o.input, content)) return 1;

  MeasurementSet set = content.set();
  const int loggers = content.usbFile ? std::min(1, set.loggerCount()) : static_cast<int>(content.radioLoggers.size());
  if (o.logger >= loggers) {
    CliError(QStringLiteral("В файле нет логгера %1 (логгеров: %2)").arg(o.logger).arg(loggers));
    return 1;
  }
  if (o.from) keepPeriod(set, o.logger, DateTimeValue::fromQDateTime(*o.from), DateTimeValue::fromQDateTime(*o.to));
  const QString noData = QStringLiteral("Нет замеров для графика");
  if (!set.hasData(o.logger) || !hasMeasurements(set, o.logger)) {
    CliError(noData);
    return 1;
  }

  // Axis labels in the regional formats the window uses.
  QLocale::setDefault(RegionalSettings::programLocale(QLocale::system()));
  if (o.view != PlotOptions::View::Graphs) {
    const QString id = content.usbFile ? content.usbHeader.loggerId : content.radioLoggers[o.logger].LoggerId;
    return drawDepthView(o, set, id);
  }
  OffscreenGraph graph;
  GraphLines lines(&graph);
  bool shown = false;
  if (content.usbFile) {
    lines.BuildUsbGraphLines(set, true, set.sensorCount(0, 0));
    shown = lines.ShowUsbGraph(set, content.usbHeader.loggerId, o.presentation);
  } else {
    lines.BuildRfGraphLines(set, content.radioLoggers, o.logger);
    shown = lines.ShowRfGraph(set, content.radioLoggers, o.logger, o.presentation);
  }
  if (!shown) {
    CliError(noData);  // every value of the period is missing
    return 1;
  }
  const QString error = ChartPicture::save(graph.chart(o.size), o.output, o.size, Qt::white);
  if (!error.isEmpty()) {
    CliError(error);
    return 1;
  }
  std::printf("%s: %d\n", o.output.toUtf8().constData(), graph.drawnLines());
  return 0;
}

}  // namespace

// On the offscreen platform a widget application needs no display, so plot runs on a field
// station's server as well; it never opens a window.
extern "C" Q_DECL_EXPORT int tundraCliPlot(const QStringList* args) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static char name[] = "tundrabase-cli";
  static char* argv[] = {name, nullptr};
  static int argc = 1;
  QApplication app(argc, argv);
  return runPlot(*args);
}
