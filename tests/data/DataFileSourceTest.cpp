#include <QBuffer>

#include <gtest/gtest.h>

#include "DataFileSamples.h"
#include "data/DataFileReader.h"
#include "data/DataFileSource.h"
#include "data/DataFileWriter.h"

namespace {

// Heap bytes a read set holds: the room of every array (spare room included), the
// per-sensor arrays themselves and the smallest block the allocator hands out for each.
uint64_t heldBytes(const MeasurementSet& set) {
  uint64_t bytes = 0;
  const auto block = [](uint64_t used) { return used == 0 ? 0 : std::max<uint64_t>(used, 32); };
  for (int i = 0; i < set.loggerCount(); ++i) {
    for (int k = 0; k < set.tkCount(i); ++k) {
      bytes += block(set.MeasTime[i][k].capacity() * sizeof(double));
      bytes += block(set.BatteryVoltage[i][k].capacity() * sizeof(int16_t));
      bytes += block(set.Distance[i][k].capacity() * sizeof(int16_t));
      bytes += set.Temp[i][k].capacity() * sizeof(std::vector<int16_t>);
      for (const auto& series : set.Temp[i][k]) bytes += block(series.capacity() * sizeof(int16_t));
    }
  }
  return bytes;
}

QByteArray stringLine(int sensors) {
  QByteArray bytes = "T1   SN 00042         ";
  for (int s = 0; s < sensors; ++s) bytes += QByteArray::number(100 + s).rightJustified(5, ' ');
  return bytes + "\r\n";
}

QByteArray loggerAndString(int sensors) { return "D122 SN 00017 \xA9 \r\n" + stringLine(sensors); }

QByteArray repeated(const QByteArray& line, int times) {
  QByteArray bytes;
  bytes.reserve(line.size() * times);
  for (int i = 0; i < times; ++i) bytes += line;
  return bytes;
}

// Layouts that decode into far more than their size, and an ordinary file for comparison.
TEST(DataFileSource, EstimateCoversWhatTheReaderHolds) {
  MeasurementSet written;
  samples::addLogger(written, {255, 12}, 400, 1);
  RfLoggerArray loggers(1);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  const QByteArray ordinary = DataFileWriter::radioBytes(written, loggers, samples::exampleWritten());

  // Short lines under a 255-sensor string: every one stands for 255 missing values.
  const QByteArray shortLines = loggerAndString(255) + repeated("05.03.24 12:00:00 1\r\n", 50000);
  // Many strings with one measurement each, after a long first line: each reserves room for
  // lines of its own length in the rest of the file.
  QByteArray manyStrings;
  for (int logger = 0; logger < 4; ++logger) {
    manyStrings += loggerAndString(255);
    for (int k = 0; k < 254; ++k)
      manyStrings += stringLine(255) + "05.03.24 12:00:00 360V" + QByteArray(1400, ' ') + " (000)\r\n";
  }

  const struct {
    const char* name;
    QByteArray bytes;
    bool hostile;
  } cases[] = {{"ordinary", ordinary, false}, {"short lines", shortLines, true}, {"many strings", manyStrings, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QBuffer device;
    device.setData(c.bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const uint64_t estimate = DataFileSource::EstimateDecodedBytes(device);
    EXPECT_EQ(device.pos(), 0);
    const DataFileContent content = DataFileReader(2000).read(device);
    ASSERT_TRUE(content.endReached);
    const uint64_t held = heldBytes(content.radioSet);
    const auto size = static_cast<uint64_t>(c.bytes.size());
    EXPECT_GE(estimate, held);
    EXPECT_LE(estimate, DataFileSource::WorstCaseBytes(size));
    // The line buffer and the room reserved ahead come on top of the values.
    EXPECT_LE(estimate, 2 * held + 2 * size + (uint64_t(2) << 20));
    if (c.hostile) {
      EXPECT_GT(held, 4 * size);
    } else {
      EXPECT_LT(held, size);
    }
  }
}

TEST(DataFileSource, MemoryLimitComesFromTheEnvironmentOrTheMachine) {
  qputenv("TUNDRABASE_MEMORY_LIMIT_MB", "12");
  EXPECT_EQ(DataFileSource::DefaultMemoryLimit(), uint64_t(12) << 20);
  EXPECT_EQ(DataFileSource().memoryLimit(), uint64_t(12) << 20);
  EXPECT_EQ(DataFileSource(5000).memoryLimit(), 5000u);
  qputenv("TUNDRABASE_MEMORY_LIMIT_MB", "none");
  const uint64_t machine = DataFileSource::DefaultMemoryLimit();
  qunsetenv("TUNDRABASE_MEMORY_LIMIT_MB");
  EXPECT_EQ(DataFileSource::DefaultMemoryLimit(), machine);
  EXPECT_GT(machine, uint64_t(64) << 20);
}

}  // namespace
