// tundrabase-cli plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH]
//                     [--from DATE --to DATE]
// Draws a logger's graph as the graph window shows it after "Показать всё", through the same
// lines and chart code, on the offscreen platform.
#include <QLocale>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "base/DateTimeValue.h"
#include "base/RegionalSettings.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "data/DataFileLoader.h"
#include "graph/ChartPicture.h"
#include "graph/GraphLines.h"
#include "graph/OffscreenGraph.h"

namespace {

const char* const kUsage =
    "Использование: tundrabase-cli plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH]\n"
    "       [--from DATE --to DATE]\n"
    "       DATE: ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс, местное время\n";

struct PlotOptions {
  QString input;
  QString output;
  int logger = 0;
  GraphPresentation presentation = GraphPresentation::ByTime;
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
       bool ok = false;
       o.logger = v.toInt(&ok);
       return ok && o.logger >= 0;
     }},
    {"--by-sensor", false,
     [](PlotOptions& o, const QString&) {
       o.presentation = GraphPresentation::BySensor;
       return true;
     }},
    {"--size", true,
     [](PlotOptions& o, const QString& v) {
       static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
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
void keepPeriod(TMeasurementSet& set, int logger, double from, double to) {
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

bool hasMeasurements(const TMeasurementSet& set, int logger) {
  for (int k = 0; k < set.tkCount(logger); ++k)
    if (set.measurementCount(logger, k) > 0) return true;
  return false;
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
  if (!CliReadDataFile(o.input, content)) return 1;
  if (!content.endReached) {
    CliError(DataFileLoader::CriticalErrorText(o.input).section(QStringLiteral("\r\n"), 0, 0));
    return 1;
  }
  if (content.damagedCount > 0) CliError(QStringLiteral("warning: %1 damaged lines skipped").arg(content.damagedCount));
  if (!content.signatureOk) CliError(QStringLiteral("warning: the file's signature is broken"));

  TMeasurementSet set = content.set();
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

const CliCommand kPlot(
    "plot", "plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH] [--from DATE --to DATE]", runPlot,
    "нарисовать график логгера N (по времени или по № датчика) в рисунок PNG, SVG или PDF",
    CliCommand::Application::Offscreen);

}  // namespace
