/*
 * Works out plain display values of a logger from its device image: row cells, battery, error and
 * GSM indicators, gauge positions and the information and status grids. fromImage reads the image
 * once and builds everything through the static helpers, which can also be called alone; fileRow
 * builds the shorter row for data read from a file. Voltages are in hundredths of a volt, GSM
 * levels in dBm.
 */
#include "usb/UsbLoggerInfo.h"

#include <algorithm>

#include "base/Rounding.h"
#include "base/StringFunc.h"
#include "data/RfLogger.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbErrorCodeText.h"
#include "usb/UsbPayloads.h"

namespace {

constexpr int kBatteryWarning = 608;  ///< hundredths of a volt; at or below it the battery is due

/// Smallest i in 1..last with hundredths * 100 <= base + step * i (all in 1/10000 V).
int smallestStep(int raw, int base, int step, int last) {
  for (int i = 1; i <= last; ++i)
    if (raw * 100 <= base + step * i) return i;
  return last;
}

QString decimal(double value, const QLocale& locale, int decimals = QLocale::FloatingPointShortest) {
  // Keeps the locale's decimal sign but drops group separators.
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

}  // namespace

int UsbLoggerInfo::gsmLevelDbm(int raw) {
  // Raws 0 and 1 do not follow 2g - 114; raw 10 gives -94.
  if (raw == 0) return -115;
  if (raw == 1) return -111;
  return 2 * raw - 114;
}

QString UsbLoggerInfo::gsmLevelWord(int dbm) {
  if (dbm < -110) return QStringLiteral("Нет сигнала");
  if (dbm <= -100) return QStringLiteral("Очень слабый");
  if (dbm <= -90) return QStringLiteral("Слабый");
  if (dbm <= -80) return QStringLiteral("Неплохой");
  if (dbm <= -65) return QStringLiteral("Хороший");
  return QStringLiteral("Отличный");
}

QString UsbLoggerInfo::gsmLevelHint(int dbm) {
  return QString::number(dbm) + QStringLiteral("dBm ") + gsmLevelWord(dbm);
}

int UsbLoggerInfo::batteryPictureIndex(int raw) {
  // Outside 500..750 the picture is 0, unknown. Each band has its own base and step: raw 560 gives
  // 1, raw 576 gives 7, raw 600 gives 6 + 3 = 9, raw 608 gives 11, and raw 750 runs past step 9
  // and gets 19.
  if (raw < 500 || raw > 750) return 0;
  if (raw >= 608) return 10 + smallestStep(raw, 60800, 1400, 9);
  if (raw >= 576) return 6 + smallestStep(raw, 57600, 1000, 4);
  return smallestStep(raw, 56000, 319, 6);
}

QString UsbLoggerInfo::batteryHintText(int raw, const QLocale& locale) {
  // The hint shows the voltage only where batteryPictureIndex knows it, that is 500..750.
  if (batteryPictureIndex(raw) == 0) return QStringLiteral("неизвестно");
  return decimal(raw / 100.0, locale) + QStringLiteral(" В");
}

UsbLoggerInfo::Colour UsbLoggerInfo::chargeColourOf(int raw) {
  if (raw >= 608) return Colour::Lime;
  if (raw >= 576) return Colour::Yellow;
  return Colour::Red;
}

QString UsbLoggerInfo::errorLabelText(int code) {
  if (code == 0) return QString();
  // Codes 1 to 9 get " Замените термокосу" after their text; other codes show the text alone.
  if (code >= 1 && code <= 9) return UsbErrorCodeText(code) + QStringLiteral(" Замените термокосу");
  return UsbErrorCodeText(code);
}

// -110 dBm gives 1 before rounding and each dBm adds 0.6: -89 gives 13.6, and -115 gives -2.
int UsbLoggerInfo::signalBarWidthOf(int dbm) { return static_cast<int>(RoundHalfEven((dbm + 110) * 0.6 + 1)); }

QStringList UsbLoggerInfo::fileRow(const LoggerHidDevice& d, int recordCount) {
  QStringList row{d.loggerId, ModelNameRu(d.loggerId),     QString::number(d.tkSerial), QString::number(d.sensorCount),
                  QString(),  QString::number(recordCount)};
  while (row.size() < kRowColumns) row << QString();
  return row;
}

UsbLoggerInfo UsbLoggerInfo::fromImage(const LoggerHidDevice& d, const QLocale& locale) {
  UsbLoggerInfo info;
  const int raw = d.supplyVoltage;
  const int code = d.configErrorCode;
  const QString errorText = UsbErrorCodeText(code);
  const QString model = ModelNameRu(d.loggerId);
  info.row = QStringList{d.loggerId,
                         model,
                         QString::number(d.tkSerial),
                         QString::number(d.sensorCount),
                         QString::number(d.measPeriodHours),
                         QString::number(d.totalRecCount),
                         UsbPayloads::clockText(d.loggerClock),
                         decimal(raw / 100.0, locale),
                         QStringLiteral("     ") + QString::number(code),
                         QString()};

  info.batteryPicture = batteryPictureIndex(raw);
  info.batteryHint = batteryHintText(raw, locale);
  info.errorGreen = code == 0;
  info.errorHint = errorText;

  info.gsmModule = d.gsmModule != 0;
  info.levelDbm = gsmLevelDbm(d.gsmSignalLevel);
  info.levelHint = gsmLevelHint(info.levelDbm);
  info.signalBarWidth = signalBarWidthOf(info.levelDbm);

  info.errorLabel = errorLabelText(code);
  info.errorLabelHint = info.errorLabel;
  info.chargeColour = chargeColourOf(raw);
  info.chargePosition = std::clamp(raw, kChargeMin, kChargeMax);
  // At or below 608 the replacement warning joins the label after a space when there is an error
  // code, and joins the hint on a new line when the hint holds text.
  info.batteryWarning = raw <= kBatteryWarning;
  if (info.batteryWarning) {
    const QString replace = QStringLiteral("Замените батарею!");
    info.errorLabel = code != 0 ? info.errorLabel + QLatin1Char(' ') + replace : replace;
    info.errorLabelHint =
        info.errorLabelHint.isEmpty() ? replace : info.errorLabelHint + QStringLiteral("\r\n") + replace;
  }

  info.memoryMaximum = std::max(d.memoryCapacity, 0);
  // Used bytes are capacity less free memory; memoryMaximum is floored at 0, memoryPosition is
  // not.
  info.memoryPosition = d.memoryCapacity - d.freeMemory;
  // The bar alone does not say what it counts: bytes of the logger's memory in use.
  info.memoryHint = QStringLiteral("занято ") + GroupThousands(info.memoryPosition) + QStringLiteral(" из ") +
                    GroupThousands(info.memoryMaximum) + QStringLiteral(" Б");
  info.gsmPosition = info.gsmModule ? info.levelDbm : kGsmMin;

  info.summaryCaption = QStringLiteral(" Информация для ") + model + QLatin1Char(' ') + d.loggerId + QLatin1Char(' ');
  const QString bytes = QStringLiteral(" Б");
  info.infoValues = QStringList{
      d.firmwareVersion, GroupThousands(d.memoryCapacity) + bytes, GroupThousands(d.freeMemory) + bytes,
      GroupThousands(static_cast<int64_t>(d.memoryCapacity) - d.freeMemory) + bytes, QString::number(d.totalRecCount)};
  info.statusRows = {
      {QStringLiteral("Напряжение батареи"), decimal(raw / 100.0, locale, 2) + QStringLiteral(" В")},
      {QStringLiteral("Инициализация МЦДТ"),
       d.tkInitStatus != 0 ? QStringLiteral("выполнена") : QStringLiteral("не выполнена")},
      {QStringLiteral("Следующий запуск чтения МЦДТ"), UsbPayloads::clockText(d.nextTkReadWakeup)},
  };
  // The two GSM rows are added only with a module, giving six status rows instead of four.
  if (info.gsmModule) {
    info.statusRows.emplace_back(QStringLiteral("Следующий запуск отправки по GSM"),
                                 UsbPayloads::clockText(d.nextGsmSendWakeup));
    info.statusRows.emplace_back(QStringLiteral("Уровень сигнала GSM"),
                                 QString::number(info.levelDbm) + QStringLiteral(" дБм"));
  }
  info.statusRows.emplace_back(QStringLiteral("Код ошибки"), QString::number(code));
  return info;
}
