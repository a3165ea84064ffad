// Files that are not what a data file's name promises: devices, pipes, folders, empty or
// signature-less files, names that are not UTF-8, files that decode into far more memory than
// their size; and export targets that cannot be written. Every one must end promptly, with
// a message and a failing exit code (or succeed, where the file is sound).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DataFileSamples.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "data/DataFileWriter.h"

namespace {

// Every case must be over well within this (the program's own promise is 20 s).
constexpr int kPromptMs = 20000;

struct Outcome {
  int code = -1;  // -1: did not finish in time
  QString out, err;
};

// The bytes of path as a printf %b argument: a file name may hold bytes no QString can carry
// into a process's arguments, so the shell puts them together.
QByteArray shellEscaped(const QByteArray& path) {
  QByteArray escaped;
  for (const char ch : path) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\')
      escaped += ch;
    else
      escaped += "\\0" + QByteArray::number(b, 8).rightJustified(3, '0');
  }
  return escaped;
}

// tundrabase-cli COMMAND PATH EXTRA..., with the memory bound lowered to memoryLimitMb when given.
Outcome runOn(const QString& command, const QByteArray& path, const QStringList& extra = {},
              const QString& memoryLimitMb = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("CLI"), QStringLiteral(TUNDRA_CLI_PATH));
  if (!memoryLimitMb.isEmpty()) env.insert(QStringLiteral("TUNDRABASE_MEMORY_LIMIT_MB"), memoryLimitMb);
  process.setProcessEnvironment(env);
  QStringList args{
      QStringLiteral("-c"),
      QStringLiteral("command=$1; path=$(printf '%b' \"$2\"); shift 2; exec \"$CLI\" \"$command\" \"$path\" \"$@\""),
      QStringLiteral("sh"), command, QString::fromLatin1(shellEscaped(path))};
  process.start(QStringLiteral("/bin/sh"), args + extra);
  Outcome r;
  if (!process.waitForFinished(kPromptMs)) {
    process.kill();
    process.waitForFinished();
    return r;
  }
  r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  r.out = QString::fromUtf8(process.readAllStandardOutput());
  r.err = QString::fromUtf8(process.readAllStandardError());
  return r;
}

QByteArray exampleBytes() { return readTestFile(fixturePath(QStringLiteral("datafile/example.tmd"))); }

QByteArray repeated(const QByteArray& line, int times) {
  QByteArray bytes;
  bytes.reserve(line.size() * times);
  for (int i = 0; i < times; ++i) bytes += line;
  return bytes;
}

class HostileDataFileCliTest : public ::testing::Test {
 protected:
  // A name that is not UTF-8 cannot be reached through QDir, which removes the folder.
  void TearDown() override { ::unlink(path(kNotUtf8).constData()); }
  static constexpr const char* kNotUtf8 = "d\xE9\xFF.tmd";

  QByteArray path(const QByteArray& name) const { return QFile::encodeName(dir.path()) + '/' + name; }
  QByteArray file(const QByteArray& name, const QByteArray& bytes) const {
    QByteArray p = path(name);
    std::FILE* out = std::fopen(p.constData(), "wb");
    EXPECT_NE(out, nullptr) << p.constData();
    if (out) {
      EXPECT_EQ(std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out),
                static_cast<size_t>(bytes.size()));
      std::fclose(out);
    }
    return p;
  }
  QTemporaryDir dir;
};

