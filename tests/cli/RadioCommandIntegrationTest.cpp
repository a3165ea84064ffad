/*
 * Drives the radio command end to end, either on the in-process simulated modem (--port simulate)
 * or on a pseudo-terminal served by a separate simulate-radio process. Each logger's result is one
 * stdout line holding its identifier, a status number, a status text and a record count. Progress
 * goes to stderr. Downloads write a data file that verify must accept, even when stopped early.
 * Malformed arguments, including ones with a trailing line break or foreign digits, exit with 2
 * and print nothing on stdout. A logger left unfinished makes the exit code 1.
 */
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace {
// The record counts the download test expects for these three identifiers (720, 1440, 336) come
// from the simulated loggers.
const QString kLoggers = QStringLiteral("D122SN00101,D123SN00042,D123SN00057");
}  // namespace

// Unattended collection end to end: the in-process simulated modem, the real serial port code
// on its pseudo-terminal, the polling engine, and a signed file the verifier accepts.
TEST(RadioCommandCli, DownloadsEverySelectedLoggerIntoASignedFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("field.tmd"));
  // --all downloads every record, and --packet 0 is accepted with it, while --packet 4 is refused
  // below.
  const CliRun r = runCli({"radio", "download", "--port", "simulate", "--channel", "20", "--loggers", kLoggers, "--all",
                           "--packet", "0", "--out", file});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // Lines follow the order of --loggers, with status 4 and the text "Задача выполнена" for each
  // finished task.
  EXPECT_EQ(r.out, QStringLiteral("D122SN00101 4 Задача выполнена 720\n"
                                  "D123SN00042 4 Задача выполнена 1440\n"
                                  "D123SN00057 4 Задача выполнена 336\n"));
  // The same result is reported on stderr as progress, prefixed by the identifier.
  EXPECT_TRUE(r.err.contains(QStringLiteral("D123SN00042: Задача выполнена"))) << r.err.toStdString();
  const CliRun verify = runCli({"verify", file});
  // verify exits with 0 only when the file reads to the end and its signature holds.
  EXPECT_EQ(verify.code, 0) << verify.out.toStdString();

  // A period of the last two days gives each hourly logger about 48 records.
  const QString recent = dir.filePath(QStringLiteral("recent.tmd"));
  // The period runs from yesterday's date to today's, so how many hourly records fall into it
  // depends on when the test runs. For that reason only a range is checked.
  const QString from = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
  const CliRun period =
      runCli({"radio", "download", "--port", "simulate", "--channel", "20", "--loggers", QStringLiteral("D122SN00101"),
              "--from", from, "--to", QDate::currentDate().toString(Qt::ISODate), "--out", recent});
  ASSERT_EQ(period.code, 0) << period.err.toStdString();
  // "Задача выполнена" is two words, so a line splits into five fields: identifier, status, two
  // words and count.
  const QStringList fields = period.out.trimmed().split(QLatin1Char(' '));
  ASSERT_EQ(fields.size(), 5) << period.out.toStdString();
  EXPECT_GE(fields.last().toInt(), 24);
  EXPECT_LE(fields.last().toInt(), 49);
  EXPECT_EQ(runCli({"verify", recent}).code, 0);
}

TEST(RadioCommandCli, EveryLoggerCommandRunsOnTheSimulatedModem) {
  const QList<QStringList> commands = {
      {"measure"}, {"erase"}, {"sync-time"}, {"set-period", "6"}, {"set-channel", "18"}};
  for (const QStringList& command : commands) {
    const CliRun r =
        runCli(QStringList{"radio"} + command +
               QStringList{"--port", "simulate", "--channel", "20", "--loggers", "D123SN00042,D122SN00101"});
    EXPECT_EQ(r.code, 0) << command.join(' ').toStdString() << "\n" << r.err.toStdString();
    // The order follows --loggers as given, with D123SN00042 first.
    EXPECT_EQ(r.out, QStringLiteral("D123SN00042 4 Задача выполнена 0\nD122SN00101 4 Задача выполнена 0\n"));
  }
}

