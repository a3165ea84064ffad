/*
 * Reads decimal numbers that take a comma or a point as the mark. shapeOf checks the characters,
 * parse turns the mark into a point and converts, isPrefix accepts texts that are still
 * incomplete, and decimalsOf counts the digits after the mark.
 */
#include "base/DecimalNumber.h"

#include <QString>

namespace DecimalNumber {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isMark(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); }

/// Checks the shape; digits counts the digits seen.
bool shapeOf(QStringView text, int& digits) {
  const QStringView t = text.trimmed();
  digits = 0;
  bool mark = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (isAsciiDigit(c)) {
      ++digits;
    } else if (isMark(c) && !mark) {
      mark = true;
    } else if (!(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<double> parse(QStringView text) {
  int digits = 0;
  // The shape alone accepts "-" or ","; requiring a digit rejects them.
  if (!shapeOf(text, digits) || digits == 0) return std::nullopt;
  QString c = text.trimmed().toString();
  c.replace(QLatin1Char(','), QLatin1Char('.'));
  // A trailing mark gets a zero, so "5," becomes "5.0" before conversion.
  if (c.endsWith(QLatin1Char('.'))) c += QLatin1Char('0');
  bool ok = false;
  const double value = c.toDouble(&ok);  // the C locale's point, which c now has
  if (!ok) return std::nullopt;
  return value;
}

bool isPrefix(QStringView text) {
  int digits = 0;
  return shapeOf(text, digits);
}

// The text is scanned as given, untrimmed, from its first mark to the first non-digit: "1,25 "
// gives 2.
int decimalsOf(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (isMark(text[i])) {
      int n = 0;
      for (qsizetype j = i + 1; j < text.size() && isAsciiDigit(text[j]); ++j) ++n;
      return n;
    }
  return 0;
}

}  // namespace DecimalNumber
