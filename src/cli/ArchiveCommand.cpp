/*
 * Implements the archive subcommands of the command-line tool: import, list, export and
 * indicators. Each subcommand has a parse function and a run function. The parse function turns
 * the arguments into an options struct or a CliProblem, and the run function returns the exit
 * code. A static subcommand table wires each pair together. The parsers share the --db, --logger
 * and --string handling through takeCommon. Every run function first opens the archive through
 * openArchive. Export and indicators load one logger's data with ArchiveExtract and close the
 * archive before working on the loaded result.
 */
#include "cli/ArchiveCommand.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <string>

#include "archive/Archive.h"
#include "archive/ArchiveCatalog.h"
#include "archive/ArchiveExtract.h"
#include "archive/ArchiveImport.h"
#include "archive/ArchiveUrl.h"
#include "base/Clock.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliDate.h"
#include "cli/CliNumber.h"
#include "cli/CliSubcommandTable.h"
#include "data/DataFileMerge.h"
#include "graph/CsvExport.h"
#include "graph/DepthString.h"
#include "graph/NetcdfExport.h"
#include "graph/PermafrostIndicators.h"
#include "graph/XlsxExport.h"

namespace {

// Usage texts for each subcommand; each is passed together with kArchiveNotes to that subcommand's
// runner in the table.
const char* const kImportUsage =
    "Использование: tundrabase-cli archive import [--db URL] [--accept-unsigned] FILE.tmd...\n";
const char* const kListUsage = "Использование: tundrabase-cli archive list [--db URL] [--json]\n";
const char* const kExportUsage =
    "Использование: tundrabase-cli archive export [--db URL] --logger ID [--string SERIAL]\n"
    "                      [--from DATE --to DATE] OUT.(tmd|csv|xlsx|nc)\n";
const char* const kIndicatorsUsage =
    "Использование: tundrabase-cli archive indicators [--db URL] --logger ID [--string SERIAL]\n"
    "                      [--season calendar|july] [--json]\n";
const char* const kArchiveNotes =
    "URL: sqlite:ФАЙЛ, postgresql://[ПОЛЬЗОВАТЕЛЬ@]СЕРВЕР[:ПОРТ]/БАЗА или postgresql:///БАЗА?host=ПАПКА&user=ИМЯ;\n"
    "без --db - TUNDRABASE_ARCHIVE или sqlite:~/.local/share/tundrabase/archive.sqlite\n"
    "DATE: ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс, по часам логгера\n";

// Writes the text as UTF-8 bytes to standard output whatever the locale, adding no newline.
void print(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

// Reads the value after option args[i] into value; a problem when it is missing.
std::optional<CliProblem> takeValue(const QStringList& args, int& i, QString& value) {
  // The option's name is args[i]; on success i is moved onto the value, so the caller's loop then
  // steps past it.
  if (i + 1 >= args.size()) return CliProblem{QStringLiteral("нет значения у параметра ") + args[i]};
  value = args[++i];
  return std::nullopt;
}

// The options every archive command shares: --db URL, --logger ID, --string SERIAL.
struct Common {
  // Empty means no --db was given, and openArchive then uses the default archive.
  QString db;
  QString logger;
  // Kept within 0..65535, which takeCommon checks through CliNumber::parse.
  std::optional<int> serial;
};

// Takes args[i] when it is a shared option; nothing when it is not, a problem when it is
// one but wrong.
std::optional<std::optional<CliProblem>> takeCommon(const QStringList& args, int& i, Common& c, bool selects) {
  // Has three outcomes: the outer optional is empty when args[i] is none of the shared options,
  // the inner one is empty when the option was taken, and the inner one is set when the value is
  // missing or invalid. With selects false only --db counts, so --logger and --string reach the
  // caller and are rejected there as unknown options.
  const QString& a = args[i];
  QString value;
  if (a == QLatin1String("--db")) {
    // Returning p wraps the missing-value problem in the outer optional, which marks the option as
    // recognised.
    if (auto p = takeValue(args, i, value)) return p;
    QString problem;
    // The URL is only checked here; the run function opens the archive later.
    if (!ArchiveUrl::parse(value, &problem)) return std::optional<CliProblem>(CliProblem{problem});
    c.db = value;
    return std::optional<CliProblem>();
  }
  if (selects && a == QLatin1String("--logger")) {
    if (auto p = takeValue(args, i, value)) return p;
    c.logger = value;
    return std::optional<CliProblem>();
  }
  if (selects && a == QLatin1String("--string")) {
    if (auto p = takeValue(args, i, value)) return p;
    const auto serial = CliNumber::parse(value, 0, 65535);
    if (!serial) return std::optional<CliProblem>(CliProblem{QStringLiteral("неверный номер термокосы: ") + value});
    c.serial = *serial;
    return std::optional<CliProblem>();
  }
  return std::nullopt;
}

// Opens the archive of url (the default one when empty); prints why not.
bool openArchive(Archive& archive, const QString& url) {
  // An empty url, meaning no --db was given, falls back to ArchiveUrl::defaultText().
  const QString text = url.isEmpty() ? ArchiveUrl::defaultText() : url;
  QString problem;
  const auto parsed = ArchiveUrl::parse(text, &problem);
  if (!parsed) {
    CliError(problem);
    return false;
  }
  if (!archive.open(*parsed, &problem)) {
    CliError(problem);
    return false;
  }
  return true;
}

using Table = CliSubcommandTable;

const Table& subcommands() {
  // Built once on first use. Each entry pairs a subcommand name with its usage and a runner made
  // from its parse and run functions.
  static const Table table(
      {
          {"import", kImportUsage,
           Table::runner(parseArchiveImportArguments, runArchiveImport, kImportUsage, kArchiveNotes)},
          {"list", kListUsage, Table::runner(parseArchiveListArguments, runArchiveList, kListUsage, kArchiveNotes)},
          {"export", kExportUsage,
           Table::runner(parseArchiveExportArguments, runArchiveExport, kExportUsage, kArchiveNotes)},
          {"indicators", kIndicatorsUsage,
           Table::runner(parseArchiveIndicatorsArguments, runArchiveIndicators, kIndicatorsUsage, kArchiveNotes)},
      },
      kArchiveNotes);
  return table;
}

}  // namespace

CliParsed<ArchiveImportOptions> parseArchiveImportArguments(const QStringList& args) {
  ArchiveImportOptions o;
  Common c;
  // Every argument that does not start with "--" is a data file, so files may come before, between
  // or after the options.
  for (int i = 0; i < args.size(); ++i) {
    if (auto common = takeCommon(args, i, c, false)) {
      // A shared option that was recognised but is invalid stops parsing with its problem.
      if (*common) return **common;
    } else if (args[i] == QLatin1String("--accept-unsigned")) {
      o.acceptUnsigned = true;
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return CliProblem{QStringLiteral("неизвестный параметр ") + args[i]};
    } else {
      o.files << args[i];
    }
  }
  if (o.files.isEmpty()) return CliProblem{QStringLiteral("не заданы файлы данных")};
  o.db = c.db;
  return o;
}

CliParsed<ArchiveListOptions> parseArchiveListArguments(const QStringList& args) {
  ArchiveListOptions o;
  Common c;
  for (int i = 0; i < args.size(); ++i) {
    if (auto common = takeCommon(args, i, c, false)) {
      if (*common) return **common;
    } else if (args[i] == QLatin1String("--json")) {
      o.json = true;
    } else {
      // list takes no positional argument; the message tells an unknown option apart from a stray
      // word.
      return CliProblem{(args[i].startsWith(QLatin1String("--")) ? QStringLiteral("неизвестный параметр ")
                                                                 : QStringLiteral("лишний параметр ")) +
                        args[i]};
    }
  }
  o.db = c.db;
  return o;
}

CliParsed<ArchiveExportOptions> parseArchiveExportArguments(const QStringList& args) {
  ArchiveExportOptions o;
  Common c;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (auto common = takeCommon(args, i, c, true)) {
      if (*common) return **common;
    } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
      const bool end = a == QLatin1String("--to");
      QString value;
      if (auto p = takeValue(args, i, value)) return *p;
      // --to takes the end of the day and --from its start, so a date without a time given to --to
      // covers that whole day.
      const auto day = CliDate::parseDays(value, end ? CliDate::Bound::DayEnd : CliDate::Bound::DayStart);
      if (!day)
        return CliProblem{
            QStringLiteral("неверная дата: %1 (нужно %2)").arg(value, QString::fromUtf8(CliDate::kForms))};
      (end ? o.to : o.from) = ArchiveImport::secondsOf(*day);
    } else if (a.startsWith(QLatin1String("--"))) {
      return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    } else if (!o.out.isEmpty()) {
      // Only one output file is accepted; a second positional argument is rejected.
      return CliProblem{QStringLiteral("лишний параметр ") + a};
    } else {
      o.out = a;
    }
  }
  if (c.logger.isEmpty()) return CliProblem{QStringLiteral("не задан --logger")};
  if (o.out.isEmpty()) return CliProblem{QStringLiteral("не задан файл результата")};
  // The suffix is matched without regard to case. runArchiveExport relies on it being one of these
  // four and treats anything other than tmd, csv and xlsx as NetCDF.
  const QString suffix = QFileInfo(o.out).suffix().toLower();
  if (!QStringList{"tmd", "csv", "xlsx", "nc"}.contains(suffix))
    return CliProblem{QStringLiteral("файл результата должен быть .tmd, .csv, .xlsx или .nc: ") + o.out};
  // Checked only when both bounds are given; either bound may be left open.
  if (o.from && o.to && *o.from > *o.to) return CliProblem{QStringLiteral("начало периода позже его конца")};
  o.db = c.db;
  o.logger = c.logger;
  o.serial = c.serial;
  return o;
}

