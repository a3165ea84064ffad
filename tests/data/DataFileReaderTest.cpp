#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <vector>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "TestSupport.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/DataFileWriter.h"

namespace {

DataFileContent parseWhole(const QByteArray& bytes) {
  return DataFileParser(2000).parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

DataFileContent stream(const QByteArray& bytes, qint64 bufferSize) {
  QBuffer device;
  device.setData(bytes);
  EXPECT_TRUE(device.open(QIODevice::ReadOnly));
  return DataFileReader(2000, bufferSize).read(device);
}

void expectSameContent(const DataFileContent& a, const DataFileContent& b) {
  EXPECT_EQ(a.usbFile, b.usbFile);
  EXPECT_EQ(a.radioTaken, b.radioTaken);
  EXPECT_EQ(a.endReached, b.endReached);
  EXPECT_EQ(a.signatureOk, b.signatureOk);
  EXPECT_EQ(a.damagedCount, b.damagedCount);
  EXPECT_EQ(a.valueFieldWidth, b.valueFieldWidth);
  EXPECT_EQ(a.errorLine, b.errorLine);
  EXPECT_EQ(a.errorText, b.errorText);
  ASSERT_EQ(a.radioLoggers.size(), b.radioLoggers.size());
  for (size_t i = 0; i < a.radioLoggers.size(); ++i) {
    EXPECT_EQ(a.radioLoggers[i].LoggerId, b.radioLoggers[i].LoggerId);
    EXPECT_EQ(a.radioLoggers[i].Comment, b.radioLoggers[i].Comment);
    EXPECT_EQ(a.radioLoggers[i].Firmware, b.radioLoggers[i].Firmware);
    EXPECT_EQ(a.radioLoggers[i].SensorCount, b.radioLoggers[i].SensorCount);
  }
  for (const auto member : {&DataFileContent::radioSet, &DataFileContent::usbSet}) {
    const MeasurementSet& x = a.*member;
    const MeasurementSet& y = b.*member;
    EXPECT_EQ(x.TkSn, y.TkSn);
    EXPECT_EQ(x.TkType, y.TkType);
    EXPECT_EQ(x.Distance, y.Distance);
    EXPECT_EQ(x.MeasTime, y.MeasTime);  // the same arithmetic gives the same bits
    EXPECT_EQ(x.BatteryVoltage, y.BatteryVoltage);
    EXPECT_EQ(x.Temp, y.Temp);
  }
  EXPECT_EQ(a.usbHeader.loggerId, b.usbHeader.loggerId);
  EXPECT_EQ(a.usbHeader.sensorCount, b.usbHeader.sensorCount);
  EXPECT_EQ(a.usbHeader.measurementCount, b.usbHeader.measurementCount);
  EXPECT_EQ(a.usbHeader.measurementPeriod, b.usbHeader.measurementPeriod);
}

QByteArray fixture(const char* name) {
  QFile f(fixturePath(QStringLiteral("datafile/") + QLatin1String(name)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Several loggers and strings, dates that change every 24 lines, a comment far longer than
// the small buffers below.
QByteArray manyStrings() {
  MeasurementSet set;
  samples::addLogger(set, {5, 3}, 60, 1);
  samples::addLogger(set, {1}, 3, 2);
  samples::addLogger(set, {7, 2, 4}, 30, 3);
  RfLoggerArray loggers(3);
  for (int i = 0; i < 3; ++i) loggers[i].LoggerId = MakeLoggerId(121 + i, 100 + i);
  loggers[1].Comment = QString(3000, QLatin1Char('x'));
  return DataFileWriter::radioBytes(set, loggers, samples::exampleWritten());
}

// Wherever the buffer boundaries fall, streaming yields what reading the whole file yields.
TEST(DataFileReader, StreamingEqualsReadingTheWholeFile) {
  const QByteArray written = manyStrings();
  QByteArray lineFeedsOnly = written;
  lineFeedsOnly.replace("\r\n", "\n");
  QByteArray voltageBreaks = written;
  voltageBreaks.replace(voltageBreaks.indexOf("V ", voltageBreaks.size() / 2) - 3, 3, "x1x");
  const struct {
    const char* what;
    QByteArray bytes;
  } inputs[] = {
      {"written file", written},
      {"line feeds only", lineFeedsOnly},
      {"last line without a line break", written.chopped(2)},
      {"last line ending in a lone carriage return", written.chopped(1)},
      {"voltage that ends the reading", voltageBreaks},
      {"damaged fixture", fixture("damaged.tmd")},
      {"tags fixture", fixture("tags.tmd")},
      {"usb fixture", fixture("usb.tmd")},
  };
  for (const auto& input : inputs) {
    ASSERT_FALSE(input.bytes.isEmpty()) << input.what;
    const DataFileContent whole = parseWhole(input.bytes);
    for (const qint64 bufferSize :
         {qint64(1), qint64(7), qint64(100), qint64(4096), DataFileReader::DefaultBufferSize}) {
      SCOPED_TRACE(testing::Message() << input.what << ", buffer " << bufferSize);
      expectSameContent(stream(input.bytes, bufferSize), whole);
    }
  }
  EXPECT_FALSE(parseWhole(voltageBreaks).endReached);
  EXPECT_TRUE(parseWhole(written.chopped(2)).signatureOk);
}

// A value field reads the same whether a whole word of the line can be loaded from it (the
// first field below) or the line ends before that (the last one).
TEST(DataFileReader, ValueFieldsReadAlikeOnEveryPath) {
  std::vector<QByteArray> fields = {"      0", "  -2950", "   2150", " -27300", " -32768",
                                    "  32767", "  32768", " -32769", "+32767 ", "  +12  ",
                                    "0000042", "-000001", "       ", "      -", "      +",
                                    "  - 5  ", "  --5  ", "  +-5  ", " 12 34 ", "  12a  ",
                                    "1234567", "-123456", "    /  ", "    :  ", QByteArray("  1\0\0  ", 7)};
  std::mt19937 rng(11);
  const char alphabet[] = " 0123456789+-:/";
  for (int i = 0; i < 2000; ++i) {
    QByteArray f(7, ' ');
    for (char& c : f) c = alphabet[rng() % (sizeof alphabet - 1)];
    fields.push_back(f);
  }
  for (const QByteArray& f : fields) {
    const QByteArray bytes =
        "D122 SN 00017 \xA9 \r\nT1   SN 00042               0    100\r\n05.03.24 12:00:00 360V" + f + f + "\r\n";
    const DataFileContent c = parseWhole(bytes);
    ASSERT_EQ(c.radioSet.measurementCount(0, 0), 1) << f.constData();
    EXPECT_EQ(c.radioSet.Temp[0][0][0][0], c.radioSet.Temp[0][0][1][0]) << "field \"" << f.constData() << '"';
  }
  const DataFileContent c = parseWhole(
      "D122 SN 00017 \xA9 \r\nT1   SN 00042               0    100\r\n"
      "05.03.24 12:00:00 360V -32768  +0042 (000)\r\n");
  EXPECT_EQ(c.radioSet.Temp[0][0][0][0], -32768);
  EXPECT_EQ(c.radioSet.Temp[0][0][1][0], 42);
}

// The rule for a value field, written plainly: blanks, an optional sign, one or more digits
// to the end of the field, and a 16-bit value; anything else is no value.
int16_t plainFieldValue(const QByteArray& field) {
  qsizetype i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  if (i == field.size()) return NoTempValue;
  long value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return NoTempValue;
    value = value * 10 + (field[i] - '0');
  }
  if (negative) value = -value;
  return value < -32768 || value > 32767 ? NoTempValue : static_cast<int16_t>(value);
}

// Lines of twenty different fields, at every width a thermal-string line can give several
// sensors: fields are read in pairs, by the word or by the byte depending on how much of
// the line follows them, and every way gives the plain rule's value.
TEST(DataFileReader, EveryFieldOfALineFollowsTheFieldRule) {
  constexpr int kSensors = 20;
  std::mt19937 rng(5);
  const char alphabet[] = " 0123456789+-:/";
  QByteArray bytes = "D122 SN 00017 \xA9 \r\n";
  std::vector<std::vector<QByteArray>> lines;  // per width, per line, the fields
  for (int width = 2; width <= 8; ++width) {
    bytes += "T1   SN 00042         ";
    for (int s = 0; s < kSensors; ++s) bytes += QByteArray::number(s % 10).rightJustified(width, ' ');
    bytes += "\r\n";
    auto& fields = lines.emplace_back();
    for (int m = 0; m < 300; ++m) {
      QByteArray line = "05.03.24 12:00:00 360V";
      for (int s = 0; s < kSensors; ++s) {
        QByteArray f(width, ' ');
        if (rng() % 2) {
          for (char& c : f) c = alphabet[rng() % (sizeof alphabet - 1)];
        } else {
          // Mostly well-formed: blanks, perhaps a sign, digits.
          const int digits = 1 + static_cast<int>(rng() % width);
          for (int k = width - digits; k < width; ++k) f[k] = static_cast<char>('0' + rng() % 10);
          if (digits < width && rng() % 2) f[width - digits - 1] = rng() % 2 ? '-' : '+';
        }
        fields.push_back(f);
        line += f;
      }
      // With a check value after the fields, the last ones are read by the word; without
      // it, by the byte.
      bytes += line + (m % 2 ? " (000)\r\n" : "\r\n");
    }
  }
  const DataFileContent c = parseWhole(bytes);
  ASSERT_EQ(c.radioSet.tkCount(0), 7);
  for (int t = 0; t < 7; ++t) {
    ASSERT_EQ(c.radioSet.measurementCount(0, t), 300);
    ASSERT_EQ(c.radioSet.sensorCount(0, t), kSensors);
    for (int m = 0; m < 300; ++m)
      for (int s = 0; s < kSensors; ++s) {
        const QByteArray& f = lines[t][static_cast<size_t>(m) * kSensors + s];
        ASSERT_EQ(c.radioSet.Temp[0][t][s][m], plainFieldValue(f))
            << "width " << t + 2 << " field \"" << f.constData() << '"';
      }
  }
  EXPECT_EQ(c.damagedCount, 0);
}

// A device failing part-way: what was read before stays, the reading is not complete.
class FailingDevice : public QIODevice {
 public:
  FailingDevice(QByteArray bytes, qint64 failAt) : bytes_(std::move(bytes)), failAt_(failAt) {}

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (pos_ >= failAt_) {
      setErrorString(QStringLiteral("input/output error"));
      return -1;
    }
    const qint64 n = std::min(maxSize, failAt_ - pos_);
    std::memcpy(data, bytes_.constData() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }
  bool isSequential() const override { return true; }

 private:
  QByteArray bytes_;
  qint64 failAt_;
  qint64 pos_ = 0;
};

TEST(DataFileReader, InputErrorEndsTheReadingKeepingWhatCameBefore) {
  const QByteArray bytes = manyStrings();
  FailingDevice device(bytes, bytes.size() / 2);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  const DataFileContent c = DataFileReader(2000, 64).read(device);
  EXPECT_FALSE(c.endReached);
  EXPECT_EQ(c.errorText, QStringLiteral("Ошибка ввода-вывода"));  // the device's reason, said in Russian
  ASSERT_GE(c.radioLoggers.size(), 1u);
  EXPECT_EQ(c.radioSet.measurementCount(0, 0), 60);
}

TEST(DataFileReader, ReadsAFileLargerThanItsBuffer) {
  QTemporaryDir dir;
  const QByteArray bytes = manyStrings();
  const QString path = writeTestFile(dir.filePath(QStringLiteral("many.tmd")), bytes);
  DataFileContent c;
  QString error;
  ASSERT_TRUE(DataFileReader(2000, 512).readFile(path, c, error));
  expectSameContent(c, parseWhole(bytes));
  EXPECT_TRUE(c.endReached && c.signatureOk);

  EXPECT_FALSE(DataFileReader(2000).readFile(dir.filePath(QStringLiteral("missing.tmd")), c, error));
  EXPECT_FALSE(error.isEmpty());
}

// Room is reserved ahead from the bytes left in the file; many short strings followed by a
// long tail must not each keep room for that whole tail.
TEST(DataFileReader, RoomReservedAheadStaysBoundedByTheFile) {
  QByteArray bytes = "D122 SN 00017 \xA9 \r\n";
  for (int k = 0; k < 200; ++k) bytes += "T1   SN 00042               0    100\r\n05.03.24 12:00:00 360V (000)\r\n";
  const QByteArray tail = "// " + QByteArray(100, '-') + "\r\n";
  for (int i = 0; i < 20000; ++i) bytes += tail;
  const DataFileContent c = stream(bytes, DataFileReader::DefaultBufferSize);
  ASSERT_EQ(c.radioSet.tkCount(0), 200);
  size_t reserved = 0;
  for (int k = 0; k < 200; ++k) {
    reserved += c.radioSet.MeasTime[0][k].capacity() * sizeof(double);
    reserved += c.radioSet.BatteryVoltage[0][k].capacity() * sizeof(int16_t);
    for (const auto& series : c.radioSet.Temp[0][k]) reserved += series.capacity() * sizeof(int16_t);
  }
  EXPECT_LT(reserved, static_cast<size_t>(bytes.size()));
}

}  // namespace
