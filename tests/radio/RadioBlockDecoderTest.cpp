/*
 * Builds logger answers byte by byte and feeds them to HeaderCreator and DataCreator, checking
 * return codes, the fields stored into RfLogger and MeasurementSet, edge values and the refusal of
 * damaged input. header() and record() lay out the wire format, each with a Crc8 over the bytes
 * before it. DataCreator refuses records for a logger index with no accepted header, and a
 * repeated header clears that logger's earlier records. The LoggerCommand builders are checked for
 * their fixed 18-byte shape.
 */
#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Crc8.h"
#include "base/DateTimeValue.h"
#include "radio/LoggerCommand.h"
#include "radio/RadioBlockDecoder.h"

namespace {

const QString kId = QStringLiteral("D123SN00042");
// Added to the two-digit year byte, so 24 decodes as 2024.
constexpr int kCentury = 2000;

// Defaults form a valid header: three sensors with one distance each, and a clock of 15 January
// 2026 10:20:30 given as day, month, two-digit year.
struct HeaderFields {
  uint8_t type = 2;
  uint16_t tkSn = 0x1234;
  std::vector<uint16_t> distances = {50, 150, 250};
  uint8_t error = 3;
  uint16_t battery = 362;
  uint8_t date[3] = {15, 1, 26};
  uint8_t time[3] = {10, 20, 30};
  uint16_t correction = 0;
  uint8_t period = 2;
  uint16_t stored = 500;
};

// Big-endian: the high byte goes first.
void put16(QByteArray& b, uint16_t v) {
  b.append(static_cast<char>(v >> 8));
  b.append(static_cast<char>(v & 0xFF));
}

// The layout is id, type, serial, sensor count, one 16-bit distance per sensor, 0x55, a CRC of
// everything before it, then error, battery, date, time, correction, period and stored count. With
// no sensors that is 11+1+2+1+1+1 plus 1+2+3+3+2+1+2, 31 bytes.
QByteArray header(const HeaderFields& f, const QString& id = kId) {
  QByteArray b = id.toLatin1();
  b.append(static_cast<char>(f.type));
  put16(b, f.tkSn);
  b.append(static_cast<char>(f.distances.size()));
  for (uint16_t d : f.distances) put16(b, d);
  b.append('\x55');
  b.append(static_cast<char>(Crc8::compute(b.constData(), static_cast<size_t>(b.size()))));
  b.append(static_cast<char>(f.error));
  put16(b, f.battery);
  b.append(reinterpret_cast<const char*>(f.date), 3);
  b.append(reinterpret_cast<const char*>(f.time), 3);
  put16(b, f.correction);
  b.append(static_cast<char>(f.period));
  put16(b, f.stored);
  return b;
}

// The layout is day, month, two-digit year, hour, minute, second, a 16-bit battery, one 16-bit
// value per sensor, a zero byte and a CRC of all before it. That makes 10 bytes plus 2 per sensor,
// 14 for two sensors.
QByteArray record(std::array<uint8_t, 6> when, uint16_t battery, const std::vector<uint16_t>& temps) {
  QByteArray b(reinterpret_cast<const char*>(when.data()), 6);
  put16(b, battery);
  for (uint16_t t : temps) put16(b, t);
  b.append('\x00');
  b.append(static_cast<char>(Crc8::compute(b.constData(), static_cast<size_t>(b.size()))));
  return b;
}

// Turns calendar fields into the double day count the decoders store; FieldEdges divides seconds
// by 86400 to add to it.
double at(int y, int mo, int d, int h, int mi, int s) { return *DateTimeValue::encode(y, mo, d, h, mi, s); }

}  // namespace

TEST(Crc8, CheckValueOfOneToNine) { EXPECT_EQ(Crc8::compute("123456789", 9), 0xA1); }

