/*
 * Implements the summary command, which prints a depth summary for each temperature string in a
 * data file. parseSummaryArguments takes one file name, an optional --json flag and optional
 * --from/--to dates, and turns the dates into day counts. runSummary reads the file and walks
 * every logger and each of its strings. For each string it builds a DepthSummary over the
 * requested period and gathers the output as either JSON or text. summaryCommand registers the
 * command once as a function-local static, and its runner parses the arguments before running.
 */
#include "cli/SummaryCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliDate.h"
#include "graph/DepthString.h"
#include "graph/DepthSummary.h"

CliParsed<SummaryOptions> parseSummaryArguments(const QStringList& args) {
  SummaryOptions o;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("--json")) {
      o.json = true;
    } else if (a == QStringLiteral("--from") || a == QStringLiteral("--to")) {
      // A flag given as the last argument has no value after it, so parsing stops here rather than
      // reading past the list.
      if (i + 1 >= args.size()) return CliProblem{QStringLiteral("нет значения у параметра ") + a};
      const bool end = a == QStringLiteral("--to");
      // --from is rounded to the start of its day and --to to the end of its day. A single date
      // given as both bounds therefore covers that whole day.
      const auto day = CliDate::parseDays(args[++i], end ? CliDate::Bound::DayEnd : CliDate::Bound::DayStart);
      if (!day)
        return CliProblem{
            QStringLiteral("неверная дата: %1 (нужно %2)").arg(args[i], QString::fromUtf8(CliDate::kForms))};
      (end ? o.to : o.from) = day;
    } else if (a.startsWith(QStringLiteral("--"))) {
      return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    } else if (!o.fileName.isEmpty()) {
      return CliProblem{QStringLiteral("лишний параметр ") + a};
    } else {
      o.fileName = a;
    }
  }
  if (o.fileName.isEmpty()) return CliProblem{QStringLiteral("не задан файл данных")};
  // Equal bounds are allowed. The check only applies when both bounds are given; either one alone
  // leaves the other side open.
  if (o.from && o.to && *o.from > *o.to) return CliProblem{QStringLiteral("начало периода позже его конца")};
  return o;
}

int runSummary(const SummaryOptions& o) {
  const QString& fileName = o.fileName;
  const bool json = o.json;
  const std::optional<double> from = o.from, to = o.to;
  DataFileContent content;
  if (!CliReadMeasurements(fileName, content)) return 1;

  const MeasurementSet& set = content.set();
  QJsonArray strings;
  QString text;
  int shown = 0;
  for (int logger = 0; logger < set.loggerCount(); ++logger) {
    // A USB file has one header, so every logger in it gets the header's ID. Radio files look up
    // each logger's own entry by its index.
    const QString id = content.usbFile ? content.usbHeader.loggerId : content.radioLoggers[logger].LoggerId;
    for (int tk = 0; tk < set.tkCount(logger); ++tk) {
      const DepthString string(set, logger, tk);
      const DepthSummary summary = DepthSummary::of(string, id, from, to);
      // In JSON mode a string whose summary has a problem goes to stderr and is left out of the
      // array. In text mode it is still printed, but it does not count as shown.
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
  // The output is written even when nothing was shown. The exit code is decided afterwards.
  if (json)
    std::fputs(QJsonDocument(QJsonObject{{"strings", strings}}).toJson(QJsonDocument::Indented).constData(), stdout);
  else
    std::fputs(text.toUtf8().constData(), stdout);
  // A file where every string failed, or that has no strings at all, ends with status 1 after its
  // output.
  if (shown == 0) {
    CliError(QStringLiteral("в файле нет термокосы, для которой строится профиль по глубине"));
    return 1;
  }
  return 0;
}

const CliCommand& summaryCommand() {
  // Built on the first call only. The runner calls summaryCommand() again only to reach the help
  // text for usage errors.
  static const CliCommand command(
      "summary", "summary FILE.tmd [--from DATE --to DATE] [--json]", {},
      [](const QStringList& args) {
        const CliParsed<SummaryOptions> parsed = parseSummaryArguments(args);
        return parsed.options ? runSummary(*parsed.options) : CliUsageError(parsed.problem, summaryCommand().help);
      },
      "сводка по глубинам: мин./сред./макс. температура, мощность сезонно-талого слоя по "
      "сезонам, глубина нулевых годовых амплитуд");
  return command;
}
