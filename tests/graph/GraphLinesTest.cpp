/*
 * Tests GraphLines, which turns a MeasurementSet of radio or USB loggers into time lines (one per
 * sensor, keyed by time) and sensor lines (one per measurement, keyed by temperature), then
 * attaches them to the GraphContent of a GraphWindowView. A Fixture grows the set one logger at a
 * time. BuildRfGraphLines fills one logger index, FillRfGraphLines refills any index, and
 * ShowRfGraph or ShowPageGraph put the chosen lines on the chart. FakeGraphWindow logs show, close
 * and cursor calls so their order can be compared. The last tests check how AddTimePoint and
 * GraphContent fit, bring into view or track the chart scales.
 */
#include <gtest/gtest.h>

#include "ManualClock.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "base/DateTimeValue.h"
#include "graph/GraphContent.h"
#include "graph/GraphLines.h"

namespace {

// Records what the show operations ask of the graph window.
class FakeGraphWindow : public GraphWindowView {
 public:
  // The chart takes this clock for its current time, so a fixed value makes any time-based result
  // repeatable.
  ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(14, 25, 37))};
  GraphContent chart{clock};
  bool showing = false;
  bool busy = false;
  bool rangeGroupVisible = false;
  // Log of "show", "close", "busy" and "normal" in call order; tests compare the whole sequence.
  QStringList calls;

  GraphContent& content() override { return chart; }
  bool isShowing() const override { return showing; }
  void closeWindow() override {
    calls << "close";
    showing = false;
  }
  void showWindow() override {
    calls << "show";
    showing = true;
    // Showing also clears busy without logging "normal", so a successful show ends the log with
    // "show".
    busy = false;
  }
  void setRangeGroupVisible(bool v) override { rangeGroupVisible = v; }
  void setBusyCursor(bool b) override {
    busy = b;
    calls << (b ? "busy" : "normal");
  }
};

// Date values count days, so an hour is 1/24; measurement m of the fixture lies m hours after d0.
constexpr double kHour = 1.0 / 24.0;

// A radio set of loggers with thermal string 0 holding the given distances and
// measurements[m][s] (hourly from day D).
struct Fixture {
  MeasurementSet set;
  RfLoggerArray loggers;
  // Day of the first measurement of each fixture logger; the optional from encode is taken
  // unchecked.
  double d0 = *DateTimeValue::encode(2026, 3, 10);

  void addLogger(const QString& id, uint8_t type, std::vector<int16_t> distances,
                 const std::vector<std::vector<int16_t>>& measurements) {
    // The new logger's index equals the current count, so loggers and set stay parallel.
    const int i = set.loggerCount();
    // reset runs on a copy and the earlier loggers' arrays are copied back afterwards, so the
    // fixture does not rely on what reset keeps.
    MeasurementSet grown = set;
    grown.reset(i + 1);
    for (int k = 0; k < i; ++k) {
      grown.TkSn[k] = set.TkSn[k];
      grown.TkType[k] = set.TkType[k];
      grown.Distance[k] = set.Distance[k];
      grown.MeasTime[k] = set.MeasTime[k];
      grown.BatteryVoltage[k] = set.BatteryVoltage[k];
      grown.Temp[k] = set.Temp[k];
    }
    set = grown;
    // Empties the new logger's slots so that string 0, added next, is its only string.
    set.TkSn[i].clear();
    set.TkType[i].clear();
    set.Distance[i].clear();
    set.MeasTime[i].clear();
    set.BatteryVoltage[i].clear();
    set.Temp[i].clear();
    // Counted before distances is moved into addString.
    const size_t sensors = distances.size();
    // Distances are in centimetres: the sensor-line keys of the position test are 0, 0.5, 1 and
    // 1.5 for 0, 50, 100 and 150.
    set.addString(i, 7, type, std::move(distances));
    for (size_t m = 0; m < measurements.size(); ++m)
      set.appendMeasurement(i, 0, d0 + static_cast<double>(m) * kHour, 360, measurements[m].data());
    RfLogger logger;
    logger.LoggerId = id;
    // SensorCount follows the distances; one test overrides it later to show lines also come from
    // the set.
    logger.SensorCount = static_cast<int>(sensors);
    loggers.push_back(logger);
  }
};

}  // namespace

