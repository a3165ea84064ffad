/*
 * Checks that graph settings round-trip through the "Graphic " section of an INI file, whose name
 * keeps its trailing blank. load fills every field from the file. A field keeps its default when
 * its key is missing or does not parse, and the window size comes from the current settings when
 * the section is absent. save writes every key in a fixed order, with colours as signed decimal
 * numbers (red in the lowest byte) and fractions with a comma.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/IniFile.h"
#include "graph/GraphSettings.h"

TEST(GraphSettings, MissingSectionGivesTheDefaultsAndTheCurrentGeometry) {
  IniFile ini;
  GraphSettings current;
  current.windowWidth = 700;
  current.windowHeight = 583;
  // The section is absent, so every field keeps its default, while width and height are taken from
  // current rather than from the defaults.
  const GraphSettings g = GraphSettings::load(ini, current);
  EXPECT_TRUE(g.autoZoom);
  EXPECT_EQ(g.backColor, 0xFF00000Fu);
  EXPECT_EQ(g.gridColor, RgbColor(128, 128, 128));
  EXPECT_EQ(g.trackingLine, 1);
  EXPECT_EQ(g.dotSize, 2);
  EXPECT_FALSE(g.setRange);
  EXPECT_EQ(g.xAxisScaleIndex, 24);
  EXPECT_EQ(g.yAxisMax, 10);
  EXPECT_EQ(g.windowWidth, 700);
  EXPECT_EQ(g.windowHeight, 583);
}

TEST(GraphSettings, SavesEveryKeyInOrderUnderTheSectionWithItsTrailingBlank) {
  GraphSettings g;
  g.rangeMaxColor = RgbColor(0x12, 0x34, 0x56);
  g.yAxisMin = -2.5;
  g.yAxisMax = -2.5;
  IniFile ini;
  // A section already in the file stays in front, which shows that save adds its own section after
  // it instead of replacing the file.
  ini.setValue("Main", "Top", "5");
  g.save(ini);
  EXPECT_EQ(ini.sections(), (QStringList{"Main", "Graphic "}));
  EXPECT_EQ(
      ini.keys("Graphic "),
      (QStringList{"Autozoom",        "BackColor",  "GridColor", "Tracking",       "TrackingLine",   "Dots",
                   "DotSize",         "SetRange",   "RangeMin",  "RangeMax",       "RangeMinColor",  "RangeMaxColor",
                   "xAxisScaleIndex", "yAxisMin",   "yAxisMax",  "SensorYAxisMin", "SensorYAxisMax", "WindowHeight",
                   "WindowWidth",     "WindowXPos", "WindowYPos"}));
  // Colours are written as signed 32-bit numbers, so the default back colour 0xFF00000F appears as
  // -16777201.
  EXPECT_EQ(ini.value("Graphic ", "BackColor"), "-16777201");
  EXPECT_EQ(ini.value("Graphic ", "GridColor"), QString::number(0x808080));
  // Red sits in the lowest byte, so RgbColor(0x12, 0x34, 0x56) is written as the number 0x563412.
  EXPECT_EQ(ini.value("Graphic ", "RangeMaxColor"), QString::number(0x563412));

  const GraphSettings back = GraphSettings::load(ini, GraphSettings{});
  EXPECT_EQ(back.rangeMaxColor, g.rangeMaxColor);
  EXPECT_EQ(back.backColor, ClBtnFace);
  EXPECT_EQ(back.yAxisMin, -2.5);
  EXPECT_EQ(back.yAxisMax, -2.5);
}

TEST(GraphSettings, ReadsHexColoursAndIgnoresOtherSections) {
  IniFile ini;
  // Only the section with the trailing blank is read, so Dots=0 under [Graphic] is ignored. A hex
  // colour 0x0000FF puts 255 in red, and junk keeps the default dot size.
  ini.loadFromBytes("[Graphic]\r\nDots=0\r\n[Graphic ]\r\nGridColor=0x0000FF\r\nTracking=0\r\nDotSize=junk\r\n");
  const GraphSettings g = GraphSettings::load(ini, GraphSettings{});
  EXPECT_EQ(g.gridColor, RgbColor(255, 0, 0));
  EXPECT_FALSE(g.tracking);
  EXPECT_TRUE(g.dots);
  EXPECT_EQ(g.dotSize, 2);
}

namespace {
auto fieldsOf(const GraphSettings& g) {
  return std::make_tuple(g.autoZoom, g.backColor, g.gridColor, g.tracking, g.trackingLine, g.dots, g.dotSize,
                         g.setRange, g.rangeMin, g.rangeMax, g.rangeMinColor, g.rangeMaxColor, g.xAxisScaleIndex,
                         g.yAxisMin, g.yAxisMax, g.sensorYAxisMin, g.sensorYAxisMax, g.windowHeight, g.windowWidth,
                         g.windowXPos, g.windowYPos, g.timeYSaved, g.sensorYSaved);
}
}  // namespace

// Every field differs from its neighbours and its default, so a key wired to the wrong field
// shows in the text or after reading it back.
TEST(GraphSettings, WritesEachFieldUnderItsKeyAndReadsItBack) {
  GraphSettings g;
  g.autoZoom = false;
  g.backColor = RgbColor(1, 2, 3);
  g.gridColor = 0xFF000005u;
  g.tracking = false;
  g.trackingLine = 3;
  g.dots = false;
  g.dotSize = 4;
  g.setRange = true;
  g.rangeMin = -7.5;
  g.rangeMax = 8.25;
  g.rangeMinColor = RgbColor(4, 5, 6);
  g.rangeMaxColor = RgbColor(7, 8, 9);
  g.xAxisScaleIndex = 12;
  g.yAxisMin = -30.5;
  g.yAxisMax = 45.5;
  g.sensorYAxisMin = 0.5;
  g.sensorYAxisMax = 12;
  g.windowHeight = 583;
  g.windowWidth = 701;
  g.windowXPos = 33;
  g.windowYPos = 44;
  IniFile ini;
  g.save(ini);
  // Booleans are written as 0 or 1 and fractions with a comma; RgbColor(1, 2, 3) becomes 0x030201,
  // which is 197121.
  EXPECT_EQ(ini.toBytes(),
            QByteArray("[Graphic ]\r\nAutozoom=0\r\nBackColor=197121\r\nGridColor=-16777211\r\nTracking=0\r\n"
                       "TrackingLine=3\r\nDots=0\r\nDotSize=4\r\nSetRange=1\r\nRangeMin=-7,5\r\nRangeMax=8,25\r\n"
                       "RangeMinColor=394500\r\nRangeMaxColor=591879\r\nxAxisScaleIndex=12\r\nyAxisMin=-30,5\r\n"
                       "yAxisMax=45,5\r\nSensorYAxisMin=0,5\r\nSensorYAxisMax=12\r\nWindowHeight=583\r\nWindowWidth="
                       "701\r\nWindowXPos=33\r\nWindowYPos=44\r\n"));
  EXPECT_EQ(fieldsOf(GraphSettings::load(ini, GraphSettings{})), fieldsOf(g));
}

// Each kind of graph keeps its own left-axis range; one never saved is neither read nor
// written, so the graph is fitted to its data instead.
TEST(GraphSettings, KeepsALeftAxisRangePerKindOfGraphOnlyOnceSaved) {
  IniFile ini;
  // SensorYAxisMin does not parse, so the sensor range counts as never saved even though its
  // maximum does.
  ini.loadFromBytes("[Graphic ]\r\nyAxisMin=-6\r\nyAxisMax=4\r\nSensorYAxisMin=junk\r\nSensorYAxisMax=9\r\n");
  GraphSettings g = GraphSettings::load(ini, GraphSettings{});
  EXPECT_TRUE(g.timeYSaved);
  EXPECT_EQ(g.yAxisMin, -6);
  EXPECT_FALSE(g.sensorYSaved);

  IniFile out;
  g.save(out);
  // The time range was read, so it is written again; the sensor range was not, so neither of its
  // keys appears.
  EXPECT_TRUE(out.hasKey("Graphic ", "yAxisMax"));
  EXPECT_FALSE(out.hasKey("Graphic ", "SensorYAxisMin"));
  EXPECT_FALSE(out.hasKey("Graphic ", "SensorYAxisMax"));
  g.sensorYSaved = true;
  g.sensorYAxisMax = 9;
  // Saving into the same file again adds the sensor keys once the flag is set, and reading that
  // file marks the range as saved.
  g.save(out);
  EXPECT_EQ(out.value("Graphic ", "SensorYAxisMax"), "9");
  EXPECT_TRUE(GraphSettings::load(out, GraphSettings{}).sensorYSaved);
}