TEST(RadioCommandCli, BadArgumentsExitWith2) {
  const QStringList common = {"--port", "simulate", "--channel", "20", "--loggers", "D123SN00042"};
  // Each case is malformed: missing or unknown subcommand, missing port, bad channel, unknown
  // identifier prefix, out-of-range period or channel, options that do not fit together, or an
  // impossible date.
  const QList<QStringList> cases = {
      {"radio"},
      {"radio", "fly"},
      {"radio", "measure", "--channel", "20", "--loggers", "D123SN00042"},
      {"radio", "measure", "--port", "simulate", "--channel", "x", "--loggers", "D123SN00042"},
      {"radio", "measure", "--port", "simulate", "--channel", "20", "--loggers", "D125SN00042"},
      QStringList{"radio", "set-period", "0"} + common,
      QStringList{"radio", "set-channel", "256"} + common,
      QStringList{"radio", "measure", "--attempts", "4"} + common,
      QStringList{"radio", "measure", "--attempts", "1,3", "--powers", "0,1"} + common,
      QStringList{"radio", "download", "--all"} + common,
      QStringList{"radio", "download", "--out", "x.tmd"} + common,
      QStringList{"radio", "download", "--all", "--from", "2026-01-01", "--out", "x.tmd"} + common,
      QStringList{"radio", "download", "--from", "2026-01-02T10:00:00", "--to", "2026-01-03T09:59:59", "--out",
                  "x.tmd"} +
          common,
      QStringList{"radio", "download", "--from", "2026-02-30", "--to", "2026-03-05", "--out", "x.tmd"} + common,
      QStringList{"radio", "download", "--all", "--packet", "4", "--out", "x.tmd"} + common,
      QStringList{"radio", "measure", "--all"} + common,
  };
  for (const QStringList& args : cases) {
    const CliRun r = runCli(args);
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    // A refused command prints no result lines, so a script reading stdout sees nothing.
    EXPECT_TRUE(r.out.isEmpty());
  }
}

// An identifier, date or number followed by a line break (as a script's variable may carry
// it) or written in other digits is refused whole: sent as it stands it would address no
// logger, and the command would still report success.
TEST(RadioCommandCli, ArgumentsWithATrailingLineBreakOrForeignDigitsExitWith2) {
  // The same identifier as in kLoggers, written in Arabic-Indic digits.
  const QString arabicDigits = QStringLiteral("D122SN\u0660\u0660\u0661\u0660\u0661");
  const QList<QStringList> cases = {
      {"radio", "set-period", "3", "--port", "simulate", "--channel", "20", "--loggers", "D122SN00101\n"},
      {"radio", "set-period", "3", "--port", "simulate", "--channel", "20", "--loggers", "D122SN00101,D122SN00102\n"},
      {"radio", "set-period", "3", "--port", "simulate", "--channel", "20", "--loggers", arabicDigits},
      {"radio", "set-period", "3\n", "--port", "simulate", "--channel", "20", "--loggers", "D122SN00101"},
      {"radio", "set-period", " 3", "--port", "simulate", "--channel", "20", "--loggers", "D122SN00101"},
      {"radio", "measure", "--port", "simulate", "--channel", "20\n", "--loggers", "D122SN00101"},
      {"radio", "download", "--port", "simulate", "--channel", "20", "--loggers", "D122SN00101", "--from",
       "2026-01-01\n", "--to", "2026-01-05", "--out", "x.tmd"},
      {"radio", "download", "--port", "simulate", "--channel", "20", "--loggers", "D122SN00101", "--from", "2026-01-01",
       "--to", "2026-01-05T10:00:00\n", "--out", "x.tmd"},
      {"usb", "download", "--simulate", "--from", "2026-01-01\n", "--to", "2026-01-05", "--out", "x.tmd"},
      {"summary", "x.tmd", "--from", "2026-01-01\n"},
      {"export-xls", "x.tmd", "x.xls", "--logger", "0\n"},
      {"export-csv", "x.tmd", "x.csv", "--logger", "0\n"},
      {"simulate-radio", "--loggers", "2\n"},
  };
  // The cases cover every command that takes such values, not only radio.
  for (const QStringList& args : cases) {
    const CliRun r = runCli(args);
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
  }
}

