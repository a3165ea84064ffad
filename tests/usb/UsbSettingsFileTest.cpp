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

TEST(UsbSettingsFileTest, RefusesWhatItWouldHaveToGuessAt) {
  const struct {
    const char* what;
    QByteArray bytes;
    const char* message;  ///< part of the error
  } cases[] = {
      {"plain text", "hello world\n", "Строка 1"},
      {"no known section", "[Other]\nA=1\n", "нет разделов"},
      {"number that is none", "[Main]\nRfChannel=twenty\n", "RfChannel"},
      {"number too large for an integer", "[Main]\nTkPollPeriod=99999999999\n", "TkPollPeriod"},
      {"empty number", "[Main]\nGsmSendPeriod=\n", "GsmSendPeriod"},
      {"text longer than its field", "[GSM]\nApnName=" + QByteArray(21, 'a') + "\n", "ApnName"},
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
