#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "base/Cp1251.h"
#include "usb/UsbSettingsFile.h"

namespace {

UsbSettings sample() {
  UsbSettings s;
  s.tkPollPeriod = 6;
  s.clockAdjust = -12;
  s.rfChannel = 22;
  s.gsmSendPeriod = 48;
  s.texts = {QStringLiteral("internet.tundra"),
             QStringLiteral("gdata"),
             QStringLiteral("пароль"),
             QStringLiteral("mqtt.example.org"),
             QStringLiteral("1883"),
             QStringLiteral("D124SN00042"),
             QStringLiteral("Изыскатель"),
             QStringLiteral("a=b;c,\"d\""),
             QStringLiteral("tk/D124SN00042/data"),
             QString()};
  return s;
}

// The layout a Windows workstation writes and reads: CRLF, Windows-1251, the 14 keys in
// their order, every key present whatever the logger's modules.
const QByteArray kSampleFile = Cp1251::encode(
    QStringLiteral("[GSM]\r\nApnName=internet.tundra\r\nApnUserName=gdata\r\nApnUserPwd=пароль\r\n"
                   "[MQTT]\r\nServer=mqtt.example.org\r\nPort=1883\r\nUserId=D124SN00042\r\nUserName=Изыскатель\r\n"
                   "UserPwd=a=b;c,\"d\"\r\nDataTopic=tk/D124SN00042/data\r\nConfigTopic=\r\n"
                   "[Main]\r\nTkPollPeriod=6\r\nClockAdjust=-12\r\nRfChannel=22\r\nGsmSendPeriod=48\r\n"));

TEST(UsbSettingsFileTest, WritesTheFourteenKeysInOrderAndReadsThemBackByteForByte) {
  EXPECT_EQ(UsbSettingsFile::toBytes(sample()), kSampleFile);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("logger.opt"));
  ASSERT_TRUE(UsbSettingsFile::save(path, sample()));
  EXPECT_EQ(readTestFile(path), kSampleFile);
  const UsbSettingsFile::Reading r = UsbSettingsFile::read(path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.missingKeys.isEmpty());
  EXPECT_TRUE(r.settings == sample());
  EXPECT_EQ(UsbSettingsFile::toBytes(r.settings), kSampleFile);
}

// Windows-1251 bytes of these texts, with nothing else beyond ASCII, also form valid
// UTF-8: the file written must still read back, not be taken for a UTF-8 file.
TEST(UsbSettingsFileTest, TextsWhoseBytesFormUtf8StillReadBack) {
  for (const QString& text : {QStringLiteral("internet.mtsТЌu"), QStringLiteral("AР»")}) {
    UsbSettings s;
    s.texts.apn = text;
    const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(UsbSettingsFile::toBytes(s));
    ASSERT_TRUE(r.ok) << text.toStdString() << ": " << r.error.toStdString();
    EXPECT_TRUE(r.settings == s) << text.toStdString();
  }
}

TEST(UsbSettingsFileTest, KeepsOutOfRangeNumbersForValidationAndTrimsBlanksAsWindowsDoes) {
  const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(
      "[Main]\nRfChannel=30\nClockAdjust = 1000 \nTkPollPeriod=0\nGsmSendPeriod=-3\n[GSM]\nApnName=  apn  \n");
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.settings.rfChannel, 30);
  EXPECT_EQ(r.settings.clockAdjust, 1000);
  EXPECT_EQ(r.settings.tkPollPeriod, 0);
  EXPECT_EQ(r.settings.gsmSendPeriod, -3);
  EXPECT_EQ(r.settings.texts.apn, QStringLiteral("apn"));
}

TEST(UsbSettingsFileTest, MissingKeysTakeTheirDefaultsAndAreNamed) {
  const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes("[Main]\r\nRfChannel=17\r\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.settings.rfChannel, 17);
  EXPECT_EQ(r.settings.tkPollPeriod, 8);
  EXPECT_EQ(r.settings.clockAdjust, 0);
  EXPECT_EQ(r.settings.gsmSendPeriod, 24);
  EXPECT_EQ(r.missingKeys.size(), 13);
  EXPECT_TRUE(r.missingKeys.contains(QStringLiteral("GSM/ApnName")));
  EXPECT_TRUE(r.missingKeys.contains(QStringLiteral("Main/GsmSendPeriod")));
}

// A file that can be read opens: what it lacks or cannot say is taken at its default, a
// long text as it stands, and one warning names every such key.
TEST(UsbSettingsFileTest, OpensWhatItCanAndNamesTheKeysTakenAtADefaultOrToBeCut) {
  const QString apn = QStringLiteral("internet.tundra.example");  // 23 characters, the field takes 20
  const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(
      "[GSM]\r\nApnName=  internet.tundra.example  \r\n[Main]\r\nTkPollPeriod=abc\r\nClockAdjust=99999999999\r\n"
      "RfChannel=17\r\nGsmSendPeriod=\r\n");
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.settings.texts.apn, apn);
  EXPECT_EQ(r.settings.tkPollPeriod, 8);
  EXPECT_EQ(r.settings.clockAdjust, 0);
  EXPECT_EQ(r.settings.rfChannel, 17);
  EXPECT_EQ(r.settings.gsmSendPeriod, 24);
  EXPECT_EQ(r.unreadableKeys, (QStringList{QStringLiteral("Main/TkPollPeriod"), QStringLiteral("Main/ClockAdjust"),
                                           QStringLiteral("Main/GsmSendPeriod")}));
  EXPECT_EQ(r.longKeys, QStringList{QStringLiteral("GSM/ApnName")});
  EXPECT_EQ(r.missingKeys.size(), 9);
  const QString warning = r.warningText();
  for (const char* key : {"GSM/ApnUserName", "MQTT/ConfigTopic", "Main/TkPollPeriod", "Main/GsmSendPeriod",
                          "GSM/ApnName", "по умолчанию", "обрезаны"})
    EXPECT_TRUE(warning.contains(QString::fromUtf8(key))) << key << ": " << warning.toStdString();
  EXPECT_FALSE(warning.contains(QStringLiteral("RfChannel")));

  // A complete file asks for no warning at all.
  EXPECT_TRUE(UsbSettingsFile::fromBytes(kSampleFile).warningText().isEmpty());
}