TEST_F(HostileDataFileCliTest, EveryHostileFileEndsPromptlyWithAReason) {
  const QByteArray example = exampleBytes();
  const QByteArray header = example.left(example.indexOf("\r\n\r\n") + 4);
  // Up to the first measurement line: the first line's date of writing is no measurement.
  const QByteArray loggerAndString = example.left(example.indexOf("\r\n05.03.24") + 2);
  QByteArray wideString = "D122 SN 00017 \xA9 \r\nT1   SN 00042         ";
  for (int s = 0; s < 255; ++s) wideString += QByteArray::number(100 + s).rightJustified(5, ' ');
  wideString += "\r\n";
  // An ordinary file of about the size of the crafted one, which the same bound lets through.
  MeasurementSet set;
  samples::addLogger(set, {255}, 1000, 1);
  RfLoggerArray loggers(1);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");

  const struct {
    const char* name;
    std::function<QByteArray()> make;  // the file's path
    QString command;
    QStringList extra;
    QString memoryLimitMb;
    int code;
    QString output;  // expected in stdout or stderr
  } cases[] = {
      {"link to a device",
       [&] {
         EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QFile::decodeName(path("zero.tmd"))));
         return path("zero.tmd");
       },
       "verify",
       {},
       {},
       1,
       "Отказано в доступе к %1! (это устройство, а не файл)"},
      {"pipe",
       [&] {
         EXPECT_EQ(::mkfifo(path("pipe.tmd").constData(), 0600), 0);
         return path("pipe.tmd");
       },
       "info",
       {},
       {},
       1,
       "Отказано в доступе к %1! (это канал, а не файл)"},
      {"folder",
       [&] {
         EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.tmd")));
         return path("folder.tmd");
       },
       "info",
       {"--json"},
       {},
       1,
       "Отказано в доступе к %1! (это папка, а не файл)"},
      // Without a single logger line a file is no data file.
      {"empty", [&] { return file("empty.tmd", {}); }, "verify", {}, {}, 1, "не является файлом данных"},
      {"header only", [&] { return file("header.tmd", header); }, "verify", {}, {}, 1, "не является файлом данных"},
      {"logger and string without measurements",
       [&] { return file("bare.tmd", loggerAndString); },
       "verify",
       {},
       {},
       1,
       "ошибка: нет подписанных замеров\n"},
      {"ten million empty lines",
       [&] { return file("lines.tmd", QByteArray(10'000'000, '\n')); },
       "verify",
       {},
       {},
       1,
       "не является файлом данных"},
      {"zero bytes past the longest line",
       [&] { return file("zeros.tmd", QByteArray(6 << 20, '\0')); },
       "verify",
       {},
       {},
       1,
       "ошибка: файл не читается до конца (строка 1), нет подписанных замеров\n"},
      {"name that is not UTF-8",
       [&] { return file("d\xE9\xFF.tmd", example); },
       "verify",
       {},
       {},
       0,
       "в порядке: файл прочитан до конца, повреждённых строк нет, подпись верна\n"},
      {"short lines under 255 sensors",
       [&] { return file("crafted.tmd", wideString + repeated("05.03.24 12:00:00 1\r\n", 100'000)); },
       "verify",
       {},
       "16",
       1,
       "Файл %1 слишком велик для памяти компьютера: для его данных нужно около "},
      {"ordinary file under the same bound",
       [&] { return file("ordinary.tmd", DataFileWriter::radioBytes(set, loggers, samples::exampleWritten())); },
       "info",
       {"--json"},
       "16",
       0,
       "\"signature_ok\":true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray target = c.make();
    QElapsedTimer timer;
    timer.start();
    const Outcome r = runOn(c.command, target, c.extra, c.memoryLimitMb);
    if (r.code == -1) {
      ADD_FAILURE() << "did not end within " << kPromptMs << " ms";
      continue;
    }
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    // The name as the program shows it: bytes that are not UTF-8 print as replacement characters.
    const QString expected =
        c.output.contains(QStringLiteral("%1")) ? c.output.arg(QFile::decodeName(target)) : c.output;
    EXPECT_TRUE(r.out.contains(expected) || r.err.contains(expected))
        << "expected: " << expected.toStdString() << "\nstdout: " << r.out.left(300).toStdString()
        << "\nstderr: " << r.err.toStdString();
  }
}

TEST_F(HostileDataFileCliTest, InfoJsonStreamsTextsSafely) {
  MeasurementSet set;
  samples::addLogger(set, {2}, 3, 1);
  RfLoggerArray loggers(1);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  loggers[0].Comment = QStringLiteral("Скважина \"3\" \\ север\tюг");
  const Outcome r = runOn(QStringLiteral("info"),
                          file("texts.tmd", DataFileWriter::radioBytes(set, loggers, samples::exampleWritten())),
                          {QStringLiteral("--json")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  QJsonParseError error{};
  const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(o["loggers"][0]["comment"].toString(), loggers[0].Comment);
  // The same text as the whole document would give.
  EXPECT_EQ(r.out.toUtf8(), QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}

TEST_F(HostileDataFileCliTest, ExportFailuresNameTheirCause) {
  const QByteArray source = file("source.tmd", exampleBytes());
  const QString earlier = QStringLiteral("earlier workbook");
  // A folder this process may not write to: its own, made read-only, unless the process
  // writes anywhere (as root does), then the system's own.
  const QString readOnly = dir.filePath(QStringLiteral("read-only"));
  ASSERT_TRUE(QDir().mkdir(readOnly));
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
  const QString readOnlyTarget = ::access(QFile::encodeName(readOnly).constData(), W_OK) == 0
                                     ? QStringLiteral("/sys/book.xls")
                                     : readOnly + "/book.xls";
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("folder.xls"))));
  const QString full = writeTestFile(dir.filePath(QStringLiteral("full.xls")), earlier.toUtf8());

  const struct {
    const char* name;
    QString target;
    QString reason;
    bool fullDisk;
  } cases[] = {
      {"read-only folder", readOnlyTarget, "Доступ запрещён", false},
      {"folder in the file's place", dir.filePath("folder.xls"), "каталог", false},
      {"missing folder", dir.filePath("missing/book.xls"), "Файл или каталог не существует", false},
      {"full disk", full, "Файл слишком велик", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r;
    {
      // Inherited by the program: a write past the limit fails as on a full disk.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.fullDisk) limit = std::make_unique<FileSizeLimit>(200);
      r = runOn(QStringLiteral("export-xls"), source, {c.target});
    }
    EXPECT_EQ(r.code, 1);
    const QString prefix = QStringLiteral("Файл ") + c.target + QStringLiteral(" занят другим приложением! (");
    EXPECT_TRUE(r.err.startsWith(prefix) && r.err.contains(c.reason, Qt::CaseInsensitive)) << r.err.toStdString();
  }
  EXPECT_EQ(QString::fromUtf8(readTestFile(full)), earlier);
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
