/*
 * Runs the command-line program's usb download subcommand end to end through runCli and checks its
 * exit codes, its stdout summary, its stderr and the files it writes. Successful downloads use a
 * simulated logger, and each file they write must then pass the verify subcommand. Argument errors
 * must exit with 2, and a reversed date window must exit with 1 and write no file. With no device
 * attached, the real USB backend may succeed, or else fail with 1 and a message.
 */
#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Trimming first drops the final newline, so split does not end on an empty element and last() is
// the summary line.
QString lastLine(const QString& text) { return text.trimmed().split('\n').last(); }

TEST(UsbDownloadCommandIntegrationTest, DownloadsASignedFile) {
  QTemporaryDir dir;
  const QString all = dir.filePath("all.tmd");
  // --all takes every record: the default simulated logger holds 300, as both the summary line and
  // the stderr count show.
  const CliRun r = runCli({"usb", "download", "--simulate", "--all", "--out", all});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(lastLine(r.out), "D124SN00042 records 300");
  EXPECT_TRUE(r.err.contains(QStringLiteral("Принято замеров: 300 из 300"))) << r.err.toStdString();
  const CliRun verify = runCli({"verify", all});
  EXPECT_EQ(verify.code, 0) << verify.out.toStdString();
  // The header marks the file as a USB download.
  EXPECT_TRUE(readTestFile(all).startsWith("//[tmd] Created by Tundrabase (USB) "));

  // The demo logger measures every 8 hours up to now: two whole days back are 6 or 7
  // records, whatever the hour.
  const QString twoDays = dir.filePath("days.tmd");
  const QDate today = QDate::currentDate();
  // --simulate=plain picks another simulated logger, whose identity is D121SN00042. The window
  // runs from two days ago to today.
  const CliRun d = runCli({"usb", "download", "--simulate=plain", "--from", today.addDays(-2).toString(Qt::ISODate),
                           "--to", today.toString(Qt::ISODate), "--out", twoDays});
  ASSERT_EQ(d.code, 0) << d.err.toStdString();
  const QStringList words = lastLine(d.out).split(' ');
  // The summary is three words: the logger's identity, a word, and the record count.
  ASSERT_EQ(words.size(), 3);
  EXPECT_EQ(words[0], "D121SN00042");
  // Any count from 6 to 9 passes, a range that holds the 6 or 7 the comment above expects.
  EXPECT_GE(words[2].toInt(), 6);
  EXPECT_LE(words[2].toInt(), 9);
  EXPECT_EQ(runCli({"verify", twoDays}).code, 0);
}

TEST(UsbDownloadCommandIntegrationTest, UsageErrorsAndNoLogger) {
  const struct {
    QStringList args;
    const char* says;
  } usage[] = {
      {{"usb", "download", "--simulate", "--all"}, "--out"},
      {{"usb", "download", "--simulate", "--out", "x.tmd"}, "--all"},
      {{"usb", "download", "--simulate", "--all", "--from", "2024-01-01", "--to", "2024-02-01", "--out", "x.tmd"},
       "--all"},
      {{"usb", "download", "--simulate", "--from", "2024-13-01", "--to", "2024-02-01", "--out", "x.tmd"}, "2024-13-01"},
      {{"usb", "download", "--simulate", "--from", "2024-01-01T25:00:00", "--to", "2024-02-01", "--out", "x.tmd"},
       "2024-01-01T25:00:00"},
      {{"usb", "download", "--simulate=usb", "--all", "--out", "x.tmd"}, "usb"},
  };
  // Each usage error exits with 2 and quotes the offending part on stderr: the missing --out or
  // --all, --all together with a window, month 13, hour 25, or an unknown simulation kind.
  for (const auto& u : usage) {
    const CliRun r = runCli(u.args);
    EXPECT_EQ(r.code, 2) << u.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(u.says))) << r.err.toStdString();
  }
  QTemporaryDir dir;
  // Dates the wrong way round: the window's message, exit 1, no file.
  const CliRun wrong = runCli(
      {"usb", "download", "--simulate", "--from", "2024-02-01", "--to", "2024-01-01", "--out", dir.filePath("w.tmd")});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_TRUE(wrong.err.contains(QStringLiteral("Некорректно задан временной интервал")));
  EXPECT_FALSE(QFile::exists(dir.filePath("w.tmd")));
  // The build machines have no logger attached: a clear failure, never a hang.
  const CliRun none = runCli({"usb", "download", "--all", "--out", dir.filePath("n.tmd")});
  // A machine with a logger may download successfully. Only a failure is checked, and it must be
  // exit 1 with a non-empty message.
  if (none.code != 0) {
    EXPECT_EQ(none.code, 1);
    EXPECT_FALSE(none.err.trimmed().isEmpty());
  }
}

}  // namespace
