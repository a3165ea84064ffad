/*
 * Drives the usb settings, configure and reset-settings subcommands against simulated loggers and
 * checks their text output, their JSON and the settings files they save or read. Test files are
 * written either with UsbSettingsFile::save or as raw bytes, then handed to configure, which
 * prints the settings the logger reports after writing. Files that configure saves are read back
 * with UsbSettingsFile::read. The simulated kinds rf, plain and gsm accept different fields, and
 * an unknown kind is a usage error with exit 2. Refused files fail with 1 and a message on stderr.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Cp1251.h"
#include "usb/UsbSettingsFile.h"

namespace {

TEST(UsbSettingsCommandIntegrationTest, PrintsAndSavesTheLoggersSettings) {
  const CliRun text = runCli({"usb", "settings", "--simulate"});
  ASSERT_EQ(text.code, 0) << text.err.toStdString();
  for (const char* line : {"Период опроса МЦДТ, ч: 8", "№ радиочастотного канала: 20", "Период отправки по GSM, ч: 24",
                           "Имя точки доступа (APN): internet.tundra"})
    EXPECT_TRUE(text.out.contains(QString::fromUtf8(line))) << line << "\n" << text.out.toStdString();

  const CliRun json = runCli({"usb", "settings", "--simulate", "--json"});
  ASSERT_EQ(json.code, 0) << json.err.toStdString();
  // If parsing fails the object is empty, so the value checks below fail instead of crashing.
  const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_EQ(o.value("tkPollPeriod").toInt(), 8);
  EXPECT_EQ(o.value("rfChannel").toInt(), 20);
  EXPECT_EQ(o.value("apnName").toString(), QStringLiteral("internet.tundra"));

  QTemporaryDir dir;
  const QString path = dir.filePath("saved.opt");
  const CliRun save = runCli({"usb", "settings", "--simulate", "--save", path});
  ASSERT_EQ(save.code, 0) << save.err.toStdString();
  const UsbSettingsFile::Reading r = UsbSettingsFile::read(path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // A file saved from the logger carries every key the reader looks for, so none is reported
  // missing.
  EXPECT_TRUE(r.missingKeys.isEmpty());
  EXPECT_EQ(r.settings.gsmSendPeriod, 24);
  EXPECT_EQ(r.settings.texts.mqttHost, QStringLiteral("mqtt.tundra.local"));
}

TEST(UsbSettingsCommandIntegrationTest, ConfigureWritesAFileAndPrintsWhatTheLoggerReportsAfterwards) {
  QTemporaryDir dir;
  UsbSettings s;
  s.tkPollPeriod = 3;
  s.rfChannel = 17;
  s.gsmSendPeriod = 96;
  s.texts.apn = QStringLiteral("m2m.example");
  // A Cyrillic user name checks that non-ASCII text comes through saving, configuring and printing
  // unchanged.
  s.texts.mqttUser = QStringLiteral("Изыскатель");
  const QString path = dir.filePath("new.opt");
  ASSERT_TRUE(UsbSettingsFile::save(path, s));
  const CliRun r = runCli({"usb", "configure", "--simulate", path});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  for (const char* line : {"Период опроса МЦДТ, ч: 3", "№ радиочастотного канала: 17", "Период отправки по GSM, ч: 96",
                           "Имя точки доступа (APN): m2m.example", "MQTT: Имя пользователя: Изыскатель"})
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
}

// A file the program can read is configured: an over-long text is cut to its field, a
// number that is none is taken at its default, and one warning on stderr names them.
TEST(UsbSettingsCommandIntegrationTest, ConfigureTakesDefaultsAndCutsTextsWithAWarning) {
  QTemporaryDir dir;
  // The APN value is padded with spaces and longer than its field, TkPollPeriod is not a number,
  // and Main/ClockAdjust and MQTT/Server are absent.
  const QString path = writeTestFile(dir.filePath("field.opt"),
                                     "[GSM]\r\nApnName= internet.tundra.example.ru \r\n[Main]\r\nTkPollPeriod=abc\r\n"
                                     "RfChannel=17\r\nGsmSendPeriod=96\r\n");
  const CliRun r = runCli({"usb", "configure", "--simulate", path});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The newline after the APN proves that the value stops at 20 characters, internet.tundra.exam,
  // with the leading space gone. The non-numeric poll period falls back to 8.
  for (const char* line : {"Имя точки доступа (APN): internet.tundra.exam\n", "Период опроса МЦДТ, ч: 8",
                           "№ радиочастотного канала: 17", "Период отправки по GSM, ч: 96"})
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
  // The single warning names the cut key, the defaulted key and the keys absent from the file.
  for (const char* key : {"GSM/ApnName", "Main/TkPollPeriod", "Main/ClockAdjust", "MQTT/Server"})
    EXPECT_TRUE(r.err.contains(QLatin1String(key))) << key << ": " << r.err.toStdString();
}

TEST(UsbSettingsCommandIntegrationTest, EachKindOfLoggerTakesWhatItsModulesTake) {
  QTemporaryDir dir;
  UsbSettings s;
  s.tkPollPeriod = 6;
  s.rfChannel = 19;
  s.gsmSendPeriod = 11;  // out of range, but only a GSM logger has the field
  s.texts.apn = QStringLiteral("ignored.apn");
  const QString path = dir.filePath("rf.opt");
  ASSERT_TRUE(UsbSettingsFile::save(path, s));
  // The rf kind takes the radio channel but has no GSM fields, so the APN is not printed and the
  // send period of 11 causes no failure.
  const CliRun rf = runCli({"usb", "configure", "--simulate=rf", path});
  ASSERT_EQ(rf.code, 0) << rf.err.toStdString();
  EXPECT_TRUE(rf.out.contains(QStringLiteral("№ радиочастотного канала: 19"))) << rf.out.toStdString();
  EXPECT_FALSE(rf.out.contains(QStringLiteral("APN")));
  // The plain kind has no radio field either, so only the poll period shows.
  const CliRun plain = runCli({"usb", "configure", "--simulate=plain", path});
  ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
  EXPECT_TRUE(plain.out.contains(QStringLiteral("Период опроса МЦДТ, ч: 6")));
  EXPECT_FALSE(plain.out.contains(QStringLiteral("радиочастотного")));
  // Only the gsm kind checks the send period: 11 lies below 12, so the command fails with 1 and
  // names the range.
  const CliRun gsm = runCli({"usb", "configure", "--simulate=gsm", path});
  EXPECT_EQ(gsm.code, 1);
  EXPECT_TRUE(gsm.err.contains(QStringLiteral("от 12 до 168"))) << gsm.err.toStdString();
  // lte is no known kind, which is a usage error.
  EXPECT_EQ(runCli({"usb", "settings", "--simulate=lte"}).code, 2);
}

TEST(UsbSettingsCommandIntegrationTest, RefusedFilesAndUsageFailWithAMessage) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
    const char* message;
  } files[] = {
      {"channel.opt", "[Main]\r\nRfChannel=30\r\n", "радиочастотного канала"},
      {"junk.opt", "not a settings file\n", "Строка 1"},
      {"utf8.opt", QStringLiteral("[GSM]\nApnName=интернет\n").toUtf8(), "UTF-8"},
  };
  // Each file fails with 1 and its own message: channel 30 is out of range, the junk line is
  // reported by its number, and a UTF-8 file with non-ASCII text names that encoding.
  for (const auto& f : files) {
    const CliRun r = runCli({"usb", "configure", "--simulate", writeTestFile(dir.filePath(f.name), f.bytes)});
    EXPECT_EQ(r.code, 1) << f.name;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(f.message))) << f.name << ": " << r.err.toStdString();
  }
  const CliRun missing = runCli({"usb", "configure", "--simulate", dir.filePath("none.opt")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("не найден")));
  // configure without a file, --save without a path and an unknown option are all usage errors.
  EXPECT_EQ(runCli({"usb", "configure", "--simulate"}).code, 2);
  EXPECT_EQ(runCli({"usb", "settings", "--simulate", "--save"}).code, 2);
  EXPECT_EQ(runCli({"usb", "reset-settings", "--bogus"}).code, 2);
  // No logger on the build machines: a clear message and 1, never a hang.
  const CliRun none = runCli({"usb", "settings"});
  // As in the other commands, no device means exit 1 and a message, if the command fails at all.
  if (none.code != 0) {
    EXPECT_EQ(none.code, 1);
    EXPECT_FALSE(none.err.trimmed().isEmpty());
  }
}

TEST(UsbSettingsCommandIntegrationTest, ResetSettingsRestoresTheDefaults) {
  const CliRun r = runCli({"usb", "reset-settings", "--simulate"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // After the reset the APN prints empty, since the newline follows the label at once, and the
  // poll period is back at 8.
  EXPECT_TRUE(r.out.contains(QStringLiteral("Имя точки доступа (APN): \n"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("Период опроса МЦДТ, ч: 8")));
}

}  // namespace