TEST(GraphLinesFill, ThreeSensorsFourMeasurementsGiveTitledTimeAndSensorLines) {
  Fixture f;
  f.addLogger("D122SN00017", 0, {100, 200, 300}, {{100, 200, 300}, {110, 210, 310}, {120, 220, 320}, {130, 230, 330}});
  GraphLines lines;
  lines.BuildRfGraphLines(f.set, f.loggers, 0);

  // Both arrays are indexed by logger; only logger 0 was built.
  ASSERT_EQ(lines.RfTimeLines.size(), 1u);
  const auto& time = lines.RfTimeLines[0];
  const auto& sensor = lines.RfSensorLines[0];
  ASSERT_EQ(time.size(), 3u);
  ASSERT_EQ(sensor.size(), 4u);
  EXPECT_EQ(time[0]->title(), "дат.№ 1");
  EXPECT_EQ(time[2]->title(), "дат.№ 3");
  EXPECT_EQ(sensor[0]->title(), "10.03.2026 00:00:00");
  EXPECT_EQ(sensor[3]->title(), "10.03.2026 03:00:00");
  for (size_t j = 0; j < time.size(); ++j) EXPECT_EQ(time[j]->colour(), DefaultLineColor(static_cast<int>(j)));

  ASSERT_EQ(time[1]->count(), 4);
  EXPECT_DOUBLE_EQ(time[1]->xAt(3), f.d0 + 3 * kHour);
  EXPECT_DOUBLE_EQ(time[1]->yAt(3), 2.3);
  ASSERT_EQ(sensor[2]->count(), 3);  // no closing gap point
  EXPECT_DOUBLE_EQ(sensor[2]->xAt(0), 1.2);
  EXPECT_DOUBLE_EQ(sensor[2]->yAt(0), 1);
  EXPECT_DOUBLE_EQ(sensor[2]->yAt(2), 3);
  const auto e = sensor[2]->extents();
  ASSERT_TRUE(e);
  EXPECT_DOUBLE_EQ(e->minY, 1);  // a fit of this line never reaches 0
  EXPECT_DOUBLE_EQ(e->minX, 1.2);
}

TEST(GraphLinesFill, MissingValueLeavesAGapInTheTimeLineAndIsAbsentFromTheSensorLine) {
  Fixture f;
  f.addLogger("D122SN00017", 0, {100, 200}, {{100, 200}, {NoTempValue, 210}, {120, 220}});
  GraphLines lines;
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  const GraphLine& t0 = *lines.RfTimeLines[0][0];
  ASSERT_EQ(t0.count(), 2);
  EXPECT_DOUBLE_EQ(t0.xAt(0), f.d0);
  EXPECT_DOUBLE_EQ(t0.xAt(1), f.d0 + 2 * kHour);
  const GraphLine& s1 = *lines.RfSensorLines[0][1];
  ASSERT_EQ(s1.count(), 1);
  EXPECT_DOUBLE_EQ(s1.yAt(0), 2);
  EXPECT_DOUBLE_EQ(s1.xAt(0), 2.1);
}

// A string of type 4 names its first five time lines by quantity and leaves the sixth untitled.
TEST(GraphLinesFill, TypeFourStringsAreTitledByQuantity) {
  Fixture f;
  f.addLogger("D124SN00001", 4, {0, 100, 200, 300, 400, 500}, {{1, 2, 3, 4, 5, 6}});
  GraphLines lines;
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  QStringList titles;
  for (const auto& l : lines.RfTimeLines[0]) titles << l->title();
  EXPECT_EQ(titles, (QStringList{"To, °C", "RH, %", "AH, g/m", "DP, °C", "Pa, mm", ""}));
}

