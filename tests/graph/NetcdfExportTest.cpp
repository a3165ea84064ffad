/*
 * Writes one logger string's temperature profiles with NetcdfExport::write and checks the file as
 * netCDF4-python reads it through readNetcdfBack. The fixture keeps a temporary folder, so entries
 * can show that a write leaves exactly the expected files. It also builds a small set whose
 * sensors and measurements are out of order. The tests cover data layout and attributes, writing
 * in blocks, period limits and repeated measurements, strings the file cannot hold, and failed
 * writes that must keep an earlier file untouched.
 */
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "NetcdfExportReadBack.h"
#include "TestSupport.h"
#include "data/DayCount.h"
#include "graph/NetcdfExport.h"

namespace {

using samples::at;

/// A value as the file holds it: the float nearest to the hundredths, or null when missing.
QJsonValue stored(int16_t v) {
  // Dividing by 100 and passing through float gives the value exactly as a float32 variable holds
  // it, so 1234 compares equal to the float nearest 12.34.
  return v == NoTempValue ? QJsonValue() : QJsonValue(static_cast<double>(static_cast<float>(v / 100.0)));
}

class NetcdfExportTest : public ::testing::Test {
 protected:
  /// The file as netCDF4-python reads it; a missing reader fails the test.
  QJsonObject readBack(const QString& fileName) {
    QString error;
    const QJsonObject file = readNetcdfBack(fileName, &error);
    // An empty object means the reader was missing or failed, and the error text goes into the
    // failure message.
    EXPECT_FALSE(file.isEmpty()) << error.toStdString();
    return file;
  }

  QStringList entries() const {
    // Hidden files and folders are listed too, so a temporary file or folder left behind by a
    // write shows up.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
  }

  /// One logger, one string of serial 42 whose sensors are listed out of depth order (one
  /// above the ground), measurements out of time order, one value missing.
  static MeasurementSet outOfOrder() {
    MeasurementSet set;
    set.reset(1);
    set.clearFirstString(0);
    set.TkSn[0][0] = 42;
    set.TkType[0][0] = 1;
    // Distances are in centimetres, so the sensors sit at 1.5 m, -0.2 m and 0.5 m, and the file
    // must order them by depth.
    set.Distance[0][0] = {150, -20, 50};
    set.Temp[0][0].resize(3);
    const int16_t a[] = {-512, 1234, 87};
    const int16_t b[] = {-498, NoTempValue, 90};
    const int16_t c[] = {-505, 1001, -3};
    // Appended as middle, earliest, latest, so the file must sort them; 361 is the battery voltage
    // in hundredths.
    set.appendMeasurement(0, 0, at(2024, 3, 6, 4, 0, 7), 361, b);
    set.appendMeasurement(0, 0, at(2024, 3, 5, 12, 0, 0), 365, a);
    set.appendMeasurement(0, 0, at(2024, 3, 7, 0, 0, 0), 359, c);
    return set;
  }

