#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliDates.h"
#include "graph/DepthString.h"
#include "graph/DepthSummary.h"

namespace {

int usage() {
  std::fprintf(stderr, "Использование: tundrabase-cli summary FILE.tmd [--from DATE --to DATE] [--json]\n");
  return 2;
}

int runSummary(const QStringList& args) {
  QString fileName;
  bool json = false;
  std::optional<double> from, to;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("--json")) {
      json = true;
    } else if (a == QStringLiteral("--from") || a == QStringLiteral("--to")) {
      if (i + 1 >= args.size()) return usage();
      const bool end = a == QStringLiteral("--to");
      const auto day = CliParseDay(args[++i], end);
      if (!day) {
        CliError(QStringLiteral("неверная дата: %1 (нужно ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс)").arg(args[i]));
        return 2;
      }
      (end ? to : from) = day;
    } else if (a.startsWith(QStringLiteral("--")) || !fileName.isEmpty()) {
      return usage();
    } else {
      fileName = a;
    }
  }
  if (fileName.isEmpty()) return usage();
  if (from && to && *from > *to) {
    CliError(QStringLiteral("начало периода позже его конца"));
    return 2;
  }
  DataFileContent content;
  if (!CliReadMeasurements(fileName, content)) return 1;

  const MeasurementSet& set = content.set();
  QJsonArray strings;
  QString text;
  int shown = 0;
  for (int logger = 0; logger < set.loggerCount(); ++logger) {
    const QString id = content.usbFile ? content.usbHeader.loggerId : content.radioLoggers[logger].LoggerId;
    for (int tk = 0; tk < set.tkCount(logger); ++tk) {
      const DepthString string(set, logger, tk);
      const DepthSummary summary = DepthSummary::of(string, id, from, to);
      if (json) {
        if (summary.problem.isEmpty()) {
          strings.append(summary.toJson());
          ++shown;
        } else {
          CliError(QStringLiteral("логгер %1, термокоса %2: %3").arg(id).arg(tk + 1).arg(summary.problem));
        }
      } else {
        text += summary.toText();
        if (summary.problem.isEmpty()) ++shown;
      }
    }
  }
  if (json)
    std::fputs(QJsonDocument(QJsonObject{{"strings", strings}}).toJson(QJsonDocument::Indented).constData(), stdout);
  else
    std::fputs(text.toUtf8().constData(), stdout);
  if (shown == 0) {
    CliError(QStringLiteral("в файле нет термокосы, для которой строится профиль по глубине"));
    return 1;
  }
  return 0;
}

const CliCommand kSummary("summary", "summary FILE.tmd [--from DATE --to DATE] [--json]", runSummary,
                          "сводка по глубинам: мин./сред./макс. температура, мощность сезонно-талого слоя по "
                          "сезонам, глубина нулевых годовых амплитуд");

}  // namespace