CliParsed<ArchiveIndicatorsOptions> parseArchiveIndicatorsArguments(const QStringList& args) {
  ArchiveIndicatorsOptions o;
  Common c;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (auto common = takeCommon(args, i, c, true)) {
      if (*common) return **common;
    } else if (a == QLatin1String("--json")) {
      o.json = true;
    } else if (a == QLatin1String("--season")) {
      QString value;
      if (auto p = takeValue(args, i, value)) return *p;
      if (value != QLatin1String("calendar") && value != QLatin1String("july"))
        return CliProblem{QStringLiteral("--season: calendar или july, не ") + value};
      // Any accepted value other than july selects the calendar season.
      o.july = value == QLatin1String("july");
    } else {
      return CliProblem{(a.startsWith(QLatin1String("--")) ? QStringLiteral("неизвестный параметр ")
                                                           : QStringLiteral("лишний параметр ")) +
                        a};
    }
  }
  if (c.logger.isEmpty()) return CliProblem{QStringLiteral("не задан --logger")};
  o.db = c.db;
  o.logger = c.logger;
  o.serial = c.serial;
  return o;
}

CliParsed<QString> CliArchiveOption(const QStringList& args, int& i) {
  // The URL after an option is optional. When nothing follows, or another option comes next, the
  // default archive (an empty string) is returned and i stays where it is. Otherwise the URL is
  // validated and consumed.
  if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) return QString();
  QString problem;
  if (!ArchiveUrl::parse(args[i + 1], &problem)) return CliProblem{problem};
  return args[++i];
}

