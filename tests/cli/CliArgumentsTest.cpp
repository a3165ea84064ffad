/*
 * Tests the command-line front end from its small parsers up to whole runs. Parsers for dates,
 * bounded integers, picture sizes, radio logger identifiers and the simulated USB option are fed
 * exact and near-miss texts. The stderr prompt is checked for what it prints, answers and counts
 * as failure. The per-command parsers are checked for the options they fill and the Russian
 * problem text they give, and runCli drives complete argument lists to check exit codes, stdout
 * and stderr.
 */
#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "cli/CliCommand.h"
#include "cli/CliDate.h"
#include "cli/CliDispatcher.h"
#include "cli/CliNumber.h"
#include "cli/CliPictureSize.h"
#include "cli/CliRadioLoggerIds.h"
#include "cli/CliStderrPrompt.h"
#include "cli/CliUsbSimulation.h"
#include "cli/ExportCsvCommand.h"
#include "cli/PlotCommand.h"
#include "cli/RadioCommand.h"
#include "cli/SummaryCommand.h"
#include "cli/UsbDownloadCommand.h"
#include "sim/UsbLoggerSimulator.h"

namespace {

TEST(CliArgumentsTest, Dates) {
  using B = CliDate::Bound;
  const QDate day(2026, 3, 5);
  struct Case {
    const char* text;
    B bound;
    std::optional<QDateTime> expected;
  };
  // The bound only matters for a date alone: DayStart gives 00:00:00, DayEnd 23:59:59, while an
  // explicit time is kept even with DayEnd; 24:00:00 means midnight of the next day, so
  // 2026-03-05T24:00:00 gives 2026-03-06 00:00, and any second past it is refused.
  const Case cases[] = {
      {"2026-03-05", B::DayStart, QDateTime(day, QTime(0, 0))},
      {"2026-03-05", B::DayEnd, QDateTime(day, QTime(23, 59, 59))},
      {"2026-03-05T10:20:30", B::DayEnd, QDateTime(day, QTime(10, 20, 30))},
      {"2024-02-29T00:00:00", B::DayStart, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
      {"2026-03-05T24:00:00", B::DayStart, QDateTime(day.addDays(1), QTime(0, 0))},
      // Not dates: impossible days and times, other spellings, anything around the text.
      {"2026-02-29", B::DayStart, std::nullopt},
      {"2026-03-05T24:00:01", B::DayStart, std::nullopt},
      {"2026-03-05T10:00:60", B::DayStart, std::nullopt},
      {"2026-3-05", B::DayStart, std::nullopt},
      {"2026-03-05 10:00:00", B::DayStart, std::nullopt},
      {"2026-03-05T10:00", B::DayStart, std::nullopt},
      {"2026-03-05\n", B::DayStart, std::nullopt},
      {" 2026-03-05", B::DayStart, std::nullopt},
      {"٢٠٢٦-٠٣-٠٥", B::DayStart, std::nullopt},
      {"", B::DayStart, std::nullopt},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(CliDate::parse(text, c.bound), c.expected) << c.text;
    // Days count the same wall-clock time.
    const std::optional<double> days = CliDate::parseDays(text, c.bound);
    // Both parsers must accept and refuse the same texts; ASSERT ends the test here, so the
    // comparison below never reads an empty optional.
    ASSERT_EQ(days.has_value(), c.expected.has_value()) << c.text;
    if (days) {
      // The day count must equal what DateTimeValue gives for the same QDateTime.
      EXPECT_EQ(*days, DateTimeValue::fromQDateTime(*c.expected)) << c.text;
    }
  }
}

TEST(CliArgumentsTest, NumbersSizesLoggersAndSimulatedKinds) {
  struct NumberCase {
    const char* text;
    int low, high;
    std::optional<int> expected;
  };
  // Only ASCII digits with an optional leading minus pass, and the result must lie within
  // low..high inclusive: "3" with 0..3 passes, "4" does not; "007" is 7, while a plus sign,
  // spaces, a newline, an exponent and Arabic-Indic digits are refused.
  for (const NumberCase& c :
       {NumberCase{"0", 0, 3, 0}, NumberCase{"3", 0, 3, 3}, NumberCase{"4", 0, 3, std::nullopt},
        NumberCase{"-1", -1, 3, -1}, NumberCase{"-1", 0, 3, std::nullopt}, NumberCase{"007", 0, 10, 7},
        NumberCase{"+5", 0, 10, std::nullopt}, NumberCase{" 5", 0, 10, std::nullopt},
        NumberCase{"5\n", 0, 10, std::nullopt}, NumberCase{"1e3", 0, 5000, std::nullopt},
        NumberCase{"", 0, 10, std::nullopt}, NumberCase{"٣", 0, 10, std::nullopt},
        // Ten digits would wrap past an int before the range check.
        NumberCase{"4294967297", 0, 10, std::nullopt}})
    EXPECT_EQ(CliNumber::parse(QString::fromUtf8(c.text), c.low, c.high), c.expected) << c.text;
  // Logger numbers are not negative: 12 passes, -1 gives nothing.
  EXPECT_EQ(CliNumber::parseLogger(QStringLiteral("12")), 12);
  EXPECT_EQ(CliNumber::parseLogger(QStringLiteral("-1")), std::nullopt);

  // Sizes are WIDTHxHEIGHT with x in either case; the cases refuse width 49 and height 10001 and
  // any text around the pair.
  const std::pair<const char*, std::optional<QSize>> sizes[] = {
      {"640x480", QSize(640, 480)}, {"50X10000", QSize(50, 10000)}, {"49x100", std::nullopt},
      {"100x10001", std::nullopt},  {"640", std::nullopt},          {"640x480 ", std::nullopt},
      {"x480", std::nullopt}};
  for (const auto& [text, expected] : sizes)
    EXPECT_EQ(CliPictureSize::parse(QString::fromUtf8(text)), expected) << text;

  // The first identifier that is none, or nothing when all are good.
  const std::pair<const char*, std::optional<const char*>> ids[] = {
      {"D123SN00042", std::nullopt},      {"D121SN00001,D124SN99999", std::nullopt},
      {"D125SN00042", "D125SN00042"},     {"D123SN00042,D123SN0004", "D123SN0004"},
      {"D123SN00042\n", "D123SN00042\n"}, {"D123SN00042,", ""}};
  // A bad list gives the first bad identifier exactly as written, trailing newline kept, or empty
  // for a trailing comma; a good list keeps its order, so joining it with commas gives back the
  // input.
  for (const auto& [text, bad] : ids) {
    const auto parsed = CliRadioLoggerIds::parse(QString::fromUtf8(text));
    if (bad) {
      ASSERT_TRUE(std::holds_alternative<CliRadioLoggerIds::Bad>(parsed)) << text;
      EXPECT_EQ(std::get<CliRadioLoggerIds::Bad>(parsed).id, QString::fromUtf8(*bad)) << text;
    } else {
      ASSERT_TRUE(std::holds_alternative<QStringList>(parsed)) << text;
      EXPECT_EQ(std::get<QStringList>(parsed).join(QLatin1Char(',')), QString::fromUtf8(text));
    }
  }

  const std::pair<const char*, std::optional<UsbSimKind>> kinds[] = {
      {"--simulate", UsbSimKind::GsmRf},       {"--simulate=", UsbSimKind::GsmRf}, {"--simulate=gsm", UsbSimKind::Gsm},
      {"--simulate=plain", UsbSimKind::Plain}, {"--simulate=usb", std::nullopt},   {"--simulated", std::nullopt}};
  // A bare --simulate and an empty value both mean GsmRf; an unknown kind such as usb has no kind,
  // yet isOption still takes it for the option, while --simulated is neither.
  for (const auto& [arg, kind] : kinds) EXPECT_EQ(CliUsbSimulation::kindOf(QString::fromUtf8(arg)), kind) << arg;
  EXPECT_TRUE(CliUsbSimulation::isOption(QStringLiteral("--simulate=usb")));
  EXPECT_FALSE(CliUsbSimulation::isOption(QStringLiteral("--simulated")));
}

TEST(CliArgumentsTest, StderrPromptAnswersAndRecordsBoxes) {
  using K = UserPrompt::Kind;
  using Q = CliStderrPrompt::Questions;
  struct Case {
    Q questions;
    K kind;
    bool answer;
    bool printed;
    bool failed;
  };
  // Questions are refused and printed under RefuseAloud and accepted without a line under
  // AcceptSilently; the other kinds print their text and return true, and of these cases only
  // Error and Plain mark the prompt failed.
  const Case cases[] = {
      {Q::RefuseAloud, K::Question, false, true, false},    {Q::RefuseAloud, K::WarningQuestion, false, true, false},
      {Q::AcceptSilently, K::Question, true, false, false}, {Q::AcceptSilently, K::WarningQuestion, true, false, false},
      {Q::RefuseAloud, K::Error, true, true, true},         {Q::RefuseAloud, K::Plain, true, true, true},
      {Q::AcceptSilently, K::Warning, true, true, false},   {Q::RefuseAloud, K::Information, true, true, false},
  };
  for (const Case& c : cases) {
    QStringList lines;
    CliStderrPrompt prompt(c.questions, [&lines](const QString& text) { lines << text; });
    EXPECT_EQ(prompt.show(c.kind, UserPrompt::kCaption, QStringLiteral("текст")), c.answer) << int(c.kind);
    EXPECT_EQ(lines.size(), c.printed ? 1 : 0) << int(c.kind);
    EXPECT_EQ(prompt.failed(), c.failed) << int(c.kind);
  }
  QStringList lines;
  CliStderrPrompt prompt(Q::RefuseAloud, [&lines](const QString& text) { lines << text; });
  prompt.error(QStringLiteral("первая"));
  prompt.warning(QStringLiteral("вторая"));
  prompt.error(QStringLiteral("третья"));
  // A later error does not replace firstError; every box text reaches the printer in the order
  // shown.
  EXPECT_EQ(prompt.firstError(), QStringLiteral("первая"));
  EXPECT_EQ(prompt.lastText(), QStringLiteral("третья"));
  EXPECT_EQ(lines, QStringList({"первая", "вторая", "третья"}));
}

TEST(CliArgumentsTest, ParsersNameWhatIsWrong) {
  // Each lambda runs one parser and keeps only its problem text, and the cases check that it
  // contains the phrase, not that it equals it.
  const auto csv = [](const QStringList& a) { return parseExportCsvArguments(a).problem; };
  const auto plot = [](const QStringList& a) { return parsePlotArguments(a).problem; };
  const auto summary = [](const QStringList& a) { return parseSummaryArguments(a).problem; };
  const auto usb = [](const QStringList& a) { return parseUsbDownloadArguments(a).problem; };
  struct Case {
    QString problem;
    const char* says;
  };
  const Case cases[] = {
      {csv({"a.tmd", "b.csv", "--logger", "x"}), "--logger: ожидается номер от 0"},
      {csv({"a.tmd", "b.csv", "--logger"}), "нет значения у параметра --logger"},
      {csv({"a.tmd", "b.csv", "--jsn"}), "неизвестный параметр --jsn"},
      {plot({"a.tmd", "b.png", "--size", "10x10"}), "неверное значение параметра --size: 10x10"},
      {plot({"a.tmd", "b.png", "--from", "2025-02-01"}), "--from и --to задаются вместе"},
      {summary({"a.tmd", "--from", "2022-02-30"}), "неверная дата: 2022-02-30"},
      {summary({"a.tmd", "--from", "2022-03-02", "--to", "2022-03-01"}), "начало периода позже его конца"},
      {usb({"--all", "--out"}), "нет значения у параметра --out"},
      {usb({"--simulate=usb", "--all", "--out", "u.tmd"}), "Неизвестный вид логгера: usb"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(c.problem.contains(QString::fromUtf8(c.says))) << c.says << " / " << c.problem.toStdString();
}

TEST(CliArgumentsTest, ParsersFillOptions) {
  // --to with a date alone becomes the end of that day, 23:59:59, as the check on to shows.
  const auto plot = parsePlotArguments({"a.tmd", "b.svg", "--view", "trumpet", "--string", "2", "--from", "2022-01-01",
                                        "--to", "2022-12-31", "--size", "600x450"});
  ASSERT_TRUE(plot.options) << plot.problem.toStdString();
  EXPECT_EQ(plot.options->view, PlotOptions::View::Trumpet);
  EXPECT_EQ(plot.options->string, 2);
  EXPECT_EQ(plot.options->size, QSize(600, 450));
  EXPECT_EQ(plot.options->to, QDateTime(QDate(2022, 12, 31), QTime(23, 59, 59)));

  // A download of everything asks for the day up to now.
  const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
  // The current time is passed in, so --all gives BeginDate one day before now and FinishDate
  // equal to now whatever the clock says.
  const auto radio = parseRadioArguments(
      {"download", "--port", "simulate", "--channel", "20", "--loggers", "D123SN00042", "--all", "--out", "r.tmd"},
      now);
  ASSERT_TRUE(radio.options) << radio.problem.toStdString();
  EXPECT_TRUE(radio.options->request.GetAllData);
  EXPECT_EQ(radio.options->request.BeginDate, now.addDays(-1));
  EXPECT_EQ(radio.options->request.FinishDate, now);

  // Here the kind follows --simulate as the next argument, and 2026-03-04T24:00:00 becomes
  // midnight of 5 March.
  const auto usb = parseUsbDownloadArguments(
      {"--simulate", "rf", "--from", "2026-03-01", "--to", "2026-03-04T24:00:00", "--out", "u.tmd"});
  ASSERT_TRUE(usb.options) << usb.problem.toStdString();
  EXPECT_EQ(usb.options->simulate, UsbSimKind::Rf);
  EXPECT_EQ(usb.options->from, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
  EXPECT_EQ(usb.options->to, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
}

// Every command and every subcommand prints its usage on stdout for --help and -h and
// runs nothing; the list comes from the dispatcher, so a new command is covered as well.
TEST(CliArgumentsTest, EveryCommandAndSubcommandHasHelp) {
  // Each entry is a command name alone or a command name followed by one of its subcommand names.
  std::vector<QStringList> lines;
  for (const CliCommand* command : CliDispatcher::commands()) {
    const QString name = QString::fromStdString(command->name);
    lines.push_back({name});
    for (const CliCommand::Subcommand& sub : command->subcommands)
      lines.push_back({name, QString::fromStdString(sub.name)});
  }
  // The lower bound fails a dispatcher list that comes back short or empty, which would otherwise
  // let the loops pass having checked nothing.
  ASSERT_GE(lines.size(), 16u);
  for (const QStringList& line : lines) {
    for (const char* ask : {"--help", "-h"}) {
      // After other arguments as well: the usage wins over what they would do.
      const QStringList args = line + QStringList{QStringLiteral("--out"), QString::fromUtf8(ask)};
      // Command lines get --out before the help flag, to show the usage wins over other arguments;
      // subcommand lines get the flag alone.
      const CliRun r = runCli(line.size() == 2 ? line + QStringList{QString::fromUtf8(ask)} : args);
      const std::string what = args.join(' ').toStdString();
      EXPECT_EQ(r.code, 0) << what << "\n" << r.err.toStdString();
      // Usage must open stdout and name the exact command line asked about.
      EXPECT_TRUE(r.out.startsWith(QStringLiteral("Использование: tundrabase-cli ") + line.join(' ')))
          << what << "\n"
          << r.out.toStdString();
      EXPECT_TRUE(r.err.isEmpty()) << what << "\n" << r.err.toStdString();
    }
  }
}

TEST(CliArgumentsTest, WrongArgumentsAreNamedWithTheUsage) {
  struct Case {
    QStringList args;
    const char* says;
  };
  const Case cases[] = {
      {{"info", "a.tmd", "--jsn"}, "неизвестный параметр --jsn"},
      {{"export-xls", "a.tmd", "b.xls", "--logger", "-2"}, "--logger: ожидается номер от 0"},
      {{"verify"}, "нужен один файл данных"},
      {{"merge", "out.tmd"}, "нужны файл результата и хотя бы один файл данных"},
      {{"simulate-radio", "--records", "70000"}, "--records: ожидается число от 0 до 65535"},
      {{"usb"}, "не задана команда usb"},
      {{"usb", "list"}, "неизвестная команда usb: list"},
      {{"usb", "info", "--bogus"}, "неизвестный параметр --bogus"},
      {{"usb", "settings", "--json", "--save", "s.opt"}, "--json не сочетается с --save"},
      {{"usb", "configure", "--simulate=usb", "s.opt"}, "неизвестный вид логгера: usb"},
      {{"plot", "a.tmd"}, "нужны два файла"},
  };
  // Wrong arguments give exit code 2, and stderr carries both the problem and the usage of the
  // command named first, while stdout stays empty.
  for (const Case& c : cases) {
    const CliRun r = runCli(c.args);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(r.code, 2) << what;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << what << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Использование: tundrabase-cli ") + c.args.first())) << what;
    EXPECT_TRUE(r.out.isEmpty()) << what;
  }
}

}  // namespace