  QTemporaryDir dir;
};

TEST_F(NetcdfExportTest, ReadsBackAsACfTimeSeriesOfProfiles) {
  const MeasurementSet set = outOfOrder();
  const QString name = dir.filePath("string.nc");
  // A fixed clock makes the time in the history attribute known in advance.
  const ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(4, 5, 6), Qt::UTC));
  NetcdfExport::Options options;
  options.comment = QStringLiteral("Скважина 3, «север»");
  options.clock = &clock;
  QString error;
  ASSERT_TRUE(NetcdfExport::write(set, 0, 0, "D122SN00017", name, &error, options)) << error.toStdString();
  // Only the finished file remains, with no temporary file beside it.
  EXPECT_EQ(entries(), QStringList{"string.nc"});

  const QJsonObject file = readBack(name);
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(file["model"].toString(), "NETCDF4_CLASSIC");
  const QJsonObject dims = file["dims"].toObject();
  EXPECT_EQ(dims["time"].toObject()["size"].toInt(), 3);
  // The time dimension has a fixed size equal to the measurement count.
  EXPECT_FALSE(dims["time"].toObject()["unlimited"].toBool());
  EXPECT_EQ(dims["depth"].toObject()["size"].toInt(), 3);

  const QJsonObject vars = file["vars"].toObject();
  const QJsonObject depth = vars["depth"].toObject();
  EXPECT_EQ(depth["values"].toArray(), (QJsonArray{-0.2, 0.5, 1.5}));
  EXPECT_EQ(depth["attrs"].toObject(), (QJsonObject{{"standard_name", "depth"},
                                                    {"long_name", QStringLiteral("глубина датчика")},
                                                    {"units", "m"},
                                                    {"positive", "down"},
                                                    {"axis", "Z"}}));

  // Seconds since 1970 on the logger's clock, in time order; a CF reader gets the same times.
  const QJsonObject time = vars["time"].toObject();
  EXPECT_EQ(time["dtype"].toString(), "float64");
  // The logger's clock time is converted with no zone shift, so the decoded ISO times equal the
  // times passed to appendMeasurement.
  EXPECT_EQ(time["values"].toArray(), (QJsonArray{1709640000.0, 1709697607.0, 1709769600.0}));
  EXPECT_EQ(file["times"].toArray(), (QJsonArray{"2024-03-05T12:00:00", "2024-03-06T04:00:07", "2024-03-07T00:00:00"}));
  const QJsonObject timeAttrs = time["attrs"].toObject();
  EXPECT_EQ(timeAttrs["units"].toString(), "seconds since 1970-01-01 00:00:00");
  EXPECT_EQ(timeAttrs["standard_name"].toString(), "time");
  EXPECT_EQ(timeAttrs["axis"].toString(), "T");
  EXPECT_THAT(timeAttrs["comment"].toString().toStdString(), testing::HasSubstr("местное время по часам логгера"));

  // Rows by time, columns by depth; the missing value is masked.
  const QJsonObject temperature = vars["temperature"].toObject();
  EXPECT_EQ(temperature["dims"].toArray(), (QJsonArray{"time", "depth"}));
  EXPECT_EQ(temperature["dtype"].toString(), "float32");
  // Row a was logged at distances 150, -20 and 50, so sorted by depth it reads 1234, 87, -512; the
  // missing value in row b reads back as null.
  const QJsonArray expected = {QJsonArray{stored(1234), stored(87), stored(-512)},
                               QJsonArray{QJsonValue(), stored(90), stored(-498)},
                               QJsonArray{stored(1001), stored(-3), stored(-505)}};
  EXPECT_EQ(temperature["values"].toArray(), expected);
  const QJsonObject tempAttrs = temperature["attrs"].toObject();
  EXPECT_EQ(tempAttrs["units"].toString(), "degree_Celsius");
  EXPECT_EQ(tempAttrs["standard_name"].toString(), "temperature_in_ground");
  EXPECT_EQ(tempAttrs["_FillValue"].toDouble(), tempAttrs["missing_value"].toDouble());
  // The fill value and the missing value agree and lie far above any measured value.
  EXPECT_GT(tempAttrs["_FillValue"].toDouble(), 1e30);
  const QJsonObject filters = temperature["filters"].toObject();
  EXPECT_TRUE(filters["zlib"].toBool());
  EXPECT_TRUE(filters["shuffle"].toBool());
  EXPECT_EQ(filters["complevel"].toInt(), 1);

  EXPECT_EQ(vars["battery_voltage"].toObject()["values"].toArray(),
            (QJsonArray{static_cast<double>(3.65f), static_cast<double>(3.61f), static_cast<double>(3.59f)}));
  EXPECT_EQ(vars["battery_voltage"].toObject()["attrs"].toObject()["units"].toString(), "V");
  EXPECT_EQ(file["station"].toString(), "D122SN00017");
  EXPECT_EQ(vars["station_id"].toObject()["attrs"].toObject()["cf_role"].toString(), "timeseries_id");

  const QJsonObject globals = file["globals"].toObject();
  EXPECT_EQ(globals["Conventions"].toString(), "CF-1.8");
  EXPECT_EQ(globals["featureType"].toString(), "timeSeriesProfile");
  EXPECT_EQ(globals["logger_id"].toString(), "D122SN00017");
  // The serial is written zero padded to five digits.
  EXPECT_EQ(globals["string_serial"].toString(), "00042");
  EXPECT_EQ(globals["string_type"].toInt(), 1);
  EXPECT_EQ(globals["sensor_positions_m"].toArray(), (QJsonArray{1.5, -0.2, 0.5}));  // the string's own order
  EXPECT_EQ(globals["comment"].toString(), QStringLiteral("Скважина 3, «север»"));
  EXPECT_TRUE(globals["source"].toString().startsWith("Tundrabase 1.")) << globals["source"].toString().toStdString();
  // The history is the clock's time in UTC, followed by the source text.
  EXPECT_EQ(globals["history"].toString(),
            QStringLiteral("2026-12-14T04:05:06Z записан программой ") + globals["source"].toString());
  EXPECT_EQ(globals["title"].toString(), QStringLiteral("Температура грунта: логгер D122SN00017, термокоса 00042"));
}

