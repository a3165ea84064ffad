// tundrabase-cli plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH]
//                     [--view profile|trumpet|map] [--at DATE] [--from DATE --to DATE]
// Draws a logger's graph as the graph window shows it after "Показать всё", or one of its
// depth views, through the same lines and chart code, on the offscreen platform.
// Built into the drawing module, which tundrabase-cli loads for this command alone, so that
// the other commands start without the widget and chart libraries.
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSize>
#include <qcustomplot.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>

#include "base/DateTimeValue.h"
#include "base/RegionalSettings.h"
#include "cli/CliDataFile.h"
#include "graph/ChartPicture.h"
#include "graph/DepthViews.h"
#include "graph/GraphLines.h"
#include "graph/OffscreenGraph.h"

namespace {

const char* const kUsage =
    "Использование: tundrabase-cli plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH]\n"
    "       [--view profile|trumpet|map [--string K]] [--at DATE] [--from DATE --to DATE]\n"
    "       --view: профиль по глубине (на время --at, иначе последний замер), огибающие\n"
    "               мин./сред./макс. периода (иначе последних 12 месяцев), глубина × время\n"
    "       --string: термокоса K логгера, с 1 (иначе первая, для которой есть виды по глубине)\n"
    "       DATE: ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс, местное время\n";

struct PlotOptions {
  QString input;
  QString output;
  int logger = 0;
  GraphPresentation presentation = GraphPresentation::ByTime;
  bool bySensorAsked = false;
  DepthViews::View view = DepthViews::View::Graphs;
  int string = 0;  ///< 1-based; 0: the first string with depth views
  std::optional<QDateTime> at;
  QSize size{800, 600};
  std::optional<QDateTime> from;
  std::optional<QDateTime> to;
};

/// One option: its name, whether a value follows it, and what it sets; false for a bad
/// value. A new option or view is one more row.
struct OptionSpec {
  const char* name;
  bool takesValue;
  std::function<bool(PlotOptions&, const QString&)> apply;
};

constexpr int kLargestSide = 10000;  // pixels

const OptionSpec kOptions[] = {
    {"--logger", true,
     [](PlotOptions& o, const QString& v) {
       const std::optional<int> n = CliParseInt(v, 0, INT_MAX);
       o.logger = n.value_or(0);
       return n.has_value();
     }},
    {"--by-sensor", false,
     [](PlotOptions& o, const QString&) {
       o.presentation = GraphPresentation::BySensor;
       o.bySensorAsked = true;
       return true;
     }},
    {"--view", true,
     [](PlotOptions& o, const QString& v) {
       const std::pair<const char*, DepthViews::View> names[] = {{"profile", DepthViews::View::Profile},
                                                                 {"trumpet", DepthViews::View::Trumpet},
                                                                 {"map", DepthViews::View::Map}};
       for (const auto& [name, view] : names)
         if (v == QLatin1String(name)) o.view = view;
       return o.view != DepthViews::View::Graphs;
     }},
    {"--string", true,
     [](PlotOptions& o, const QString& v) {
       const std::optional<int> n = CliParseInt(v, 1, INT_MAX);
       o.string = n.value_or(1);
       return n.has_value();
     }},
    {"--at", true,
     [](PlotOptions& o, const QString& v) {
       o.at = CliParseDate(v, false);
       return o.at.has_value();
     }},
    {"--size", true,
     [](PlotOptions& o, const QString& v) {
       static const QRegularExpression form(
           QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,5})[xX]([0-9]{1,5})")));
       const auto m = form.match(v);
       if (!m.hasMatch()) return false;
       o.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
       return o.size.width() >= 50 && o.size.height() >= 50 && o.size.width() <= kLargestSide &&
              o.size.height() <= kLargestSide;
     }},
    {"--from", true,
     [](PlotOptions& o, const QString& v) {
       o.from = CliParseDate(v, false);
       return o.from.has_value();
     }},
    {"--to", true,
     [](PlotOptions& o, const QString& v) {
       o.to = CliParseDate(v, true);
       return o.to.has_value();
     }},
};

/// Fills options from the arguments; an empty result means they are good.
QString parse(const QStringList& args, PlotOptions& o) {
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (!args[i].startsWith(QStringLiteral("--"))) {
      files << args[i];
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& candidate : kOptions)
      if (args[i] == QLatin1String(candidate.name)) spec = &candidate;
    if (!spec) return QStringLiteral("неизвестный параметр %1").arg(args[i]);
    QString value;
    if (spec->takesValue) {
      if (i + 1 >= args.size()) return QStringLiteral("нет значения у параметра %1").arg(args[i]);
      value = args[++i];
    }
    if (!spec->apply(o, value)) return QStringLiteral("неверное значение параметра %1: %2").arg(args[i - 1], value);
  }
  if (files.size() != 2) return QStringLiteral("нужны два файла: файл данных и рисунок");
  if (o.from.has_value() != o.to.has_value()) return QStringLiteral("--from и --to задаются вместе");
  if (o.from && *o.from > *o.to) return QStringLiteral("начало периода позже его конца");
  if (o.at && o.view != DepthViews::View::Profile) return QStringLiteral("--at задаётся только с --view profile");
  if (o.string > 0 && o.view == DepthViews::View::Graphs) return QStringLiteral("--string задаётся только с --view");
  if (o.bySensorAsked && o.view != DepthViews::View::Graphs)
    return QStringLiteral("--by-sensor не сочетается с --view");
  o.input = files[0];
  o.output = files[1];
  return {};
}

int usage(const QString& problem) {
  CliError(QStringLiteral("tundrabase-cli plot: ") + problem);
  std::fprintf(stderr, "%s", kUsage);
  return 2;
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
  views.setView(o.view);
  if (o.view == DepthViews::View::Profile && o.at) views.showProfileNearest(DateTimeValue::fromQDateTime(*o.at));
  if (o.view == DepthViews::View::Trumpet && o.from) views.setTrumpetPeriod(o.from->date(), o.to->date());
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
  if (o.view == DepthViews::View::Map) views.rebuildMap();
  const QString error = ChartPicture::save(chart, o.output, o.size, Qt::white);
  if (!error.isEmpty()) {
    CliError(error);
    return 1;
  }
  std::printf("%s: %s\n", o.output.toUtf8().constData(), views.caption().toUtf8().constData());
  return 0;
}

int runPlot(const QStringList& args) {
  PlotOptions o;
  const QString problem = parse(args, o);
  if (!problem.isEmpty()) return usage(problem);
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
  if (o.view != DepthViews::View::Graphs) {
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
