/*
 * Runs the command-line program in child processes under the C locale and checks that every line a
 * user reads comes out in Russian. One data file is built from a sample set with a single logger.
 * Beside it, a regular file is written so that paths below it fail. Each case names the stream to
 * read, the strings that must appear and the strings that must not.
 */
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "DataFileSamples.h"
#include "TestSupport.h"
#include "data/DataFileWriter.h"

namespace {

// Outputs that once spoke English, checked in the C locale, where the C library and Qt
// speak nothing else.
TEST(CliRussianOutput, EveryLineAUserReadsIsRussian) {
  QTemporaryDir dir;
  MeasurementSet set;
  samples::addLogger(set, {3, 2}, 4, 1);
  RfLoggerArray loggers(1);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  const QString data =
      writeTestFile(dir.filePath("two.tmd"), DataFileWriter::radioBytes(set, loggers, samples::exampleWritten()));
  // "plain" is a regular file, so any path below it fails with the system's not-a-directory error,
  // which the program must still report in Russian.
  writeTestFile(dir.filePath("plain"), "not a folder");

  const struct {
    const char* name;
    QStringList args;
    bool toStderr;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } cases[] = {
      {"info numbers thermal strings from 1",
       {"info", data},
       false,
       {"  термокоса 1: тип 0", "  термокоса 2: тип 1", "микропрограмма не указана"},
       {"термокоса 0", "n/a"}},
      {"verify of a sound file", {"verify", data}, false, {"в порядке: файл прочитан до конца"}, {"ok:"}},
      {"simulate-radio's help", {"simulate-radio", "--help"}, false, {"сбои (--fault): "}, {"faults:"}},
      {"a data file below a file", {"info", dir.filePath("plain/data.tmd")}, true, {"(Это не каталог)"}, {"directory"}},
      {"a workbook below a file",
       {"export-xls", data, dir.filePath("plain/book.xls")},
       true,
       {"Это не каталог"},
       {"Not a directory"}},
      {"an .xlsx workbook below a file",
       {"export-xlsx", data, dir.filePath("plain/book.xlsx")},
       true,
       {"Это не каталог"},
       {"Not a directory"}},
  };
  // SCOPED_TRACE tags every failure with the case name, since all cases share the same checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "C");
    // LC_ALL outranks every other locale variable, so it is set as well to keep any inherited LC_*
    // setting from overriding LANG.
    env.insert("LC_ALL", "C");
    p.setProcessEnvironment(env);
    p.startCli(c.args);
    // A hung child fails the case after 60 s instead of blocking the whole test run.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(c.toStderr ? p.readAllStandardError() : p.readAllStandardOutput());
    // On failure the whole output is printed, showing what was written instead.
    for (const char* text : c.present) EXPECT_TRUE(out.contains(QString::fromUtf8(text))) << out.toStdString();
    for (const char* text : c.absent) EXPECT_FALSE(out.contains(QString::fromUtf8(text))) << out.toStdString();
  }
}

}  // namespace