bool CliImportIntoArchive(const QString& url, const QStringList& files, bool acceptUnsigned) {
  Archive archive;
  if (!openArchive(archive, url)) return false;
  ArchiveImport import(archive);
  bool all = true;
  // Every file is tried even after a refusal; the result is true only when no file was refused.
  for (const QString& file : files) {
    const ArchiveImportReport r = import.importFile(file, acceptUnsigned);
    print(r.line() + QLatin1Char('\n') + r.conflictLines());
    // Flushed after each file so its report appears as soon as that file is done.
    std::fflush(stdout);
    if (r.refused) {
      all = false;
      // The hint about --accept-unsigned is given only when the option was not already set and the
      // refusal reason mentions a signature.
      if (!acceptUnsigned && r.reason.contains(QStringLiteral("подпис")))
        CliError(QStringLiteral("%1: --accept-unsigned принимает файлы без подписи").arg(file));
    }
  }
  return all;
}

int runArchiveImport(const ArchiveImportOptions& o) {
  // The exit code is 0 when every file was accepted and 1 otherwise.
  return CliImportIntoArchive(o.db, o.files, o.acceptUnsigned) ? 0 : 1;
}

int runArchiveList(const ArchiveListOptions& o) {
  Archive archive;
  if (!openArchive(archive, o.db)) return 1;
  QString error;
  const auto catalog = ArchiveCatalog::read(archive, &error);
  if (!catalog) {
    CliError(error);
    return 1;
  }
  // JSON goes out as raw bytes that QJsonDocument has already encoded as UTF-8; plain text goes
  // through print.
  if (o.json)
    std::fputs(QJsonDocument(catalog->toJson()).toJson(QJsonDocument::Indented).constData(), stdout);
  else
    print(catalog->toText());
  return 0;
}