// More measurements than one block holds, in reverse time order, with a string of one
// sensor beside it: every value lands at its time across the blocks' seams.
TEST_F(NetcdfExportTest, LongStringsAreWrittenBlockByBlock) {
  // Two full blocks and five more, so values cross two seams and the last block is partial.
  const int count = 2 * NetcdfExport::ChunkTimes + 5;
  MeasurementSet set;
  set.reset(1);
  set.clearFirstString(0);
  set.Distance[0][0] = {0, 100, 200, 400};
  set.Temp[0][0].resize(4);
  // A second string with one sensor at 3 m, so each export must pick out only its own string.
  set.addString(0, 7, 1, {300});
  uint32_t noise = 12345;
  for (int m = count - 1; m >= 0; --m) {
    int16_t values[4];
    for (int16_t& v : values) {
      // A fixed linear congruential sequence gives repeatable values: about one in fifty is
      // missing, and the rest run from -4000 to 3999 hundredths.
      noise = noise * 1103515245u + 12345u;
      v = (noise >> 16) % 50 == 0 ? NoTempValue : static_cast<int16_t>(static_cast<int>((noise >> 8) % 8000) - 4000);
    }
    const double t = at(2020, 1, 1, 0, 0, 0) + m / 24.0;
    // Times are an hour apart and the voltage cycles through 90 values, so a row landing in the
    // wrong place shows in every column.
    set.appendMeasurement(0, 0, t, static_cast<int16_t>(300 + m % 90), values);
    set.appendMeasurement(0, 1, t, 300, values);
  }

  for (const int tk : {0, 1}) {
    SCOPED_TRACE(tk);
    const QString name = dir.filePath(QStringLiteral("long%1.nc").arg(tk));
    QString error;
    ASSERT_TRUE(NetcdfExport::write(set, 0, tk, "D121SN00033", name, &error)) << error.toStdString();
    const QJsonObject file = readBack(name);
    ASSERT_FALSE(file.isEmpty());
    const QJsonObject vars = file["vars"].toObject();
    const QJsonArray times = vars["time"].toObject()["values"].toArray();
    const QJsonArray rows = vars["temperature"].toObject()["values"].toArray();
    const QJsonArray volts = vars["battery_voltage"].toObject()["values"].toArray();
    ASSERT_EQ(times.size(), count);
    ASSERT_EQ(rows.size(), count);
    const int sensors = set.sensorCount(0, tk);
    for (int k = 0; k < count; ++k) {
      const int m = count - 1 - k;  // the set holds them newest first
      // Comparing through secondsSince1970 makes the test use the same time conversion as the
      // file.
      ASSERT_EQ(times[k].toDouble(), NetcdfExport::secondsSince1970(set.MeasTime[0][tk][m])) << k;
      const QJsonArray row = rows[k].toArray();
      ASSERT_EQ(row.size(), sensors);
      for (int s = 0; s < sensors; ++s) ASSERT_EQ(row[s], stored(set.Temp[0][tk][s][m])) << k << " " << s;
      ASSERT_EQ(volts[k].toDouble(), static_cast<double>(static_cast<float>(set.BatteryVoltage[0][tk][m] / 100.0)));
    }
  }
}

// The period keeps its ends; a measurement delivered twice is written once; a string with no
// measurement in the period still makes a file a reader opens.
TEST_F(NetcdfExportTest, PeriodAndRepeatedMeasurements) {
  MeasurementSet set = outOfOrder();
  const int16_t again[] = {-512, 1234, 87};
  // The same time and values again, which must be written only once.
  set.appendMeasurement(0, 0, at(2024, 3, 5, 12, 0, 0), 365, again);

  // An empty from or to leaves that end open, and given ends are inclusive. A period after all the
  // data still gives a readable file with no rows.
  const struct {
    QDateTime from, to;
    QJsonArray times;
  } cases[] = {
      {{}, {}, {"2024-03-05T12:00:00", "2024-03-06T04:00:07", "2024-03-07T00:00:00"}},
      {QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
       QDateTime(QDate(2024, 3, 6), QTime(4, 0, 7)),
       {"2024-03-05T12:00:00", "2024-03-06T04:00:07"}},
      {QDateTime(QDate(2024, 3, 6), QTime(0, 0)), {}, {"2024-03-06T04:00:07", "2024-03-07T00:00:00"}},
      {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.to.toString(Qt::ISODate).toStdString());
    NetcdfExport::Options options;
    options.from = c.from;
    options.to = c.to;
    // Every case rewrites the same file, so each write must replace the previous one.
    const QString name = dir.filePath("period.nc");
    QString error;
    ASSERT_TRUE(NetcdfExport::write(set, 0, 0, "D122SN00017", name, &error, options)) << error.toStdString();
    const QJsonObject file = readBack(name);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file["times"].toArray(), c.times);
    EXPECT_EQ(file["vars"].toObject()["temperature"].toObject()["values"].toArray().size(), c.times.size());
  }
}

