/*
 * Checks how DataTableLayout turns one logger of a MeasurementSet into table texts: the number
 * helpers, the headings and cells of the by-time and by-sensor layouts, the out-of-range rule, the
 * column sizing rule and the tab-separated copy text. Each layout test builds a small set, calls
 * Build with the set, a logger index, a view and a flag, then reads rowCount, columnCount, Heading
 * and CellText. Those readers go back to the set given to Build, as the test that empties the set
 * after Build shows, so the set must outlive the layout's use of it.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "data/DataTableLayout.h"
#include "data/MeasurementSet.h"

namespace {
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// One logger, one string of three sensors (labels 1, 2 and 4) and two measurements.
MeasurementSet smallSet(uint8_t type = 1) {
  MeasurementSet set;
  set.reset(1);
  set.clearFirstString(0);
  set.TkType[0][0] = type;
  // Distances 100, 250 and 350 round half to even to labels 1, 2 and 4, which become the sensor
  // headings.
  set.Distance[0][0] = {100, 250, 350};
  set.Temp[0][0].resize(3);
  // NoTempValue marks a missing reading, so the third sensor's first cell stays empty and is never
  // highlighted.
  const int16_t first[3] = {2150, -5, NoTempValue};
  const int16_t second[3] = {2501, 0, -1};
  set.appendMeasurement(0, 0, *DateTimeValue::encode(2026, 1, 2, 3, 4, 5), 360, first);
  set.appendMeasurement(0, 0, *DateTimeValue::encode(2026, 1, 2, 11, 4, 5), 1234, second);
  return set;
}
}  // namespace

TEST(DataTableLayout, HundredthsText) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{2150, "21.5"}, {-5, "-0.05"}, {360, "3.6"}, {0, "0"},          {-27299, "-272.99"},
               {100, "1"},     {-100, "-1"},  {7, "0.07"},  {32767, "327.67"}, {-32768, "-327.68"}};
  // Trailing zeros are dropped: 2150 hundredths give 21.5 and 100 give 1, while -5 keeps its sign
  // as -0.05; the second argument is the decimal mark, as the comma case shows.
  for (const auto& c : cases) EXPECT_EQ(DataTableLayout::HundredthsText(c.value, "."), c.text) << c.value;
  EXPECT_EQ(DataTableLayout::HundredthsText(-5, ","), "-0,05");
}

// A table writes every value with two decimals: "0,70" beside "0,66", never "0,7".
TEST(DataTableLayout, TwoDecimalsText) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{70, "0,70"}, {66, "0,66"}, {-500, "-5,00"}, {0, "0,00"}, {-5, "-0,05"}, {-32768, "-327,68"}};
  // Unlike HundredthsText, 70 stays 0,70 and 0 becomes 0,00.
  for (const auto& c : cases) EXPECT_EQ(DataTableLayout::TwoDecimalsText(c.value, ","), c.text) << c.value;
}

TEST(DataTableLayout, ByTimeTextsAndHeadings) {
  const MeasurementSet set = smallSet();
  DataTableLayout layout(kRussian);
  // ByTime gives one row per measurement and the columns number, date, voltage, then one per
  // sensor: 3 + 3 = 6.
  layout.Build(&set, 0, DataTableView::ByTime, true);
  EXPECT_EQ(layout.rowCount(), 2);
  EXPECT_EQ(layout.columnCount(), 6);
  EXPECT_EQ(layout.gridColumnCount(), 6);
  const QStringList headings{
      QString::fromUtf8("№ п.п."), QString::fromUtf8("Дата, время"), QString::fromUtf8("U бат."), "1", "2", "4"};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(layout.Heading(c), headings[c]) << c;
  EXPECT_EQ(layout.CellText(0, 0), "1");
  EXPECT_EQ(layout.CellText(1, 0), "2");
  // The line break of the radio table belongs to the layout by sensor only.
  EXPECT_EQ(layout.CellText(0, 1), "02.01.2026 03:04:05");
  // The voltage is in hundredths too: 360 reads 3,60 and 1234 reads 12,34.
  EXPECT_EQ(layout.CellText(0, 2), "3,60");
  EXPECT_EQ(layout.CellText(1, 2), "12,34");
  EXPECT_EQ(layout.CellText(0, 3), "21,50");
  EXPECT_EQ(layout.CellText(0, 4), "-0,05");
  EXPECT_EQ(layout.CellText(0, 5), "");  // no value
  EXPECT_EQ(layout.CellText(1, 5), "-0,01");
  // A row or column past the table gives an empty text instead of failing.
  EXPECT_EQ(layout.CellText(2, 0), "");
  EXPECT_EQ(layout.CellText(0, 6), "");
}

TEST(DataTableLayout, BySensorTextsAndDateLineBreak) {
  const MeasurementSet set = smallSet();
  DataTableLayout layout(kRussian);
  // BySensor turns the table over: the rows are number, date and voltage plus three sensors, the
  // columns are the two measurements, and the grid adds one heading column, making 3; Heading then
  // indexes rows.
  layout.Build(&set, 0, DataTableView::BySensor, true);
  EXPECT_EQ(layout.rowCount(), 6);
  EXPECT_EQ(layout.columnCount(), 2);
  EXPECT_EQ(layout.gridColumnCount(), 3);
  EXPECT_EQ(layout.Heading(0), QString::fromUtf8("№ замера"));
  EXPECT_EQ(layout.Heading(1), QString::fromUtf8("Дата,\r\nвремя"));
  EXPECT_EQ(layout.Heading(2), QString::fromUtf8("U бат."));
  EXPECT_EQ(layout.Heading(5), "4");
  EXPECT_EQ(layout.CellText(0, 1), "2");
  // With the last argument true the by-sensor date, and its heading, break onto two lines with
  // \r\n.
  EXPECT_EQ(layout.CellText(1, 1), "02.01.2026\r\n11:04:05");
  EXPECT_EQ(layout.CellText(3, 1), "25,01");
  // Rebuilding with false puts the date back on one line.
  layout.Build(&set, 0, DataTableView::BySensor, false);
  EXPECT_EQ(layout.CellText(1, 1), "02.01.2026 11:04:05");
}

TEST(DataTableLayout, ProbeHeadingsByQuantityKind) {
  MeasurementSet set = smallSet(4);
  // Distances 0, 300 and 700 give labels 0, 3 and 7; with type 4 a label selects a quantity
  // heading instead of being shown.
  set.Distance[0][0] = {0, 300, 700};
  DataTableLayout layout(kRussian);
  layout.Build(&set, 0, DataTableView::ByTime, false);
  EXPECT_EQ(layout.Heading(3), QString::fromUtf8("To, °C"));
  EXPECT_EQ(layout.Heading(4), QString::fromUtf8("DP, °C"));
  EXPECT_EQ(layout.Heading(5), "7");  // an unknown kind keeps its number
}

TEST(DataTableLayout, NoDataShowsHeadingsOnly) {
  MeasurementSet set;
  set.reset(2);
  DataTableLayout layout(kRussian);
  // -1 and 5 lie outside the two loggers and 0 has no string, yet each still gives the fixed
  // headings: three columns by time, three rows by sensor.
  for (int logger : {-1, 0, 5}) {
    layout.Build(&set, logger, DataTableView::ByTime, true);
    EXPECT_EQ(layout.rowCount(), 0);
    EXPECT_EQ(layout.columnCount(), 3);
    layout.Build(&set, logger, DataTableView::BySensor, true);
    EXPECT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(layout.columnCount(), 0);
    EXPECT_EQ(layout.gridColumnCount(), 2);
  }
  // A null set gives an empty table.
  layout.Build(nullptr, 0, DataTableView::ByTime, true);
  EXPECT_EQ(layout.rowCount(), 0);
}

TEST(DataTableLayout, SensorsCloserThanTheirLabelNumbersAreHeadedByPosition) {
  // Sensors every half metre: label numbers 0, 0, 1, 2 would repeat a heading.
  MeasurementSet set = smallSet();
  // These distances round to labels 0, 0 and 2, so both views head the sensors by their position
  // in metres instead.
  set.Distance[0][0] = {0, 50, 150};
  DataTableLayout layout(kRussian);
  for (const DataTableView view : {DataTableView::ByTime, DataTableView::BySensor}) {
    layout.Build(&set, 0, view, false);
    EXPECT_EQ(layout.Heading(3), QString::fromUtf8("0 м"));
    EXPECT_EQ(layout.Heading(4), QString::fromUtf8("0,5 м"));
    EXPECT_EQ(layout.Heading(5), QString::fromUtf8("1,5 м"));
  }
  // A probe string keeps its quantity headings.
  set.TkType[0][0] = 4;
  layout.Build(&set, 0, DataTableView::ByTime, false);
  EXPECT_EQ(layout.Heading(3), QString::fromUtf8("To, °C"));
}

TEST(DataTableLayout, LaterStringsCoverEarlierOnes) {
  MeasurementSet set = smallSet();
  const int16_t values[2] = {-100, 4200};
  // The added string's sensors at 500 and 600 are headed 5 and 6, and its single measurement
  // replaces the first string's two rows.
  const int t = set.addString(0, 7, 1, {500, 600});
  set.appendMeasurement(0, t, *DateTimeValue::encode(2026, 5, 6), 700, values);
  // The C locale writes the point as the decimal mark.
  DataTableLayout layout(QLocale::c());
  layout.Build(&set, 0, DataTableView::ByTime, false);
  EXPECT_EQ(layout.rowCount(), 1);  // the last string's measurements
  EXPECT_EQ(layout.columnCount(), 5);
  EXPECT_EQ(layout.Heading(3), "5");
  EXPECT_EQ(layout.CellText(0, 2), "7.00");
  EXPECT_EQ(layout.CellText(0, 3), "-1.00");
  EXPECT_EQ(layout.CellText(0, 4), "42.00");

  // A last string without measurements keeps the earlier measurement count and cells.
  set.addString(0, 8, 1, {900});
  layout.Build(&set, 0, DataTableView::ByTime, false);
  EXPECT_EQ(layout.rowCount(), 1);
  EXPECT_EQ(layout.columnCount(), 4);
  EXPECT_EQ(layout.Heading(3), "9");
  EXPECT_EQ(layout.CellText(0, 3), "-1.00");
}

TEST(DataTableLayout, SetEmptiedBeforeRefillShowsEmptyCells) {
  MeasurementSet set = smallSet();
  DataTableLayout layout(kRussian);
  layout.Build(&set, 0, DataTableView::ByTime, false);
  // The layout reads the set anew on each call, so emptying it after Build must give empty cells,
  // no highlight and empty headings rather than stale texts.
  set.clearFirstString(0);
  EXPECT_EQ(layout.CellText(1, 3), "");
  EXPECT_EQ(layout.CellText(1, 1), "");
  EXPECT_FALSE(layout.OutOfRange(1, 3, 0, 25));
  set.clear();
  EXPECT_EQ(layout.CellText(0, 0), "");
  EXPECT_EQ(layout.Heading(3), "");
}

TEST(DataTableLayout, HighlightRule) {
  // Values are in hundredths and limits in degrees: 2500 is exactly 25 and inside, 2501 above it;
  // both limits are inclusive.
  EXPECT_FALSE(DataTableLayout::ValueOutOfRange(2500, 0, 25));
  EXPECT_FALSE(DataTableLayout::ValueOutOfRange(0, 0, 25));
  EXPECT_TRUE(DataTableLayout::ValueOutOfRange(2501, 0, 25));
  EXPECT_TRUE(DataTableLayout::ValueOutOfRange(-1, 0, 25));
  // NoTempValue is never highlighted, whatever the limits.
  EXPECT_FALSE(DataTableLayout::ValueOutOfRange(NoTempValue, 0, 25));
  EXPECT_FALSE(DataTableLayout::ValueOutOfRange(NoTempValue, 0, 0));
  EXPECT_TRUE(DataTableLayout::ValueOutOfRange(1, 0, 0));  // both limits 0: every non-zero value
  // A fractional limit counts as well: 25.01 takes 2501 inside.
  EXPECT_FALSE(DataTableLayout::ValueOutOfRange(2501, 0, 25.01));

  const MeasurementSet set = smallSet();
  DataTableLayout layout(kRussian);
  layout.Build(&set, 0, DataTableView::ByTime, false);
  EXPECT_FALSE(layout.OutOfRange(0, 3, 0, 25));  // 21.5
  EXPECT_TRUE(layout.OutOfRange(0, 4, 0, 25));   // -0.05
  EXPECT_FALSE(layout.OutOfRange(0, 5, 0, 25));  // empty
  EXPECT_TRUE(layout.OutOfRange(1, 3, 0, 25));   // 25.01
  EXPECT_FALSE(layout.OutOfRange(1, 4, 0, 25));  // 0
  EXPECT_FALSE(layout.OutOfRange(1, 2, 0, 5));   // voltage is never highlighted
  layout.Build(&set, 0, DataTableView::BySensor, false);
  // By sensor, row 3 is the first sensor and column 1 the second measurement, holding 2501.
  EXPECT_TRUE(layout.OutOfRange(3, 1, 0, 25));
  EXPECT_FALSE(layout.OutOfRange(0, 1, 0, 1));  // the number row
}

TEST(DataTableLayout, SizingRule) {
  using V = DataTableView;
  // By time: a = (c - 1) x 41 + 110
  EXPECT_EQ(DataTableLayout::SizingRule(V::ByTime, 500, 6), (DataTableWidths{63, 174}));  // a = 315
  // At or below a the base widths 40 and 110 stay, however many columns there are.
  EXPECT_EQ(DataTableLayout::SizingRule(V::ByTime, 315, 6), (DataTableWidths{40, 110}));
  EXPECT_EQ(DataTableLayout::SizingRule(V::ByTime, 300, 67), (DataTableWidths{40, 110}));
  // By sensor: c x 61 < w
  EXPECT_EQ(DataTableLayout::SizingRule(V::BySensor, 500, 3), (DataTableWidths{163, 163}));  // 500 x 60 / 183
  // 183 is not below 3 x 61, so the base 60 stays; the same holds for a huge column count.
  EXPECT_EQ(DataTableLayout::SizingRule(V::BySensor, 183, 3), (DataTableWidths{60, 60}));
  EXPECT_EQ(DataTableLayout::SizingRule(V::BySensor, 800, 100001), (DataTableWidths{60, 60}));
  // Wider base widths (texts that need more room) keep the same proportional rule.
  EXPECT_EQ(DataTableLayout::SizingRule(V::ByTime, 300, 6, {45, 130}), (DataTableWidths{45, 130}));  // a = 360
  EXPECT_EQ(DataTableLayout::SizingRule(V::ByTime, 720, 6, {45, 130}), (DataTableWidths{90, 260}));
  // By sensor the span is c x (base + 1), here 3 x 67, so 200 keeps 66 and 402 doubles it to 132.
  EXPECT_EQ(DataTableLayout::SizingRule(V::BySensor, 200, 3, {66, 66}), (DataTableWidths{66, 66}));  // span 201
  EXPECT_EQ(DataTableLayout::SizingRule(V::BySensor, 402, 3, {66, 66}), (DataTableWidths{132, 132}));
}

TEST(DataTableLayout, SelectionText) {
  const auto cell = [](int r, int c) { return QStringLiteral("%1%2").arg(r).arg(c); };
  // Rows 1 to 2 and columns 3 to 5 are inclusive; every cell, the last of a row too, is followed
  // by a tab, and each row ends with \r\n.
  EXPECT_EQ(DataTableLayout::SelectionText(1, 2, 3, 5, cell), "13\t14\t15\t\r\n23\t24\t25\t\r\n");
  EXPECT_EQ(DataTableLayout::SelectionText(0, 0, 0, 0, cell), "00\t\r\n");
  // A top row below the bottom row gives an empty text.
  EXPECT_EQ(DataTableLayout::SelectionText(2, 1, 0, 0, cell), "");
  // A cell shown on two lines is copied on one.
  const auto dated = [](int, int c) { return c == 0 ? QStringLiteral("02.01.26\r\n03:04:05") : QStringLiteral("x"); };
  EXPECT_EQ(DataTableLayout::SelectionText(0, 0, 0, 1, dated), "02.01.26 03:04:05\tx\t\r\n");
}
