/*
 * Checks the free functions that turn a logger identifier, a battery voltage, a signal byte and
 * error or status codes into the names, picture indexes, bar widths and texts the radio grid
 * shows, plus list removal and column widths that scale with the grid width. Each test feeds fixed
 * inputs and compares them with literal expected values, so the case tables pin down every
 * boundary.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/RfLogger.h"
#include "radio/RfLoggerIndicators.h"

namespace {
const QLocale kRussian(QLocale::Russian, QLocale::Russia);
}

// The model is read from the digits after the leading letter, case-insensitively as the lowercase
// row shows; an unknown code, a non-digit there, a too-short identifier or an empty one all give
// empty names in both scripts.
TEST(RfLoggerIndicators, ModelNamesByCode) {
  struct Case {
    const char* id;
    const char* ru;
    const char* lat;
  };
  const Case cases[] = {
      {"D121SN00001", "ТКЛ-2-USB", "TKL-2-USB"},
      {"D122SN00001", "ТКЛ-1/100 РМ", "TKL-1/100 RM"},
      {"D123SN00001", "ТКЛ-2-RM", "TKL-2-RM"},
      {"d124sn00001", "ТКЛ-2-GSM", "TKL-2-GSM"},
      {"D125SN00001", "", ""},
      {"D12XSN00001", "", ""},
      {"D1", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelNameRu(QString::fromUtf8(c.id)), QString::fromUtf8(c.ru)) << c.id;
    EXPECT_EQ(ModelNameLat(QString::fromUtf8(c.id)), QString::fromUtf8(c.lat)) << c.id;
  }
}

// RemoveLoggerAt returns a copy without the entry at the index, keeping the rest in order; index 3
// of a three-entry list is past the end, so the error text is set and the copy keeps all three.
TEST(RfLoggerIndicators, RemoveLoggerAtKeepsOrderAndRefusesMissingEntry) {
  RfLoggerArray list(3);
  list[0].LoggerId = "A";
  list[1].LoggerId = "B";
  list[2].LoggerId = "C";
  const RfLoggerArray out = RemoveLoggerAt(list, 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].LoggerId, "A");
  EXPECT_EQ(out[1].LoggerId, "C");
  EXPECT_TRUE(RemoveLoggerAtError(list, 2).isEmpty());
  EXPECT_EQ(RemoveLoggerAtError(list, 3), QString::fromUtf8("Указанный элемент не существует"));
  EXPECT_EQ(RemoveLoggerAt(list, 3).size(), 3u);
}

// Picture 0 marks a voltage outside the model's range on either side: below 1.0 or above 4.0 for
// model 122, below 5.0 or above 7.5 otherwise. Inside the range the index climbs to 19, and
// neighbouring pairs such as 5.86/5.87 and 6.07/6.08 fix the exact step edges. An empty identifier
// falls into the 6 V branch, where 6.0 gives 9.
TEST(RfLoggerIndicators, BatteryPictureByModel) {
  struct Case {
    const char* id;
    double volts;
    int picture;
  };
  const Case cases[] = {
      // model 122: a 3.6 V cell
      {"D122SN00001", 0.99, 0},
      {"D122SN00001", 1.0, 1},
      {"D122SN00001", 2.94, 1},
      {"D122SN00001", 2.95, 2},
      {"D122SN00001", 3.60, 17},
      {"D122SN00001", 3.72, 19},
      {"D122SN00001", 4.0, 19},
      {"D122SN00001", 4.01, 0},
      // other models: a 6 V pack
      {"D123SN00001", 4.99, 0},
      {"D123SN00001", 5.0, 1},
      {"D123SN00001", 5.64, 2},
      {"D123SN00001", 5.75, 5},
      {"D123SN00001", 5.76, 7},
      {"D123SN00001", 5.86, 7},
      {"D123SN00001", 5.87, 8},
      {"D123SN00001", 6.07, 10},
      {"D123SN00001", 6.08, 11},
      {"D123SN00001", 6.22, 11},
      {"D123SN00001", 6.23, 12},
      {"D123SN00001", 7.34, 19},
      {"D123SN00001", 7.50, 19},
      {"D123SN00001", 7.51, 0},
      {"", 6.0, 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BatteryPictureIndex(QString::fromUtf8(c.id), c.volts), c.picture) << c.id << " " << c.volts;
}

// The locale picks the decimal separator, a comma for Russian and a point for C; an out-of-range
// voltage gives the unknown text instead of a value.
TEST(RfLoggerIndicators, BatteryHint) {
  EXPECT_EQ(BatteryHint("D122SN00001", 3.6, kRussian), QString::fromUtf8("3,6 В"));
  EXPECT_EQ(BatteryHint("D123SN00001", 7.51, kRussian), QString::fromUtf8("неизвестно"));
  EXPECT_EQ(BatteryHint("D123SN00001", 7.5, QLocale::c()), QString::fromUtf8("7.5 В"));
}

// The four byte cases fit a signed byte at half a dBm per step from -74: 0x80 is -128, so -74 - 64
// = -138, and 0xB4 is -76, giving -112. The widths fit (level + 110) x 0.6 + 1 rounded: -112 gives
// -0.2 and so 0, and -138 gives -15.8 and so -16, so the width is not clamped at zero.
TEST(RfLoggerIndicators, SignalLevelAndBar) {
  EXPECT_EQ(SignalLevelFromByte(0xB4), -112.0);
  EXPECT_EQ(SignalLevelFromByte(0x00), -74.0);
  EXPECT_EQ(SignalLevelFromByte(0x01), -73.5);
  EXPECT_EQ(SignalLevelFromByte(0x80), -138.0);
  EXPECT_EQ(SignalBarWidth(-74), 23);  // 36 x 0.6 + 1 = 22.6
  EXPECT_EQ(SignalBarWidth(-112), 0);
  EXPECT_EQ(SignalBarWidth(-138), -16);
  EXPECT_EQ(SignalBarWidth(-110), 1);
  EXPECT_EQ(SignalBarWidth(-107.5), 2);  // 2.5 rounds to the even neighbour
}

// Codes 0 to 12 have their own texts, and anything above falls back to the unknown-error text.
// StatusIndicator fills the dot and hint through the pointers and returns false for a status it
// has no indicator for, such as 6.
TEST(RfLoggerIndicators, ErrorAndStatusTexts) {
  EXPECT_EQ(LoggerErrorText(0), QString::fromUtf8("Нет ошибок"));
  EXPECT_EQ(LoggerErrorText(12), QString::fromUtf8("Сбой при чтении данных из памяти"));
  EXPECT_EQ(LoggerErrorText(13), QString::fromUtf8("Неизвестная ошибка"));
  EXPECT_EQ(LoggerErrorText(255), QString::fromUtf8("Неизвестная ошибка"));
  RfLoggerIndicators::Dot dot;
  QString hint;
  ASSERT_TRUE(StatusIndicator(4, &dot, &hint));
  EXPECT_EQ(dot, RfLoggerIndicators::Dot::Lime);
  EXPECT_EQ(hint, QString::fromUtf8("Задача выполнена"));
  ASSERT_TRUE(StatusIndicator(1, &dot, &hint));
  EXPECT_EQ(dot, RfLoggerIndicators::Dot::Red);
  EXPECT_FALSE(StatusIndicator(6, &dot, &hint));
}

// Up to 786 the base widths come back unchanged; beyond that every column scales in proportion,
// and at 1572 each tested column is twice its value at 787. The USB grid has its own ten base
// widths and its own divisor.
TEST(RfLoggerIndicators, GridColumnWidthsFollowTheWidth) {
  const auto& base = RfLoggerGridBaseWidths();
  EXPECT_EQ(LoggerGridColumnWidths(500, base, RfLoggerGridWidthDivisor), base);
  EXPECT_EQ(LoggerGridColumnWidths(786, base, RfLoggerGridWidthDivisor), base);
  const auto at787 = LoggerGridColumnWidths(787, base, RfLoggerGridWidthDivisor);
  EXPECT_EQ(at787[0], 92);
  EXPECT_EQ(at787[6], 110);
  const auto at1572 = LoggerGridColumnWidths(1572, base, RfLoggerGridWidthDivisor);
  EXPECT_EQ(at1572[0], 184);
  EXPECT_EQ(at1572[6], 220);
  EXPECT_EQ(at1572.size(), 11u);
  const auto usb = LoggerGridColumnWidths(1470, UsbLoggerGridBaseWidths(), UsbLoggerGridWidthDivisor);
  EXPECT_EQ(usb.size(), 10u);
  EXPECT_EQ(usb[0], 184);
  EXPECT_EQ(usb[1], 160);
}