// What the file cannot hold is refused before anything is written: the earlier file stays.
TEST_F(NetcdfExportTest, RefusedStringsLeaveTheEarlierFile) {
  MeasurementSet base = outOfOrder();
  const struct {
    const char* what;
    std::function<void(MeasurementSet&)> change;
    int tk;
    QString reason;
  } cases[] = {
      {"probe", [](MeasurementSet& s) { s.TkType[0][0] = 4; }, 0,
       QStringLiteral("термокоса измеряет другие величины, а не температуру по глубине")},
      {"two sensors on one position",
       [](MeasurementSet& s) {
         // Two sensors at 50 cm would give two columns for one depth.
         s.Distance[0][0] = {50, -20, 50};
       },
       0, QStringLiteral("два датчика термокосы на одной глубине (0.5 м)")},
      {"no sensors", [](MeasurementSet& s) { s.addString(0, 9, 1, {}); }, 1,
       QStringLiteral("у термокосы нет датчиков")},
      {"no such string", [](MeasurementSet&) {}, 1, QStringLiteral("нет такой термокосы")},
      {"one second, two readings",
       [](MeasurementSet& s) {
         const int16_t other[] = {-512, 1235, 87};
         // A reading 0.2 s after an existing one falls in the same whole second but differs, so
         // the file would need two rows for one time.
         s.appendMeasurement(0, 0, at(2024, 3, 6, 4, 0, 7) + 0.2 / 86400, 361, other);
       },
       0, QStringLiteral("два замера 2024-03-06T04:00:07 с разными значениями")},
  };
  // This file is in place before each attempt; a refusal must leave its text as it was and add no
  // other file.
  const QString name = writeTestFile(dir.filePath("string.nc"), "earlier file");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes its own copy of the base set.
    MeasurementSet set = base;
    c.change(set);
    QString error;
    EXPECT_FALSE(NetcdfExport::write(set, 0, c.tk, "D122SN00017", name, &error));
    EXPECT_EQ(error, c.reason);
    EXPECT_TRUE(readTestFile(name) == "earlier file");
    EXPECT_EQ(entries(), QStringList{"string.nc"});
  }
}

// A full disk or a folder that cannot take the file: the reason in Russian, the earlier file
// as it was, nothing left beside it.
TEST_F(NetcdfExportTest, AFailedWriteKeepsTheEarlierFile) {
  MeasurementSet set;
  set.reset(1);
  set.clearFirstString(0);
  set.Distance[0][0].resize(16);
  // Sixteen sensors 0.5 m apart over 20000 hourly measurements, so the write runs into the size
  // limit below.
  for (size_t s = 0; s < 16; ++s) set.Distance[0][0][s] = static_cast<int16_t>(s * 50);
  set.Temp[0][0].resize(16);
  uint32_t noise = 777;
  for (int m = 0; m < 20000; ++m) {
    int16_t values[16];
    for (int16_t& v : values) {
      noise = noise * 1103515245u + 12345u;
      v = static_cast<int16_t>(static_cast<int>((noise >> 8) % 8000) - 4000);
    }
    set.appendMeasurement(0, 0, at(2020, 1, 1, 0, 0, 0) + m / 24.0, 300, values);
  }

  const QString name = writeTestFile(dir.filePath("string.nc"), "earlier file");
  QString error;
  bool written = true;
  {
    // The limit holds only inside this block, so the folder cases below write without it.
    const FileSizeLimit limit(64 * 1024);
    written = NetcdfExport::write(set, 0, 0, "D122SN00017", name, &error);
  }
  EXPECT_FALSE(written);
  EXPECT_THAT(error.toStdString(), testing::StartsWith("не удалось"));
  EXPECT_TRUE(readTestFile(name) == "earlier file");
  // Nothing is left from the failed write, not even a partial temporary file.
  EXPECT_EQ(entries(), QStringList{"string.nc"});

  // Tests run as root, so a folder is made unwritable by not being one.
  const QString plain = writeTestFile(dir.filePath("plain"), "a file, not a folder");
  const struct {
    QString fileName;
    QString reason;
  } folders[] = {
      {plain + "/string.nc",
       QStringLiteral("нельзя создать файл в папке %1: Это не каталог").arg(QDir::toNativeSeparators(plain))},
      {dir.filePath("missing/string.nc"),
       QStringLiteral("нельзя создать файл в папке %1: Файл или каталог не существует")
           .arg(QDir::toNativeSeparators(dir.filePath("missing")))},
  };
  // Writing through a regular file or into a missing folder fails, and the error gives the
  // folder's native path and the system's reason.
  for (const auto& f : folders) {
    error.clear();
    EXPECT_FALSE(NetcdfExport::write(set, 0, 0, "D122SN00017", f.fileName, &error));
    EXPECT_EQ(error, f.reason);
  }
  // The failed attempts left no file beside the two the test made itself.
  EXPECT_EQ(entries(), (QStringList{"plain", "string.nc"}));
}

}  // namespace
