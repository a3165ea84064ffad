#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct LoggerHidDevice;

/// What the USB page and the settings page show of a logger, worked out from its image:
/// the logger row with its three indicators, the " Информация " group with its label and
/// three gauges, and the information and status grids. Plain values; the window draws
/// them, tests read them.
class UsbLoggerInfo {
 public:
  enum class Colour { Lime, Yellow, Red };

  static constexpr int kRowColumns = 10;
  static constexpr int kChargeMin = 560;
  static constexpr int kChargeMax = 720;
  static constexpr int kGsmMin = -115;
  static constexpr int kGsmMax = -66;

  QStringList row;  ///< the 10 cells of the logger row

  int batteryPicture = 0;  ///< 0 unknown, 1..19
  QString batteryHint;

  bool errorGreen = false;
  QString errorHint;

  bool gsmModule = false;
  int levelDbm = kGsmMin;
  QString levelHint;
  int signalBarWidth = 0;  ///< pixels; may be below 1 or wider than the antenna picture

  QString errorLabel;
  QString errorLabelHint;

  Colour chargeColour = Colour::Red;
  int chargePosition = kChargeMin;
  bool batteryWarning = false;

  int memoryMaximum = 0;
  int memoryPosition = 0;
  QString memoryHint;

  int gsmPosition = kGsmMin;  ///< kGsmMin without a GSM module

  QString summaryCaption;
  QStringList infoValues;                               ///< the 5 values of the information grid
  std::vector<std::pair<QString, QString>> statusRows;  ///< 4 rows, 6 with a GSM module

  /// The display of a connected, idle logger.
  static UsbLoggerInfo fromImage(const LoggerHidDevice& image, const QLocale& locale);
  /// The logger row of data read from a file: identifier, model, TK serial, sensors, an
  /// empty period, the record count and empty columns 6 to 9.
  static QStringList fileRow(const LoggerHidDevice& image, int recordCount);

  /// Raw GSM level to dBm: 0 gives -115, 1 gives -111, g gives 2g - 114.
  static int gsmLevelDbm(int raw);
  /// "Нет сигнала" … "Отличный".
  static QString gsmLevelWord(int dbm);
  /// "-89dBm Неплохой".
  static QString gsmLevelHint(int dbm);
  /// Battery picture 0..19 for a supply voltage in hundredths of a volt.
  static int batteryPictureIndex(int raw);
  /// The voltage and " В", or "неизвестно" where the picture is 0.
  static QString batteryHintText(int raw, const QLocale& locale);
  static Colour chargeColourOf(int raw);
  /// Text of the error label for a configuration error code (before the battery warning).
  static QString errorLabelText(int code);
  static int signalBarWidthOf(int dbm);
};
