/*
 * Parses and builds radio logger identifiers of the form "D" + three-digit model + "SN" +
 * five-digit serial, maps model codes to display names, and removes list entries by index. Parsing
 * reads fixed character positions and gives -1 for a short field or one that is not all digits.
 * The name lookups then fall through to an empty string.
 */
#include "data/RfLogger.h"

namespace {
int digitsAt(const QString& id, int from, int count) {
  // An identifier too short to hold the whole field gives -1.
  if (id.size() < from + count) return -1;
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const QChar c = id.at(i);
    // Only ASCII digits count. "D122SN00042" gives 122 from positions 1..3 and 42 from positions
    // 6..10.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}
}  // namespace

int LoggerModelCode(const QString& loggerId) { return digitsAt(loggerId, 1, 3); }

int LoggerSerialNumber(const QString& loggerId) { return digitsAt(loggerId, 6, 5); }

QString MakeLoggerId(int modelCode, int serial) {
  // Widths pad with zeros: (122, 42) gives "D122SN00042". Longer numbers are not cut.
  return QStringLiteral("D%1SN%2").arg(modelCode, 3, 10, QLatin1Char('0')).arg(serial, 5, 10, QLatin1Char('0'));
}

QString ModelNameRu(const QString& loggerId) {
  switch (LoggerModelCode(loggerId)) {
    case 121:
      return QStringLiteral("ТКЛ-2-USB");
    case 122:
      return QStringLiteral("ТКЛ-1/100 РМ");
    case 123:
      return QStringLiteral("ТКЛ-2-RM");
    case 124:
      return QStringLiteral("ТКЛ-2-GSM");
    default:
      return {};
  }
}

QString ModelNameLat(const QString& loggerId) {
  switch (LoggerModelCode(loggerId)) {
    case 121:
      return QStringLiteral("TKL-2-USB");
    case 122:
      return QStringLiteral("TKL-1/100 RM");
    case 123:
      return QStringLiteral("TKL-2-RM");
    case 124:
      return QStringLiteral("TKL-2-GSM");
    default:
      return {};
  }
}

RfLoggerArray RemoveLoggerAt(const RfLoggerArray& list, int index) {
  // The copy is returned unchanged when index names no entry.
  RfLoggerArray out = list;
  if (index >= 0 && index < static_cast<int>(out.size())) out.erase(out.begin() + index);
  return out;
}

QString RemoveLoggerAtError(const RfLoggerArray& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) return {};
  return QStringLiteral("Указанный элемент не существует");
}
