/*
 * Builds the read-out pair for a pointer position: first is the value side and second the other
 * axis. Time graphs give a short date with the long time, and sensor graphs a temperature and
 * sensor number. Other gives an empty pair.
 */
#include "graph/GraphReadout.h"

#include "base/DateTimeValue.h"
#include "base/RegionalSettings.h"
#include "base/Rounding.h"

GraphReadout PointerReadout(GraphKind kind, double x, double y, const QString& suffix, const QLocale& locale) {
  GraphReadout r;
  switch (kind) {
    case GraphKind::Time: {
      const QDateTime dt = DateTimeValue::toQDateTime(x);
      r.second = locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                 dt.time().toString(RegionalSettings::longTimeFormat(locale));
      r.first = FormatGraphValue(y, locale) + suffix;
      break;
    }
    case GraphKind::Sensor:
      r.second = FormatGraphValue(x, locale) + suffix;
      // Only a positive y names a sensor, rounded half-even; for example 2.5 gives "Датчик 2".
      if (y > 0) r.first = QStringLiteral("Датчик ") + FormatGraphValue(static_cast<double>(RoundHalfEven(y)), locale);
      break;
    case GraphKind::Other:
      break;
  }
  return r;
}
