/*
 * Checks that UsbLoggerInfo::fromImage turns a device image read from a logger into the values the
 * window shows: the battery picture, hint, gauge and warning, the GSM level, the error label and
 * lamp, the grid row, the info grid, the memory gauge and the status rows. Every case starts from
 * image(), which varies only the voltage, the error code, the GSM module and the raw GSM level,
 * and formats with a Russian locale. Three static helpers are also checked on their own.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbLoggerInfo.h"

namespace {

using Colour = UsbLoggerInfo::Colour;

// The expected strings depend on this locale's decimal comma and digit grouping, as in 5,75 В and
// 1 000 000 Б.
const QLocale kRu(QLocale::Russian, QLocale::Russia);

// These fixed fields come back in the row and grid expectations below; a capacity of 1000000 with
// 250000 free gives the 750000 used that the memory gauge shows.
LoggerHidDevice image(int voltage, int errorCode = 0, bool gsm = true, int rawGsm = 20) {
  LoggerHidDevice d;
  d.loggerId = QStringLiteral("D124SN00042");
  d.tkSerial = 40000;
  d.sensorCount = 16;
  d.measPeriodHours = 8;
  d.totalRecCount = 300;
  d.loggerClock = {14, 7, 9, 5, 3, 24};
  d.supplyVoltage = static_cast<uint16_t>(voltage);
  d.configErrorCode = static_cast<uint8_t>(errorCode);
  d.gsmModule = gsm ? 1 : 0;
  d.gsmSignalLevel = static_cast<uint8_t>(rawGsm);
  d.memoryCapacity = 1000000;
  d.freeMemory = 250000;
  d.firmwareVersion = QStringLiteral("2.1.7");
  d.tkInitStatus = 1;
  return d;
}

TEST(UsbLoggerInfo, BatteryPictureGaugeAndWarning) {
  struct Case {
    int raw;
    int picture;
    const char* hint;
    Colour colour;
    int position;
    bool warning;
  };
  // Readings outside the range show picture 0 and the unknown hint, and the gauge is pinned to its
  // ends: 450 sits at 560 and 760 at 720. The colour changes from red to yellow between 575 and
  // 576.
  const Case cases[] = {
      {450, 0, "неизвестно", Colour::Red, 560, true},   {575, 5, "5,75 В", Colour::Red, 575, true},
      {576, 7, "5,76 В", Colour::Yellow, 576, true},    {608, 11, "6,08 В", Colour::Lime, 608, true},
      {760, 0, "неизвестно", Colour::Lime, 720, false},
  };
  for (const auto& c : cases) {
    const UsbLoggerInfo info = UsbLoggerInfo::fromImage(image(c.raw), kRu);
    EXPECT_EQ(info.batteryPicture, c.picture) << c.raw;
    EXPECT_EQ(info.batteryHint, QString::fromUtf8(c.hint)) << c.raw;
    EXPECT_EQ(info.chargeColour, c.colour) << c.raw;
    EXPECT_EQ(info.chargePosition, c.position) << c.raw;
    EXPECT_EQ(info.batteryWarning, c.warning) << c.raw;
    // No error: the warning alone fills the label.
    EXPECT_EQ(info.errorLabel, c.warning ? QStringLiteral("Замените батарею!") : QString()) << c.raw;
  }
  // Step boundaries stay on the lower step: 5.863 V would be picture 7, 5.87 V is 8.
  EXPECT_EQ(UsbLoggerInfo::batteryPictureIndex(500), 1);
  EXPECT_EQ(UsbLoggerInfo::batteryPictureIndex(586), 7);
  EXPECT_EQ(UsbLoggerInfo::batteryPictureIndex(587), 8);
  EXPECT_EQ(UsbLoggerInfo::batteryPictureIndex(750), 19);
}

TEST(UsbLoggerInfo, GsmLevels) {
  struct Case {
    int raw;
    int dbm;
    const char* hint;
  };
  // The dBm value also becomes gsmPosition while a GSM module is fitted; raw 0 and raw 1 both fall
  // in the no-signal band.
  for (const Case& c :
       {Case{0, -115, "-115dBm Нет сигнала"}, Case{10, -94, "-94dBm Слабый"}, Case{25, -64, "-64dBm Отличный"},
        Case{1, -111, "-111dBm Нет сигнала"}, Case{17, -80, "-80dBm Неплохой"}}) {
    const UsbLoggerInfo info = UsbLoggerInfo::fromImage(image(655, 0, true, c.raw), kRu);
    EXPECT_EQ(info.levelDbm, c.dbm) << c.raw;
    EXPECT_EQ(info.levelHint, QString::fromUtf8(c.hint)) << c.raw;
    EXPECT_EQ(info.gsmPosition, c.dbm) << c.raw;
  }
  EXPECT_EQ(UsbLoggerInfo::signalBarWidthOf(-89), 14);  // 21 * 0.6 + 1 = 13.6
  // At raw 0, which gives -115 dBm, the bar width comes out as -2, so fromImage does not clamp it
  // at zero.
  EXPECT_EQ(UsbLoggerInfo::fromImage(image(655, 0, true, 0), kRu).signalBarWidth, -2);
}

TEST(UsbLoggerInfo, ErrorLabelAndLamp) {
  // Code 3 gets extra advice after its text in the label, while the hint keeps the text alone; any
  // error turns the lamp off green.
  const UsbLoggerInfo tk = UsbLoggerInfo::fromImage(image(655, 3), kRu);
  EXPECT_EQ(tk.errorLabel, QStringLiteral("Емкость линии превышает допустимую Замените термокосу"));
  EXPECT_FALSE(tk.errorGreen);
  EXPECT_EQ(tk.errorHint, QStringLiteral("Емкость линии превышает допустимую"));
  const UsbLoggerInfo card = UsbLoggerInfo::fromImage(image(655, 10), kRu);
  EXPECT_EQ(card.errorLabel, QStringLiteral("Карта памяти не обнаружена"));
  // The error code column puts five spaces before the code: 10 becomes "     10" and 0 becomes "
  // 0".
  EXPECT_EQ(card.row[8], QStringLiteral("     10"));
  // An error and a weak battery: both in the label, the hint on two lines.
  const UsbLoggerInfo both = UsbLoggerInfo::fromImage(image(600, 10), kRu);
  // The label joins the error and the battery warning with a space, and the hint joins them with
  // CRLF.
  EXPECT_EQ(both.errorLabel, QStringLiteral("Карта памяти не обнаружена Замените батарею!"));
  EXPECT_EQ(both.errorLabelHint, QStringLiteral("Карта памяти не обнаружена\r\nЗамените батарею!"));
  EXPECT_TRUE(UsbLoggerInfo::fromImage(image(655, 0), kRu).errorGreen);
}

TEST(UsbLoggerInfo, RowAndGrids) {
  const UsbLoggerInfo gsm = UsbLoggerInfo::fromImage(image(655), kRu);
  // Ten columns: the model name depends on the GSM flag, the voltage has no unit and the last
  // column stays empty.
  EXPECT_EQ(gsm.row, (QStringList{"D124SN00042", "ТКЛ-2-GSM", "40000", "16", "8", "300", "05.03.2024 14:07:09", "6,55",
                                  "     0", ""}));
  EXPECT_EQ(gsm.infoValues, (QStringList{"2.1.7", "1 000 000 Б", "250 000 Б", "750 000 Б", "300"}));
  EXPECT_EQ(gsm.memoryMaximum, 1000000);
  EXPECT_EQ(gsm.memoryPosition, 750000);
  EXPECT_EQ(gsm.memoryHint, "занято 750 000 из 1 000 000 Б");
  EXPECT_EQ(gsm.summaryCaption, QStringLiteral(" Информация для ТКЛ-2-GSM D124SN00042 "));
  ASSERT_EQ(gsm.statusRows.size(), 6u);
  EXPECT_EQ(gsm.statusRows[0].second, QStringLiteral("6,55 В"));
  EXPECT_EQ(gsm.statusRows[1].second, QStringLiteral("выполнена"));
  EXPECT_EQ(gsm.statusRows[3].first, QStringLiteral("Следующий запуск отправки по GSM"));
  // The default raw level of 20 is shown as -74 dBm; the GSM rows exist only with the module, so a
  // plain logger has four rows.
  EXPECT_EQ(gsm.statusRows[4], std::make_pair(QStringLiteral("Уровень сигнала GSM"), QStringLiteral("-74 дБм")));
  EXPECT_EQ(gsm.statusRows[5], std::make_pair(QStringLiteral("Код ошибки"), QStringLiteral("0")));

  const UsbLoggerInfo plain = UsbLoggerInfo::fromImage(image(655, 3, false, 25), kRu);
  ASSERT_EQ(plain.statusRows.size(), 4u);
  EXPECT_EQ(plain.statusRows[3], std::make_pair(QStringLiteral("Код ошибки"), QStringLiteral("3")));
  EXPECT_FALSE(plain.gsmModule);
  // Without a GSM module the position drops to the gauge minimum, even though a raw level of 25
  // was set.
  EXPECT_EQ(plain.gsmPosition, UsbLoggerInfo::kGsmMin);

  LoggerHidDevice file = image(655);
  // fileRow takes the record count as its own argument, 12 here in place of the image's 300, and
  // leaves the period, clock, voltage and error columns empty.
  EXPECT_EQ(UsbLoggerInfo::fileRow(file, 12),
            (QStringList{"D124SN00042", "ТКЛ-2-GSM", "40000", "16", "", "12", "", "", "", ""}));
}

}  // namespace
