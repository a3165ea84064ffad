/*
 * Tests SuggestedFileName, which builds a default file name from a logger identifier and the date
 * of its newest measurement, or from the ticked radio loggers. Characters that would leave the
 * folder become underscores. An unusable input gives an empty name.
 */
#include <gtest/gtest.h>

#include "DataFileSamples.h"
#include "commands/SuggestedFileName.h"

namespace {

RfLogger listed(const char* id, bool selected = true) {
  RfLogger logger;
  logger.LoggerId = QString::fromLatin1(id);
  logger.Selected = selected;
  return logger;
}

// Measurements on 5 and 6 March 2024 (the newest last), then one logger with no measurement.
MeasurementSet threeLoggers() {
  MeasurementSet set = samples::twoSensorsThreeMeasurements();
  samples::addLogger(set, {2}, 0, 1);
  const int16_t v[] = {100, 200};
  // Logger 1, string 0 gets a single measurement, so its newest date is 2024-02-01.
  set.appendMeasurement(1, 0, samples::at(2024, 2, 1, 0, 0, 0), 360, v);
  samples::addLogger(set, {2}, 0, 2);
  return set;
}

TEST(SuggestedFileName, OneLogger) {
  const MeasurementSet set = threeLoggers();
  const struct {
    int logger;
    const char* id;
    const char* expected;
  } cases[] = {
      {0, "D121SN00012", "D121SN00012_2024-03-06.tmd"},
      {1, "D121SN00013", "D121SN00013_2024-02-01.tmd"},
      {2, "D121SN00014", "D121SN00014.tmd"},           // no measurement: no date
      {0, "../D1/2:3*", ".._D1_2_3__2024-03-06.tmd"},  // a file's identifier stays in its folder
      {0, "", ""},
      {3, "D121SN00015", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(SuggestedFileName::forLogger(set, c.logger, QString::fromLatin1(c.id), ".tmd"),
              QString::fromLatin1(c.expected));
  }
}

// The name uses the first ticked identifier plus "_и_ещё_N" for the N other ticked loggers, and
// the date of the newest measurement among the ticked loggers. With only logger 1 ticked, its
// February date is used even though logger 0 is newer.
TEST(SuggestedFileName, RadioLoggersTheDataFileTakes) {
  const MeasurementSet set = threeLoggers();
  const struct {
    const char* name;
    RfLoggerArray loggers;
    const char* expected;
  } cases[] = {
      {"all ticked",
       {listed("D121SN00012"), listed("D121SN00013"), listed("D121SN00014")},
       "D121SN00012_и_ещё_2_2024-03-06.tmd"},
      {"the newest one unticked",
       {listed("D121SN00012", false), listed("D121SN00013"), listed("D121SN00014", false)},
       "D121SN00013_2024-02-01.tmd"},
      {"none ticked", {listed("D121SN00012", false)}, ""},
      {"no list", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SuggestedFileName::forRadioLoggers(set, c.loggers, ".tmd"), QString::fromUtf8(c.expected));
  }
}

}  // namespace
