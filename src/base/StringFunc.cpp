/*
 * Pads text, groups digits in threes and chooses the Russian noun form that agrees with a number.
 */
#include "base/StringFunc.h"

QString PadString(const QString& s, QChar fill, int width, bool atLeft) {
  if (s.size() >= width) return s;
  const QString pad(width - s.size(), fill);
  return atLeft ? pad + s : s + pad;
}

QString GroupThousands(int64_t value) {
  // Work on the unsigned magnitude so INT64_MIN has one too.
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  QString text = QString::number(rest % 1000);
  rest /= 1000;
  int groups = 0;
  while (rest != 0) {
    // Zero-pads the groups built so far to their full width, 3 digits plus 4 per earlier group:
    // 1000005 becomes "5", padded to "005", then "0 005", padded to "000 005", then "1 000 005".
    text = PadString(text, QLatin1Char('0'), 3 + 4 * groups, true);
    text.prepend(QString::number(rest % 1000) + QLatin1Char(' '));
    rest /= 1000;
    ++groups;
  }
  if (value < 0) text.prepend(QLatin1Char('-'));
  return text;
}

QString CountText(int64_t n, const QString& one, const QString& few, const QString& many) {
  const int64_t magnitude = n < 0 ? -n : n;
  const int64_t lastTwo = magnitude % 100;
  const int64_t last = magnitude % 10;
  // Endings 11 to 14 take the many form before the last digit is looked at, so 112 gives many
  // while 21 gives one.
  const QString& form = lastTwo >= 11 && lastTwo <= 14 ? many : last == 1 ? one : last >= 2 && last <= 4 ? few : many;
  return QString::number(n) + QLatin1Char(' ') + form;
}
