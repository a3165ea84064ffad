/*
 * Turns the plot command's arguments into PlotOptions and registers the command. Each option is a
 * row of kOptions whose lambda sets one field and returns false for a bad value. Arguments that do
 * not start with "--" are collected as files. Once the loop ends, the rules that link several
 * options are checked. plotCommand's runner does not parse the arguments itself; it hands them to
 * the drawing module's tundraCliPlot, whose runPlot calls parsePlotArguments.
 */
#include "cli/PlotCommand.h"

#include <climits>
#include <functional>
#include <utility>

#include "cli/CliCommand.h"
#include "cli/CliDate.h"
#include "cli/CliNumber.h"
#include "cli/CliPictureSize.h"
#include "cli/DrawingModule.h"

namespace {

/// One option: its name, whether a value follows it, and what it sets; false for a bad
/// value. A new option or view is one more row.
struct OptionSpec {
  const char* name;
  bool takesValue;
  std::function<bool(PlotOptions&, const QString&)> apply;
};

// An option is matched by the exact text of its name. When a value is bad, the lambda still stores
// a fallback, but parsing then stops with a problem, so that fallback is never used.
const OptionSpec kOptions[] = {
    {"--logger", true,
     [](PlotOptions& o, const QString& v) {
       // A bad logger number leaves logger at 0 and reports failure.
       const std::optional<int> n = CliNumber::parseLogger(v);
       o.logger = n.value_or(0);
       return n.has_value();
     }},
    {"--by-sensor", false,
     [](PlotOptions& o, const QString&) {
       o.presentation = GraphPresentation::BySensor;
       // The request is recorded apart from presentation so that a later rule can reject
       // --by-sensor together with --view.
       o.bySensorAsked = true;
       return true;
     }},
    {"--view", true,
     [](PlotOptions& o, const QString& v) {
       // A name not in this list leaves view unchanged.
       const std::pair<const char*, PlotOptions::View> names[] = {{"profile", PlotOptions::View::Profile},
                                                                  {"trumpet", PlotOptions::View::Trumpet},
                                                                  {"map", PlotOptions::View::Map}};
       for (const auto& [name, view] : names)
         if (v == QLatin1String(name)) o.view = view;
       // Success is judged by view no longer being Graphs, the default. An unknown name given as
       // the first --view therefore fails.
       return o.view != PlotOptions::View::Graphs;
     }},
    {"--string", true,
     [](PlotOptions& o, const QString& v) {
       // The lower bound is 1 because string 0 means the option was not given, which the --string
       // rule after the loop relies on.
       const std::optional<int> n = CliNumber::parse(v, 1, INT_MAX);
       o.string = n.value_or(1);
       return n.has_value();
     }},
    {"--at", true,
     [](PlotOptions& o, const QString& v) {
       // A bare date means the start of that day.
       o.at = CliDate::parse(v, CliDate::Bound::DayStart);
       return o.at.has_value();
     }},
    {"--size", true,
     [](PlotOptions& o, const QString& v) {
       const std::optional<QSize> size = CliPictureSize::parse(v);
       // A bad size keeps the 800×600 default; parsing fails anyway.
       o.size = size.value_or(o.size);
       return size.has_value();
     }},
    {"--from", true,
     [](PlotOptions& o, const QString& v) {
       o.from = CliDate::parse(v, CliDate::Bound::DayStart);
       return o.from.has_value();
     }},
    {"--to", true,
     [](PlotOptions& o, const QString& v) {
       // DayEnd lets a bare --to date include that whole day, so --from D --to D covers day D.
       o.to = CliDate::parse(v, CliDate::Bound::DayEnd);
       return o.to.has_value();
     }},
};

}  // namespace

// Shared with the drawing module, which prints it after a problem.
const char* const kPlotUsage =
    "Использование: tundrabase-cli plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH]\n"
    "       [--view profile|trumpet|map [--string K]] [--at DATE] [--from DATE --to DATE]\n"
    "       --view: профиль по глубине (на время --at, иначе последний замер), огибающие\n"
    "               мин./сред./макс. периода (иначе последних 12 месяцев), глубина × время\n"
    "       --string: термокоса K логгера, с 1 (иначе первая, для которой есть виды по глубине)\n"
    "       DATE: ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс, местное время\n";

// Options and files may come in any order. Only the number of files, checked after the loop,
// decides whether the file arguments are complete.
CliParsed<PlotOptions> parsePlotArguments(const QStringList& args) {
  PlotOptions o;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (!args[i].startsWith(QStringLiteral("--"))) {
      files << args[i];
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& candidate : kOptions)
      if (args[i] == QLatin1String(candidate.name)) spec = &candidate;
    if (!spec) return CliProblem{QStringLiteral("неизвестный параметр %1").arg(args[i])};
    QString value;
    if (spec->takesValue) {
      // A value option given as the last argument is an error rather than an empty value.
      if (i + 1 >= args.size()) return CliProblem{QStringLiteral("нет значения у параметра %1").arg(args[i])};
      // Moving i onto the value is why the error message below names the option as args[i - 1].
      // Only options that take a value can fail, so args[i - 1] is always the option name there.
      value = args[++i];
    }
    if (!spec->apply(o, value))
      return CliProblem{QStringLiteral("неверное значение параметра %1: %2").arg(args[i - 1], value)};
  }
  // The first file is the data file and the second is the picture.
  if (files.size() != 2) return CliProblem{QStringLiteral("нужны два файла: файл данных и рисунок")};
  if (o.from.has_value() != o.to.has_value()) return CliProblem{QStringLiteral("--from и --to задаются вместе")};
  // Equal bounds are accepted; only a start later than the end is rejected.
  if (o.from && *o.from > *o.to) return CliProblem{QStringLiteral("начало периода позже его конца")};
  // Each of these rules allows an option only with the views it affects.
  if (o.at && o.view != PlotOptions::View::Profile)
    return CliProblem{QStringLiteral("--at задаётся только с --view profile")};
  // string > 0 holds only when --string was given, because 0 is the default and parsing never
  // stores 0.
  if (o.string > 0 && o.view == PlotOptions::View::Graphs)
    return CliProblem{QStringLiteral("--string задаётся только с --view")};
  if (o.bySensorAsked && o.view != PlotOptions::View::Graphs)
    return CliProblem{QStringLiteral("--by-sensor не сочетается с --view")};
  o.input = files[0];
  o.output = files[1];
  return o;
}

// The command is built once, on the first call. It uses the Offscreen application setting, and its
// runner passes the raw arguments to the drawing module.
const CliCommand& plotCommand() {
  static const CliCommand command(
      "plot",
      "plot FILE.tmd OUT.(png|svg|pdf) [--logger N] [--by-sensor] [--size WxH] "
      "[--view profile|trumpet|map [--string K]] [--at DATE] [--from DATE --to DATE]",
      kPlotUsage, [](const QStringList& args) { return DrawingModule::run("tundraCliPlot", args); },
      "нарисовать график логгера N (по времени, по № датчика или по глубине) в рисунок PNG, SVG или PDF",
      CliCommand::Application::Offscreen);
  return command;
}