// A modem served by another process, as an unattended job would meet it. A logger that
// answers wrongly in the only attempt stays at status 1, and the job reports the failure.
TEST(RadioCommandCli, CommandsLoggersBehindAnotherProcessesModem) {
  struct Case {
    QStringList simulatorArgs;
    int exitCode;
    QString out;
  };
  const Case cases[] = {
      {{}, 0, QStringLiteral("D122SN00001 4 Задача выполнена 0\nD123SN00002 4 Задача выполнена 0\n")},
      {{"--fault", "empty"},
       1,
       QStringLiteral("D122SN00001 1 Логгер не обнаружен 0\nD123SN00002 1 Логгер не обнаружен 0\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.simulatorArgs.join(' ').toStdString());
    // The simulator runs as its own process, and its modem is reached only through the port it
    // prints.
    ChildProcess simulator;
    simulator.start(QStringLiteral(TUNDRA_CLI_PATH),
                    QStringList{"simulate-radio", "--loggers", "2", "--records", "30"} + c.simulatorArgs);
    ASSERT_TRUE(simulator.waitForStarted(30000));
    QByteArray output;
    while (output.count('\n') < 3 && simulator.waitForReadyRead(30000)) output += simulator.readAllStandardOutput();
    const QString port = QString::fromLocal8Bit(output.split('\n').value(0));
    ASSERT_TRUE(port.startsWith(QStringLiteral("/dev/pts/"))) << output.toStdString();

    const CliRun r = runCli({"radio", "sync-time", "--port", port, "--channel", "20", "--loggers",
                             "D122SN00001,D123SN00002", "--attempts", "1"});
    EXPECT_EQ(r.code, c.exitCode) << r.err.toStdString();
    EXPECT_EQ(r.out, c.out);

    // The simulator is stopped before the next case starts its own.
    simulator.terminate();
    ASSERT_TRUE(simulator.waitForFinished(30000));
  }
}

// Stopping an unattended job cancels its request; what arrived is still written and signed.
TEST(RadioCommandCli, StoppedDownloadKeepsWhatArrived) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("partial.tmd"));
  ChildProcess job;
  job.start(QStringLiteral(TUNDRA_CLI_PATH), {"radio", "download", "--port", "simulate", "--channel", "20", "--loggers",
                                              kLoggers, "--all", "--packet", "3", "--out", file});
  ASSERT_TRUE(job.waitForStarted(30000));
  job.setReadChannel(QProcess::StandardError);
  QByteArray err;
  while (!err.contains("частично") && job.waitForReadyRead(30000)) err += job.readAllStandardError();
  ASSERT_TRUE(err.contains("частично")) << err.toStdString();
  // After termination the job still exits normally with code 1, writing what it has.
  job.terminate();
  ASSERT_TRUE(job.waitForFinished(30000));
  EXPECT_EQ(job.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(job.exitCode(), 1);
  const QStringList lines = QString::fromUtf8(job.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  // The first logger stopped at status 3 with some records kept, and the third was never polled
  // and shows status 0.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("D122SN00101 3 "))) << lines[0].toStdString();
  EXPECT_GT(lines[0].section(QLatin1Char(' '), -1).toInt(), 0);
  EXPECT_EQ(lines[2], QStringLiteral("D123SN00057 0 Логгер не опрашивался 0"));
  // The partial file is signed and passes verification.
  EXPECT_EQ(runCli({"verify", file}).code, 0);
}
