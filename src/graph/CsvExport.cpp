/*
 * Builds the whole CSV text in one QString and returns it as UTF-8 bytes. appendRow() joins fields
 * through quoted() and ends each row with CRLF, and hundredths() renders every stored value and
 * position. table() walks loggers, strings and measurements in the set's own order for either
 * layout. save() hands the finished bytes to the atomic file writer.
 */
#include "graph/CsvExport.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

#include "base/AtomicSave.h"
#include "base/RegionalSettings.h"
#include "data/DayCount.h"
#include "graph/ExcelExport.h"

namespace {

const QString kEol = QStringLiteral("\r\n");

// Fields are separated by commas and quoted only when needed, so an empty field is written as
// nothing between two commas.
void appendRow(QString& out, const QStringList& fields) {
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) out += QLatin1Char(',');
    out += CsvExport::quoted(fields[i]);
  }
  out += kEol;
}

/// A multi-quantity probe: its sensors' codes are quantity kinds.
bool isProbe(const MeasurementSet& set, int logger, int k) {
  // A string index past the type list counts as no probe; type code 4 marks the multi-quantity
  // kind.
  const auto& types = set.TkType[logger];
  return static_cast<size_t>(k) < types.size() && types[static_cast<size_t>(k)] == 4;
}

}  // namespace

// A field with no comma, quote, CR or LF is returned as it is; otherwise each quote is doubled and
// the whole is wrapped, so a"b becomes "a""b".
QString CsvExport::quoted(const QString& field) {
  if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n')) &&
      !field.contains(QLatin1Char('\r')))
    return field;
  QString q = field;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString CsvExport::hundredths(int value) {
  // The sign is split off first so that values from -99 to -1 keep their minus; -5 gives magnitude
  // 5, whole part 0 and fraction 5, padded to "05", giving "-0.05".
  const int magnitude = std::abs(value);
  QString text = value < 0 ? QStringLiteral("-") : QString();
  text += QString::number(magnitude / 100);
  const int fraction = magnitude % 100;
  if (fraction == 0) return text;
  // A fraction ending in zero drops that digit: 2150 gives fraction 50 and "21.5", and 100 gives
  // fraction 0 and "1".
  if (fraction % 10 == 0) return text + QLatin1Char('.') + QString::number(fraction / 10);
  return text + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

QByteArray CsvExport::table(const MeasurementSet& set, const std::vector<Logger>& loggers, Layout layout) {
  QString out;
  if (layout == Layout::Long) {
    appendRow(out, {QStringLiteral("logger"), QStringLiteral("string"), QStringLiteral("time"),
                    QStringLiteral("position_m"), QStringLiteral("temperature_c")});
    for (const Logger& l : loggers) {
      for (int k = 0; k < set.tkCount(l.index); ++k) {
        // The serial is read as unsigned 16-bit, so a negative stored code prints as its unsigned
        // counterpart.
        const QString serial = QString::number(static_cast<uint16_t>(set.TkSn[l.index][k]));
        const auto& distances = set.Distance[l.index][k];
        const bool probe = isProbe(set, l.index, k);
        const auto& series = set.Temp[l.index][k];
        for (int m = 0; m < set.measurementCount(l.index, k); ++m) {
          const QString time = IsoTimeText(set.MeasTime[l.index][k][m]);
          // Only sensors that have both a series and a position are walked; a missing value writes
          // no row, and a probe's position field stays empty because its codes are not positions.
          for (size_t s = 0; s < series.size() && s < distances.size(); ++s)
            if (series[s][m] != NoTempValue)
              appendRow(out,
                        {l.id, serial, time, probe ? QString() : hundredths(distances[s]), hundredths(series[s][m])});
        }
      }
    }
    return out.toUtf8();
  }

  // The sensor columns: positions when every string has the same ones, else t1 … tK. A
  // multi-quantity probe's codes are quantity kinds, not positions.
  const std::vector<int16_t>* positions = nullptr;
  bool samePositions = true;
  size_t columns = 0;
  for (const Logger& l : loggers) {
    for (int k = 0; k < set.tkCount(l.index); ++k) {
      const auto& d = set.Distance[l.index][k];
      // The column count is the widest string. positions points at the first non-probe string's
      // list, and any probe or differing list switches the header to t1 … tK.
      columns = std::max(columns, d.size());
      if (isProbe(set, l.index, k))
        samePositions = false;
      else if (!positions)
        positions = &d;
      else if (*positions != d)
        samePositions = false;
    }
  }
  QStringList header = {QStringLiteral("logger"), QStringLiteral("string"), QStringLiteral("time"),
                        QStringLiteral("battery")};
  // With no strings, columns is 0 and the null positions pointer is never read; when every string
  // is a probe, samePositions is already false.
  for (size_t s = 0; s < columns; ++s)
    header << (samePositions ? hundredths((*positions)[s]) : QStringLiteral("t%1").arg(s + 1));
  appendRow(out, header);

  QStringList row;
  for (const Logger& l : loggers) {
    for (int k = 0; k < set.tkCount(l.index); ++k) {
      const QString serial = QString::number(static_cast<uint16_t>(set.TkSn[l.index][k]));
      const auto& series = set.Temp[l.index][k];
      for (int m = 0; m < set.measurementCount(l.index, k); ++m) {
        row = {l.id, serial, IsoTimeText(set.MeasTime[l.index][k][m]), hundredths(set.BatteryVoltage[l.index][k][m])};
        for (size_t s = 0; s < columns; ++s) {
          // A string with fewer sensors than columns leaves its trailing cells empty, as a missing
          // value does.
          const bool present = s < series.size() && series[s][m] != NoTempValue;
          row << (present ? hundredths(series[s][m]) : QString());
        }
        appendRow(out, row);
      }
    }
  }
  return out.toUtf8();
}

bool CsvExport::save(const QString& fileName, const QByteArray& bytes, QString* error) {
  return SaveFileAtomically(fileName, bytes, error);
}