// Filling logger 1 and then logger 0 again leaves each line with exactly its own measurement count
// (2 and 1), so a fill replaces points instead of appending them.
TEST(GraphLinesFill, RefillingALoggerDoesNotDuplicateItsPoints) {
  Fixture f;
  f.addLogger("D122SN00017", 0, {100}, {{100}, {110}});
  f.addLogger("D122SN00018", 0, {100}, {{500}});
  GraphLines lines;
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  lines.FillRfGraphLines(f.set, 1);
  lines.FillRfGraphLines(f.set, 0);
  EXPECT_EQ(lines.RfTimeLines[0][0]->count(), 2);
  EXPECT_EQ(lines.RfTimeLines[1][0]->count(), 1);
}

// AddTimePoint takes the value before the time; points are inserted by time, and each value moves
// with its time.
TEST(GraphLinesFill, UnsortedTimesAreKeptInAscendingOrder) {
  GraphLines lines;
  GraphLine line(GraphLineKind::Time, {}, 0);
  GraphLines::AddTimePoint(line, 1.0, 30.0);
  GraphLines::AddTimePoint(line, 2.0, 10.0);
  GraphLines::AddTimePoint(line, 3.0, 20.0);
  EXPECT_EQ(line.keys(), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(line.values(), (std::vector<double>{2, 3, 1}));
}

TEST(GraphLinesShow, RadioBySensorSetsCaptionAxesAndAttachesOnlyLinesWithPoints) {
  Fixture f;
  f.addLogger("D122SN00017", 0, {100, 200}, {{100, 200}, {NoTempValue, NoTempValue}, {120, 220}});
  FakeGraphWindow window;
  GraphLines lines(&window);
  lines.BuildRfGraphLines(f.set, f.loggers, 0);

  EXPECT_TRUE(lines.ShowRfGraph(f.set, f.loggers, 0, GraphPresentation::BySensor));
  EXPECT_EQ(window.chart.caption, "График для логгера D122SN00017 по № датчика");
  EXPECT_EQ(window.chart.bottomTitle, QString::fromUtf8("Температура, °\xD0\xA1"));  // Cyrillic Es
  EXPECT_EQ(window.chart.leftTitle, "Датчик, №\n");
  EXPECT_EQ(window.chart.kind(), GraphKind::Sensor);
  EXPECT_EQ(window.chart.unitSuffix(), QString::fromUtf8(" °\xD0\xA1"));
  ASSERT_EQ(window.chart.lineCount(), 2);  // the all-missing measurement stays off
  EXPECT_EQ(window.chart.lines()[1], lines.RfSensorLines[0][2].get());
  EXPECT_TRUE(window.rangeGroupVisible);
  EXPECT_EQ(window.calls, (QStringList{"busy", "show"}));

  window.calls.clear();
  EXPECT_TRUE(lines.ShowRfGraph(f.set, f.loggers, 0, GraphPresentation::ByTime));
  EXPECT_EQ(window.chart.caption, "График для логгера D122SN00017 по времени");
  EXPECT_EQ(window.chart.leftTitle, QString::fromUtf8("Температура, °\xD0\xA1\n"));
  EXPECT_EQ(window.chart.kind(), GraphKind::Time);
  EXPECT_EQ(window.chart.lineCount(), 2);
  EXPECT_EQ(window.calls, (QStringList{"busy", "close", "show"}));
}

// Logger 1 has no string, so ShowRfGraph returns false before touching the window at all.
TEST(GraphLinesShow, NothingToShowLeavesTheWindowAndRestoresTheCursor) {
  Fixture f;
  f.addLogger("D122SN00017", 0, {100}, {{100}});
  f.addLogger("D122SN00018", 0, {}, {});
  FakeGraphWindow window;
  GraphLines lines(&window);
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  EXPECT_FALSE(lines.ShowRfGraph(f.set, f.loggers, 1, GraphPresentation::ByTime));  // no data
  EXPECT_TRUE(window.calls.isEmpty());

  for (auto& l : lines.RfTimeLines[0]) l->clearPoints();  // as after "Очистить график"
  EXPECT_FALSE(lines.ShowRfGraph(f.set, f.loggers, 0, GraphPresentation::ByTime));
  // Once the lines of logger 0 are emptied, the cursor goes busy and back to normal, and nothing
  // is attached.
  EXPECT_EQ(window.calls, (QStringList{"busy", "normal"}));
  EXPECT_EQ(window.chart.lineCount(), 0);
}

TEST(GraphLinesShow, UsbShowDetachesRadioLinesAndRebuildingDetachesDestroyedLines) {
  Fixture f;
  f.addLogger("D122SN00017", 0, {100, 200}, {{100, 200}});
  FakeGraphWindow window;
  GraphLines lines(&window);
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  lines.ShowRfGraph(f.set, f.loggers, 0, GraphPresentation::ByTime);
  ASSERT_EQ(window.chart.lineCount(), 2);

  MeasurementSet usb;
  usb.reset(1);
  // The USB logger's string is set up by hand: three sensor positions and room for three
  // temperatures before the first measurement.
  usb.clearFirstString(0);
  usb.Distance[0][0] = {100, 200, 300};
  usb.Temp[0][0].resize(3);
  // The third sensor is missing, so its USB time line has no point and only two lines reach the
  // chart.
  const int16_t values[] = {-500, -400, NoTempValue};
  usb.appendMeasurement(0, 0, f.d0, 360, values);
  bool tableFilled = false;
  // The callback passed here runs during the build; the test checks only that it was called.
  lines.BuildUsbGraphLines(usb, true, 3, [&] { tableFilled = true; });
  EXPECT_TRUE(tableFilled);
  ASSERT_EQ(lines.UsbTimeLines.size(), 3u);
  // The USB page replaces the radio lines on the chart; its caption uses the logger id passed in,
  // not one from the radio loggers.
  lines.ShowPageGraph(GraphPage::Usb, f.set, f.loggers, 0, GraphPresentation::ByTime, usb, "D121SN00005",
                      GraphPresentation::ByTime);
  EXPECT_EQ(window.chart.caption, "График для логгера D121SN00005 по времени");
  ASSERT_EQ(window.chart.lineCount(), 2);
  EXPECT_EQ(window.chart.lines()[0], lines.UsbTimeLines[0].get());

  lines.BuildUsbGraphLines(usb, false, 3);  // logger gone: lines destroyed and off the chart
  EXPECT_EQ(window.chart.lineCount(), 0);
  EXPECT_TRUE(lines.UsbTimeLines.empty());
}

// The first point of a visible attached line fits the chart to that single point. This gives the
// finest time step (index 24) and the same y range as a one-point ViewAll at 20.
TEST(GraphLinesAddTimePoint, FirstPointOfAnAttachedLineFitsTheChart) {
  ManualClock clock;
  GraphContent chart(clock);
  GraphLine shown(GraphLineKind::Time, {}, 0);
  chart.attach(&shown);
  const double t = *DateTimeValue::encode(2026, 3, 10, 12);
  GraphLines::AddTimePoint(shown, 20.0, t);
  EXPECT_EQ(chart.scales.XScaleIndex, 24);
  EXPECT_NEAR(chart.scales.y.min, 19.9974, 1e-9);

  // A hidden line is not part of the fit; its first point is then brought into view.
  GraphLine hidden(GraphLineKind::Time, {}, 0);
  hidden.setVisible(false);
  chart.attach(&hidden);
  // A hidden line is left out of the fit, so its first point moves the view instead. Spans stay
  // the same, the point lands one tenth of the x span from the left edge, and y is centred on its
  // value.
  const GraphScales before = chart.scales;
  GraphLines::AddTimePoint(hidden, 25.0, t + 1.0);
  EXPECT_NEAR(chart.scales.x.span(), before.x.span(), 1e-12);
  EXPECT_NEAR(chart.scales.x.min, t + 1.0 - before.x.span() / 10, 1e-9);
  EXPECT_NEAR((chart.scales.y.min + chart.scales.y.max) / 2, 25.0, 1e-9);
  EXPECT_NEAR(chart.scales.y.span(), before.y.span(), 1e-12);
}

// trackLine counts lines from 1: 0 and 3 fail for two lines, and 2 fails while line b is empty.
TEST(GraphContentTracking, FollowsTheLastPointOfAnExistingLineOnly) {
  ManualClock clock;
  GraphContent chart(clock);
  GraphLine a(GraphLineKind::Time, {}, 0), b(GraphLineKind::Time, {}, 0);
  chart.attach(&a);
  chart.attach(&b);
  EXPECT_FALSE(chart.trackLine(0));
  EXPECT_FALSE(chart.trackLine(3));
  EXPECT_FALSE(chart.trackLine(2));  // no points
  b.addPoint(100.0, 5.0);
  b.addPoint(99.0, 1.0);
  // Index 15 is a y step of 1, so the tracked range is 10 steps around y 5 of the point with the
  // latest time, 100.
  chart.scales.YScaleIndex = 15;
  EXPECT_TRUE(chart.trackLine(2));
  EXPECT_EQ(chart.scales.y, (AxisRange{0, 10}));  // centred on 5, the newest time
}

namespace {

// Every line of one logger as text: kind and index, title, colour, points in line order.
QStringList describeLines(const GraphLineArray& time, const GraphLineArray& sensor) {
  // Colour is printed as six hex digits and x with 12 significant digits, so each string pins
  // title, colour and every point in line order.
  QStringList out;
  auto describe = [&](const char* kind, const GraphLineArray& lines) {
    for (size_t j = 0; j < lines.size(); ++j) {
      const GraphLine& l = *lines[j];
      QString text = QStringLiteral("%1%2 '%3' %4:").arg(kind).arg(j).arg(l.title()).arg(l.colour(), 6, 16, QChar('0'));
      for (int i = 0; i < l.count(); ++i) text += QStringLiteral(" (%1;%2)").arg(l.xAt(i), 0, 'g', 12).arg(l.yAt(i));
      out << text;
    }
  };
  describe("T", time);
  describe("S", sensor);
  return out;
}

}  // namespace

// Lines of a small set with two thermal strings of unequal size, a type-4 string, missing
// values, measurements out of time order and a repeated time, as the graph has drawn them.
TEST(GraphLinesFill, LinesOfASmallSetKeepTheirTitlesPointsAndColours) {
  // X marks a missing value (NoTempValue).
  Fixture f;
  const int16_t X = NoTempValue;
  f.addLogger("D122SN00017", 0, {100, 250, 350}, {{100, 200, 300}, {X, 210, 310}, {120, X, 320}, {130, 230, X}});
  f.addLogger("D122SN00018", 0, {100}, {{-150}});
  // Times of string 0 out of order, two of them equal.
  f.set.MeasTime[0][0] = {f.d0 + 2 * kHour, f.d0, f.d0 + kHour, f.d0 + kHour};
  // A second, type-4 string with fewer sensors and measurements.
  f.set.addString(0, 9, 4, {0, 100});
  // Measurement a lies after every time of string 0, and b lies between its first two hours.
  const int16_t a[] = {-1000, 55}, b[] = {X, 66};
  f.set.appendMeasurement(0, 1, f.d0 + 3 * kHour, 360, a);
  f.set.appendMeasurement(0, 1, f.d0 + 0.5 * kHour, 360, b);
  f.loggers[0].SensorCount = 2;  // the third time line comes from the set

  GraphLines lines;
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  const QStringList expected{
      "T0 'To, °C' 0000ff: (46091.0416667;1.2) (46091.0416667;1.3) (46091.0833333;1) (46091.125;-10)",
      "T1 'RH, %' b2957b: (46091;2.1) (46091.0208333;0.66) (46091.0416667;2.3) (46091.0833333;2) (46091.125;0.55)",
      "T2 'дат.№ 4' 009999: (46091;3.1) (46091.0416667;3.2) (46091.0833333;3)",
      "S0 '10.03.2026 03:00:00' 0000ff: (-10;0) (0.55;1)",
      "S1 '10.03.2026 00:30:00' b2957b: (0.66;1)",
      "S2 '10.03.2026 01:00:00' 009999: (1.2;1) (3.2;4)",
      "S3 '10.03.2026 01:00:00' ff0000: (1.3;1) (2.3;2)",
  };
  EXPECT_EQ(describeLines(lines.RfTimeLines[0], lines.RfSensorLines[0]), expected);

  // Another logger and back: the same lines again.
  lines.FillRfGraphLines(f.set, 1);
  EXPECT_EQ(describeLines(lines.RfTimeLines[1], lines.RfSensorLines[1]),
            (QStringList{"T0 'дат.№ 1' 0000ff: (46091;-1.5)", "S0 '10.03.2026 00:00:00' 0000ff: (-1.5;1)"}));
  lines.FillRfGraphLines(f.set, 0);
  EXPECT_EQ(describeLines(lines.RfTimeLines[0], lines.RfSensorLines[0]), expected);
}

// Another presentation or logger chosen while the graph is open refills the lines on the
// chart: the view the user has stays; a line emptied by "Очистить график" and filled anew
// brings its data into view.
TEST(GraphLinesFill, ARefillLeavesTheViewUnlessTheLinesWereEmptied) {
  // Radio logger with two sensors over three hours; the view is checked before and after the chart
  // lines are emptied.
  Fixture f;
  f.addLogger("D122SN00017", 0, {100, 200}, {{-500, 100}, {-400, 200}, {-300, 300}});
  FakeGraphWindow window;
  GraphLines lines(&window);
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  ASSERT_TRUE(lines.ShowRfGraph(f.set, f.loggers, 0, GraphPresentation::ByTime));
  GraphScales& scales = window.chart.scales;
  // Moves both axes far from the data to stand in for a view the user chose.
  scales.x = {f.d0 - 10, f.d0 - 9};  // somewhere the user went
  scales.y = {40, 50};
  lines.RfTimeLines[0][1]->setVisible(false);
  const GraphScales before = scales;
  // Refilling the same logger while its lines still have points leaves every scale field equal.
  lines.FillRfGraphLines(f.set, 0);
  EXPECT_EQ(scales, before);

  lines.RfTimeLines[0][1]->setVisible(true);
  for (GraphLine* line : window.chart.lines()) line->clearPoints();
  // After every attached line was emptied, the refill fits the data: x spans d0 … d0 + 2 h and y
  // spans -5 … 3.
  lines.FillRfGraphLines(f.set, 0);
  EXPECT_TRUE(scales.x.min < f.d0 && scales.x.max > f.d0 + 2 * kHour);
  EXPECT_TRUE(scales.y.min < -5 && scales.y.max > 3);
}

// Sensors every half metre: their label numbers (0, 0, 1, 2) would repeat, so titles and
// the sensor axis use the positions.
TEST(GraphLinesFill, SensorsCloserThanTheirLabelNumbersGoByPosition) {
  // Distances 0, 50, 100 and 150 cm.
  Fixture f;
  f.addLogger("D122SN00017", 0, {0, 50, 100, 150}, {{100, 200, 300, 400}, {110, 210, 310, 410}});
  FakeGraphWindow window;
  GraphLines lines(&window);
  lines.BuildRfGraphLines(f.set, f.loggers, 0);
  QStringList titles;
  for (const auto& line : lines.RfTimeLines[0]) titles << line->title();
  EXPECT_EQ(titles, (QStringList{"дат. 0 м", "дат. 0,5 м", "дат. 1 м", "дат. 1,5 м"}));
  // Sensor-line keys are the positions in metres instead of sensor numbers.
  EXPECT_EQ(lines.RfSensorLines[0][0]->keys(), (std::vector<double>{0, 0.5, 1, 1.5}));

  ASSERT_TRUE(lines.ShowRfGraph(f.set, f.loggers, 0, GraphPresentation::BySensor));
  EXPECT_EQ(window.chart.leftTitle, "Датчик, м\n");
  EXPECT_TRUE(window.chart.sensorAxisInMetres());
  // Another logger whose sensors stand a metre apart keeps its numbers.
  f.addLogger("D122SN00018", 0, {100, 200}, {{100, 200}});
  lines.BuildRfGraphLines(f.set, f.loggers, 1);
  ASSERT_TRUE(lines.ShowRfGraph(f.set, f.loggers, 1, GraphPresentation::BySensor));
  EXPECT_EQ(window.chart.leftTitle, "Датчик, №\n");
  EXPECT_FALSE(window.chart.sensorAxisInMetres());
}