TEST(HeaderCreator, ReturnCodes) {
  const QByteArray good = header({});
  QByteArray badCrc = good;
  // Index 15 is the first distance's high byte (11 id bytes, type, two serial bytes, count), so
  // flipping a bit there leaves the stored CRC stale.
  badCrc[kId.size() + 4] = static_cast<char>(badCrc.at(kId.size() + 4) ^ 1);
  HeaderFields badDate;
  badDate.date[1] = 13;
  HeaderFields badHour;
  badHour.time[0] = 24;
  struct Case {
    const char* name;
    QByteArray data;
    int expected;
  } cases[] = {
      {"good", good, HeaderAccepted},
      {"other logger", header({}, QStringLiteral("D123SN00043")), HeaderEchoDiffers},
      {"empty", {}, HeaderEchoDiffers},
      {"echo only", kId.toLatin1(), HeaderWrongLength},
      {"one byte short", good.left(good.size() - 1), HeaderWrongLength},
      {"one byte long", good + "x", HeaderWrongLength},
      {"bad crc", badCrc, HeaderCheckFailed},
      {"month 13", header(badDate), HeaderCheckFailed},
      {"hour 24", header(badHour), HeaderCheckFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RfLogger logger;
    logger.LoggerId = kId;
    MeasurementSet results;
    results.reset(1);
    EXPECT_EQ(HeaderCreator(c.data, 0, logger, results, kCentury), c.expected);
    if (c.expected != HeaderAccepted) {
      // A refused header leaves the sensor count at zero.
      EXPECT_EQ(logger.SensorCount, 0);
    }
  }
}

TEST(HeaderCreator, StoresTheHeader) {
  RfLogger logger;
  logger.LoggerId = kId;
  MeasurementSet results;
  results.reset(2);
  RadioHeader h;
  HeaderFields f;
  f.tkSn = 0xFFFE;
  f.distances = {0xFF9C, 100};
  QStringList log;
  ASSERT_EQ(HeaderCreator(header(f), 1, logger, results, kCentury, &h, [&](const QString& l) { log.append(l); }),
            HeaderAccepted);
  EXPECT_EQ(log, QStringList{QStringLiteral("in HeaderCreator")});
  EXPECT_EQ(results.TkType[1][0], 2);
  // Serial and distances are stored as signed 16-bit values: 0xFFFE becomes -2 and 0xFF9C becomes
  // -100.
  EXPECT_EQ(results.TkSn[1][0], -2);
  EXPECT_EQ(results.Distance[1][0], (std::vector<int16_t>{-100, 100}));
  EXPECT_EQ(results.Temp[1][0].size(), 2u);
  EXPECT_TRUE(results.isConsistent());
  EXPECT_EQ(logger.SensorCount, 2);
  // Battery is in hundredths of a volt: 362 gives 3.62.
  EXPECT_DOUBLE_EQ(logger.BatteryVolts, 3.62);
  EXPECT_EQ(logger.ErrorCode, 3);
  EXPECT_EQ(logger.PeriodHours, 2);
  EXPECT_EQ(logger.StoredCount, 500);
  EXPECT_DOUBLE_EQ(logger.ClockTime, at(2026, 1, 15, 10, 20, 30));
  // The window shows the string's serial as the file writes it, not as a negative number.
  EXPECT_EQ(h.tkSerial(), 0xFFFE);
}

TEST(HeaderCreator, FieldEdges) {
  RfLogger logger;
  logger.LoggerId = kId;
  MeasurementSet results;
  results.reset(1);

  HeaderFields none;
  none.distances.clear();
  EXPECT_EQ(header(none).size(), 31);
  EXPECT_EQ(HeaderCreator(header(none), 0, logger, results, kCentury), HeaderAccepted);
  EXPECT_EQ(logger.SensorCount, 0);

  HeaderFields f;
  f.period = 0;
  f.correction = 1;
  EXPECT_EQ(HeaderCreator(header(f), 0, logger, results, kCentury), HeaderAccepted);
  // A period of 0 is stored as 1 hour.
  EXPECT_EQ(logger.PeriodHours, 1);
  // Each correction unit adds 8 seconds to the clock: 1 moves 10:20:30 to 10:20:38.
  EXPECT_NEAR(logger.ClockTime, at(2026, 1, 15, 10, 20, 38), 1e-9);

  f.correction = 0xFFFF;
  f.stored = 0xFFFF;
  f.battery = 0xFFFF;
  EXPECT_EQ(HeaderCreator(header(f), 0, logger, results, kCentury), HeaderAccepted);
  // A correction of 0xFFFF is 65535 × 8 = 524280 seconds, added as a fraction of days.
  EXPECT_NEAR(logger.ClockTime, at(2026, 1, 15, 10, 20, 30) + 524280.0 / 86400.0, 1e-9);
  EXPECT_EQ(logger.StoredCount, 65535);
  EXPECT_DOUBLE_EQ(logger.BatteryVolts, 655.35);
}

TEST(DataCreator, DecodesGoodRecordsAndSkipsBadOnes) {
  RfLogger logger;
  logger.LoggerId = kId;
  MeasurementSet results;
  results.reset(1);
  HeaderFields f;
  f.distances = {100, 200};
  ASSERT_EQ(HeaderCreator(header(f), 0, logger, results, kCentury), HeaderAccepted);

  // This first record carries extreme raw values: 0x8000 and 0x7FFF decode as -32768 and 32767.
  QByteArray block = record({31, 12, 24, 23, 59, 59}, 360, {0x8000, 0x7FFF});
  QByteArray bad = record({1, 1, 25, 0, 0, 0}, 359, {1, 2});
  bad[9] = 0x77;  // a temperature byte changed after the CRC was computed
  block += bad;
  // Battery 0xFFF6 is stored as -10.
  block += record({1, 1, 25, 1, 0, 0}, 0xFFF6, {0xFFFF, 0xFF9C});
  block += record({1, 13, 25, 2, 0, 0}, 358, {3, 4});  // month 13 passes its CRC only
  // Each two-sensor record is 14 bytes, so the block is 56.
  ASSERT_EQ(block.size(), 4 * RadioRecordSize(2));

  int32_t recordCount = 5;
  int skipped = 0;
  // Two of the four records pass; one fails its CRC and one its date. The running count grows from
  // 5 by the two decoded, and skipped counts the two refused.
  EXPECT_EQ(DataCreator(block, 4, 2, 0, results, kCentury, recordCount, {}, &skipped), 2);
  EXPECT_EQ(recordCount, 7);
  EXPECT_EQ(skipped, 2);
  ASSERT_EQ(results.measurementCount(0, 0), 2);
  EXPECT_DOUBLE_EQ(results.MeasTime[0][0][0], at(2024, 12, 31, 23, 59, 59));
  EXPECT_DOUBLE_EQ(results.MeasTime[0][0][1], at(2025, 1, 1, 1, 0, 0));
  // Temp is indexed by sensor, then by record, so sensor 0's series holds the first value of each
  // good record.
  EXPECT_EQ(results.BatteryVoltage[0][0], (std::vector<int16_t>{360, -10}));
  EXPECT_EQ(results.Temp[0][0][0], (std::vector<int16_t>{-32768, -1}));
  EXPECT_EQ(results.Temp[0][0][1], (std::vector<int16_t>{32767, -100}));
  EXPECT_TRUE(results.isConsistent());

  // A block one byte short or long is not decoded at all, not even its whole records.
  for (const QByteArray& wrong :
       {block.left(block.size() - 1), block + QByteArray(1, '\0'), block.left(RadioRecordSize(2))}) {
    // Each wrong length returns 0 and resets skipped, and the next checks show the results and
    // running count untouched.
    EXPECT_EQ(DataCreator(wrong, 4, 2, 0, results, kCentury, recordCount, {}, &skipped), 0);
    EXPECT_EQ(skipped, 0);
  }
  EXPECT_EQ(results.measurementCount(0, 0), 2);
  EXPECT_EQ(recordCount, 7);

  // A repeated header starts the logger over: the records of the earlier visit go, so a
  // re-visited logger does not store them twice.
  ASSERT_EQ(HeaderCreator(header(f), 0, logger, results, kCentury), HeaderAccepted);
  EXPECT_EQ(results.measurementCount(0, 0), 0);
  EXPECT_TRUE(results.isConsistent());
}

TEST(DataCreator, RefusesRecordsWithoutAMatchingHeader) {
  MeasurementSet results;
  results.reset(1);
  const QByteArray block = record({1, 1, 25, 0, 0, 0}, 360, {1, 2});
  int32_t count = 0;
  // Index 0 has had no header, and index 5 lies beyond the single logger that was reset, so both
  // calls are refused and the count stays 0.
  EXPECT_EQ(DataCreator(block, 1, 2, 0, results, kCentury, count), 0);
  EXPECT_EQ(DataCreator(block, 1, 2, 5, results, kCentury, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(results.isConsistent());
}

TEST(LoggerCommand, SevenByteTails) {
  const auto bytes = [](const char* s, int n) { return QByteArray(s, n); };
  EXPECT_EQ(LoggerCommand::Header(kId), "D123SN00042HEADER-");
  // Each command is the 11-byte id plus a 7-byte tail padded with '-'; DataBlock sends its start
  // and count big-endian after 'D'.
  EXPECT_EQ(LoggerCommand::DataBlock(kId, 0x0102, 0x00FF), kId.toLatin1() + bytes("D\x01\x02\x00\xFF--", 7));
  EXPECT_EQ(LoggerCommand::SetClock(kId, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))),
            kId.toLatin1() + bytes("T\x1F\x0C\x18\x17\x3B\x3A", 7));
  EXPECT_EQ(LoggerCommand::Erase(kId), "D123SN00042ERASE--");
  EXPECT_EQ(LoggerCommand::SetPeriod(kId, 0), kId.toLatin1() + bytes("P\x00-----", 7));
  EXPECT_EQ(LoggerCommand::Measure(kId), "D123SN00042MEASE--");
  EXPECT_EQ(LoggerCommand::SetChannel(kId, 12), kId.toLatin1() + bytes("C\x0C-----", 7));
  for (const QByteArray& c :
       {LoggerCommand::Header(kId), LoggerCommand::DataBlock(kId, 1, 2), LoggerCommand::Erase(kId),
        LoggerCommand::SetPeriod(kId, 3), LoggerCommand::Measure(kId), LoggerCommand::SetChannel(kId, 4),
        LoggerCommand::SetClock(kId, QDateTime(QDate(2026, 1, 1), QTime(0, 0)))})
    EXPECT_EQ(c.size(), 18);
  // Printable shows each non-printable byte as '.'.
  EXPECT_EQ(LoggerCommand::Printable(bytes("#T\x02\x00\x12", 5)), QStringLiteral("#T..."));
}
