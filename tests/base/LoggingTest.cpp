/*
 * Tests the log helpers: WriteLogLine and WriteHexDump append lines ended by CR LF, each stamped
 * with a date and a time with milliseconds, and return false when the file cannot be written;
 * bin2char turns 0 to 15 into a hex digit.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Logging.h"

TEST(Logging, LinesAreStampedAppendedAndHexDumped) {
  QTemporaryDir dir;
  const QString log = dir.filePath("thread.log");
  ASSERT_TRUE(WriteLogLine("first", log));
  const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
  ASSERT_TRUE(WriteHexDump(bytes, 3, log));
  // A dump of zero bytes still writes a stamped line with nothing after the stamp.
  ASSERT_TRUE(WriteHexDump(bytes, 0, log));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
  ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last CR LF
  const QRegularExpression stamp(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}: )");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
  EXPECT_TRUE(lines[0].endsWith(": first"));
  EXPECT_TRUE(lines[1].endsWith(": 0A FF 00 "));
  EXPECT_TRUE(lines[2].endsWith(": "));
  EXPECT_FALSE(WriteLogLine("x", dir.filePath("missing/folder/a.log")));
}

TEST(Logging, Bin2charRejectsValuesAboveFifteen) {
  RecordingPrompt prompt;
  EXPECT_EQ(bin2char(9, &prompt), '9');
  EXPECT_EQ(bin2char(15, &prompt), 'F');
  EXPECT_TRUE(prompt.boxes().empty());
  // A value above 15 gives '0' and raises one plain box; 9 and 15 raised none.
  EXPECT_EQ(bin2char(16, &prompt), '0');
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Plain);
  EXPECT_EQ(prompt.boxes()[0].text, "В данных (bin2char) обнаружены недопустимые значения!");
}