TEST(UsbSettingsFileTest, RefusesOnlyWhatItCannotReadAtAll) {
  const struct {
    const char* what;
    QByteArray bytes;
    const char* message;  ///< part of the error
  } cases[] = {
      {"plain text", "hello world\n", "Строка 1"},
      {"no known section", "[Other]\nA=1\n", "нет разделов"},
      {"byte no Windows-1251 text has", "[GSM]\nApnName=a\x98z\n", "Windows-1251"},
      {"control byte", QByteArray("[GSM]\nApnName=a\0b\n", 18), "Windows-1251"},
      {"UTF-8 file", QStringLiteral("[GSM]\nApnName=интернет\n").toUtf8(), "UTF-8"},
      // Marked UTF-8 whose other lines are not: a value would take the mark's character.
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "A=1\n[MQTT]\nServer=\xFF\nDataTopic=a\r\xEF\xBB\xBF\n",
       "UTF-8"},
      {"binary junk", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8), "Windows-1251"},
      {"too large", "[GSM]\n" + QByteArray(UsbSettingsFile::kMaxFileSize, ';'), "велик"},
  };
  for (const auto& c : cases) {
    const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(c.bytes);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.error.toStdString();
  }
  QTemporaryDir dir;
  const UsbSettingsFile::Reading missing = UsbSettingsFile::read(dir.filePath(QStringLiteral("none.opt")));
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.error.contains(QStringLiteral("не найден")));
}

// Saving into an existing file sets the 14 keys and leaves every other line as it was:
// keys of its own, other sections, comments, CRLF, Windows-1251.
TEST(UsbSettingsFileTest, SavingKeepsEveryOtherLineOfTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("logger.opt"));
  const QByteArray head =
      Cp1251::encode(QStringLiteral("; настройки скважины 7, полевой отряд\r\n[Site]\r\nName=Скважина 7\r\n\r\n"));
  const QByteArray gsm =
      Cp1251::encode(QStringLiteral("[GSM]\r\nApnName=old.apn\r\n; оператор сменится летом\r\nOperator=МТС\r\n"));
  const QByteArray main = "[Main]\r\nTkPollPeriod=6\r\nNote = keep  this ,spacing\r\n";
  writeTestFile(path, head + gsm + main);
  UsbSettings s = sample();
  s.tkPollPeriod = 12;
  QString problem;
  ASSERT_TRUE(UsbSettingsFile::save(path, s, &problem)) << problem.toStdString();
  const QByteArray written = readTestFile(path);
  EXPECT_TRUE(written.startsWith(
      head + Cp1251::encode(
                 QStringLiteral("[GSM]\r\nApnName=internet.tundra\r\n; оператор сменится летом\r\nOperator=МТС\r\n"))))
      << written.toStdString();
  EXPECT_TRUE(written.contains("[Main]\r\nTkPollPeriod=12\r\nNote = keep  this ,spacing\r\n")) << written.toStdString();
  EXPECT_FALSE(written.contains("\n\n")) << "every line keeps its CRLF";
  const UsbSettingsFile::Reading r = UsbSettingsFile::fromBytes(written);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.missingKeys.isEmpty());
  EXPECT_TRUE(r.settings == s);

  // Saving the same settings again changes nothing.
  ASSERT_TRUE(UsbSettingsFile::save(path, s));
  EXPECT_EQ(readTestFile(path), written);

  // A file that cannot be read is never replaced.
  const QString binary = writeTestFile(dir.filePath(QStringLiteral("binary.opt")), QByteArray("ab\0\0\0cd\0ef", 10));
  EXPECT_FALSE(UsbSettingsFile::save(binary, s, &problem));
  EXPECT_TRUE(problem.contains(QStringLiteral("без изменений"))) << problem.toStdString();
  EXPECT_EQ(readTestFile(binary), QByteArray("ab\0\0\0cd\0ef", 10));
}

TEST(UsbSettingsFileTest, AFailedSaveLeavesTheEarlierFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("logger.opt"));
  writeTestFile(path, "old");
  {
    const FileSizeLimit disk(16);  // the new file cannot be written whole, as on a full disk
    EXPECT_FALSE(UsbSettingsFile::save(path, sample()));
  }
  EXPECT_EQ(readTestFile(path), QByteArray("old"));
  EXPECT_FALSE(UsbSettingsFile::save(dir.filePath(QStringLiteral("no/such/folder/x.opt")), sample()));
}

}  // namespace
