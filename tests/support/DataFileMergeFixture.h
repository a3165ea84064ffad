#pragma once

#include <QTemporaryDir>

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "DataFileSamples.h"
#include "TestSupport.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/DataFileWriter.h"

// One logger with one string of two sensors; each row: hour of 1 June 2025, two values.
inline MeasurementSet oneString(const std::vector<std::array<int, 3>>& rows) {
  MeasurementSet set;
  set.reset(1);
  set.TkSn[0][0] = 42;
  set.TkType[0][0] = 1;
  set.Distance[0][0] = {0, 100};
  set.Temp[0][0].resize(2);
  for (const auto& r : rows) {
    const int16_t v[] = {static_cast<int16_t>(r[1]), static_cast<int16_t>(r[2])};
    set.appendMeasurement(0, 0, samples::at(2025, 6, 1, r[0], 0, 0), 360, v);
  }
  return set;
}

/// Data files to merge, written into a temporary folder and read back.
class DataFileMergeTest : public ::testing::Test {
 protected:
  QString usbFile(const QString& name, const MeasurementSet& set, const QDateTime& written) {
    return writeTestFile(dir.filePath(name), DataFileWriter::usbBytes(set, QStringLiteral("D122SN00017"), written));
  }
  DataFileContent read(const QString& name) {
    DataFileContent c;
    QString reason;
    EXPECT_TRUE(DataFileReader(2000).readFile(name, c, reason)) << reason.toStdString();
    return c;
  }
  QTemporaryDir dir;
};
