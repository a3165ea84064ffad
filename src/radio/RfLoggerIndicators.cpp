/*
 * Turns raw logger readings (battery voltage, the modem's signal byte, error codes and status
 * codes) into the battery picture indices, bar widths, dot colours and hint texts that
 * RfLoggerRows stores for the grid. It also holds the base column widths and headings shared by
 * the radio and USB logger grids, and the width scaling that LoggerGridColumnWidths applies to
 * them. All functions are free and keep no state beyond their static tables.
 */
#include "radio/RfLoggerIndicators.h"

#include "base/Rounding.h"
#include "data/RfLogger.h"

namespace {
// Voltages arrive as hundredths; the tolerance keeps a voltage that equals a step boundary
// on the lower step whatever the binary rounding of the boundary.
constexpr double kTolerance = 1e-9;

// The result is the first step i from 1 to last whose upper bound base + step * i reaches v, or
// last if none does. For v 5.70, base 5.6 and step 0.0319, the bounds run 5.6319, 5.6638, 5.6957,
// 5.7276, so the result is 4.
int smallestStep(double v, double base, double step, int last) {
  for (int i = 1; i <= last; ++i)
    if (v <= base + step * i + kTolerance) return i;
  return last;
}
}  // namespace

int BatteryPictureIndex(const QString& loggerId, double volts) {
  const double v = volts;
  // Model 122 uses 18 bounds of 2.9 + i/23 V, and anything above the last bound gives 19. For v
  // 3.0 the bounds are 2.9435, 2.987, 3.0304, giving index 3. Any voltage from 1 V up to 2.9435 V
  // gives index 1.
  if (LoggerModelCode(loggerId) == 122) {
    if (v < 1 || v > 4) return 0;
    for (int i = 1; i < 19; ++i)
      if (v <= i / 23.0 + 2.9 + kTolerance) return i;
    return 19;
  }
  // The other models have three bands. From 6.08 V up the index is 11 to 19; from 5.76 V it is 7
  // to 10; below that it is 1 to 6, so 5.0 V also gives 1. For v 6.5 the bounds 6.22, 6.36, 6.50
  // give 10 + 3 = 13.
  if (v < 5 || v > 7.5) return 0;
  if (v >= 6.08) return 10 + smallestStep(v, 6.08, 0.14, 9);
  if (v >= 5.76) return 6 + smallestStep(v, 5.76, 0.1, 4);
  return smallestStep(v, 5.6, 0.0319, 6);
}

QString BatteryHint(const QString& loggerId, double volts, const QLocale& locale) {
  if (BatteryPictureIndex(loggerId, volts) == 0) return QStringLiteral("неизвестно");
  return ShortestDecimal(volts, locale) + QStringLiteral(" В");
}

// The byte is read as signed, in half-dB units offset by -74. For example, 0x00 gives -74, 0x7F
// gives -10.5 and 0x80 gives -138.
double SignalLevelFromByte(uint8_t signalByte) { return static_cast<int8_t>(signalByte) / 2.0 - 74; }

// A level of -74 dBm gives 36 * 0.6 + 1 = 22.6, which rounds to 23 px; -110 gives 1 px; -111 gives
// 0.4, which rounds to 0.
int SignalBarWidth(double levelDbm) { return static_cast<int>(RoundHalfEven((levelDbm + 110) * 0.6 + 1)); }

QString LoggerErrorText(int code) {
  static const char16_t* const texts[] = {
      u"Нет ошибок",
      u"Термокоса не подключена (либо замыкание на +5V)",
      u"Замыкание линии связи на GND",
      u"Емкость линии превышает допустимую",
      u"Термокоса не обнаружена (сбой поиска)",
      u"Ошибка контрольной суммы при поиске датчиков",
      u"Датчики забракованы при чтении калибровочных коэффициентов",
      u"В линии нет датчиков измеряющих температуру",
      u"Тип термокосы не поддерживается прибором",
      u"Количество датчиков превышает допустимое",
      u"Карта памяти не обнаружена",
      u"Сбой при инициализации карты памяти",
      u"Сбой при чтении данных из памяти",
  };
  // Negative codes and codes past the table's last entry share the unknown-error text.
  if (code < 0 || code > 12) return QStringLiteral("Неизвестная ошибка");
  return QString::fromUtf16(texts[code]);
}

bool StatusIndicator(int status, RfLoggerIndicators::Dot* dot, QString* hint, bool running) {
  using Dot = RfLoggerIndicators::Dot;
  struct Entry {
    Dot dot;
    const char16_t* hint;
  };
  static const Entry entries[] = {
      {Dot::Black, u"Логгер не опрашивался"},    {Dot::Red, u"Логгер не обнаружен"},
      {Dot::Yellow, u"Статус логгера загружен"}, {Dot::Green, u"Загрузка измерений выполнена частично"},
      {Dot::Lime, u"Задача выполнена"},          {Dot::White, u"Измерения отсутствуют"},
  };
  // For an out-of-range status, *dot and *hint are left untouched.
  if (status < 0 || status > 5) return false;
  *dot = entries[status].dot;
  *hint = running && status == 3 ? QStringLiteral("Идёт загрузка измерений") : QString::fromUtf16(entries[status].hint);
  return true;
}

std::vector<int> LoggerGridColumnWidths(int width, const std::vector<int>& baseWidths, int divisor) {
  // When the width is not larger than the divisor, or the divisor is not positive, the base widths
  // are returned as they are. Otherwise, for example, width 1572 with divisor 786 doubles every
  // width. The long long product keeps large widths from overflowing int.
  if (divisor <= 0 || width <= divisor) return baseWidths;
  std::vector<int> out;
  out.reserve(baseWidths.size());
  for (int base : baseWidths) out.push_back(static_cast<int>(static_cast<long long>(width) * base / divisor));
  return out;
}

const std::vector<int>& RfLoggerGridBaseWidths() {
  static const std::vector<int> widths{92, 80, 64, 60, 50, 60, 110, 80, 50, 80, 50};
  return widths;
}

const std::vector<int>& UsbLoggerGridBaseWidths() {
  static const std::vector<int> widths{92, 80, 64, 60, 50, 60, 110, 80, 50, 80};
  return widths;
}

const std::vector<QString>& LoggerGridHeadings() {
  static const std::vector<QString> headings{
      QStringLiteral("Серийный\r\nномер\r\nлоггера"),
      QStringLiteral("Исполнение"),
      QStringLiteral("Серийный\r\nномер\r\nМЦДТ"),
      QStringLiteral("Количес-\r\nтво\r\nдатчиков"),
      QStringLiteral("Период\r\nзамера,\r\nч."),
      QStringLiteral("Количес-\r\nтво\r\nзамеров"),
      QStringLiteral("Внутреннее\r\nвремя"),
      QStringLiteral("Напряжение\r\nбатареи,\r\nВ"),
      QStringLiteral("Код\r\nошибки"),
      QStringLiteral("Уровень\r\nсигнала,\r\nдБм"),
      QStringLiteral("Статус"),
  };
  return headings;
}

QString ShortestDecimal(double value, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  // FloatingPointShortest gives the fewest digits that read back as the same double, so 3.62 stays
  // "3.62" rather than growing trailing digits.
  return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}