int runArchiveExport(const ArchiveExportOptions& o) {
  Archive archive;
  if (!openArchive(archive, o.db)) return 1;
  DataFileMerge::Result result;
  QString error;
  // The filter holds o.logger, the optional o.serial and the optional o.from and o.to bounds, in
  // that order, followed by a member left at its default.
  if (!ArchiveExtract::load(archive, {o.logger, o.serial, o.from, o.to, {}}, result, &error)) {
    CliError(error);
    return 1;
  }
  // The archive is not needed past this point, because everything written below comes from result.
  archive.close();
  // An empty selection is reported as an error rather than written as an empty output file.
  if (result.measurements == 0) {
    CliError(QStringLiteral("Нет данных для сохранения!"));
    return 1;
  }
  const QString suffix = QFileInfo(o.out).suffix().toLower();
  bool saved = false;
  if (suffix == QLatin1String("tmd")) {
    saved = DataFileMerge::write(result, o.out, Clock::system().now(), &error);
  } else if (suffix == QLatin1String("csv")) {
    // The one loaded logger sits at index 0 and is labelled with its ID; CSV uses the wide layout.
    saved = CsvExport::save(o.out, CsvExport::table(result.set, {{0, o.logger}}, CsvExport::Layout::Wide), &error);
  } else if (suffix == QLatin1String("xlsx")) {
    saved = XlsxExport::save(o.out, result.set, {{0, o.logger, result.loggers.front().Comment}}, &error);
  } else {
    // A NetCDF file holds one profile series: one string.
    if (result.set.tkCount(0) != 1) {
      // A logger with several strings needs --string to pick one; a logger with no string also
      // lands here.
      CliError(QStringLiteral("у логгера %1 термокос %2: для файла .nc задайте одну (--string)")
                   .arg(o.logger)
                   .arg(result.set.tkCount(0)));
      return 1;
    }
    NetcdfExport::Options options;
    options.comment = result.loggers.front().Comment;
    saved = NetcdfExport::write(result.set, 0, 0, o.logger, o.out, &error, options);
  }
  if (!saved) {
    // A failure of any format is reported through the same write-failed text, carrying the
    // writer's error.
    CliError(DataFileMerge::writeFailedText(o.out, error));
    return 1;
  }
  // On success the output name and the number of measurements are printed.
  print(QStringLiteral("%1: замеров %2\n").arg(o.out).arg(result.measurements));
  return 0;
}

int runArchiveIndicators(const ArchiveIndicatorsOptions& o) {
  Archive archive;
  if (!openArchive(archive, o.db)) return 1;
  DataFileMerge::Result result;
  QString error;
  if (!ArchiveExtract::load(archive, {o.logger, o.serial, {}, {}, {}}, result, &error)) {
    CliError(error);
    return 1;
  }
  archive.close();
  const SeasonStart start = o.july ? SeasonStart::July : SeasonStart::Calendar;
  QJsonArray strings;
  QString text;
  int shown = 0;
  // Each string of logger 0 yields one set of indicators. A string whose indicators carry a
  // problem is reported and skipped; the others are printed.
  for (int tk = 0; tk < result.set.tkCount(0); ++tk) {
    const DepthString string(result.set, 0, tk);
    const PermafrostIndicators indicators = PermafrostIndicators::of(string, start);
    if (!indicators.problem.isEmpty()) {
      // The string is named by its serial number, read as an unsigned 16-bit value.
      CliError(QStringLiteral("логгер %1, термокоса %2: %3")
                   .arg(o.logger)
                   .arg(static_cast<uint16_t>(result.set.TkSn[0][size_t(tk)]))
                   .arg(indicators.problem));
      continue;
    }
    ++shown;
    if (o.json)
      strings.append(indicators.toJson());
    else
      text += QStringLiteral("логгер %1\n").arg(o.logger) + indicators.toText();
  }
  // The output is printed before the check below, so a run with no usable string still prints it
  // (in JSON, an empty strings array) and then fails.
  if (o.json)
    std::fputs(QJsonDocument(QJsonObject{{"logger", o.logger}, {"strings", strings}})
                   .toJson(QJsonDocument::Indented)
                   .constData(),
               stdout);
  else
    print(text);
  // The exit code is 1 when no string produced indicators.
  if (shown == 0) {
    CliError(QStringLiteral("у логгера нет термокосы, для которой строятся показатели по глубине"));
    return 1;
  }
  return 0;
}

const CliCommand& archiveCommand() {
  // Built once. Its run function dispatches to the subcommand table, passing "archive" and the
  // command's own help.
  static const CliCommand command(
      "archive",
      "archive import [--db URL] [--accept-unsigned] FILE.tmd...\n"
      "  archive list [--db URL] [--json]\n"
      "  archive export [--db URL] --logger ID [--string SERIAL] [--from DATE --to DATE] OUT.(tmd|csv|xlsx|nc)\n"
      "  archive indicators [--db URL] --logger ID [--string SERIAL] [--season calendar|july] [--json]",
      subcommands().usage(),
      [](const QStringList& args) { return subcommands().run(args, QStringLiteral("archive"), archiveCommand().help); },
      "архив скважин: импорт файлов данных (каждый замер один раз), список логгеров и термокос,\n"
      "      выгрузка в файл, годовые показатели мерзлоты",
      CliCommand::Application::Core, subcommands().help());
  return command;
}
