/*
 * Turns a command-line date into a day count by matching the whole text against one pattern and
 * handing the numeric parts to DateTimeValue::encode.
 */
#include "cli/CliDates.h"

#include <QRegularExpression>

#include "base/DateTimeValue.h"

std::optional<double> CliParseDay(const QString& text, bool endOfDay) {
  static const QRegularExpression form(QRegularExpression::anchoredPattern(
      QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})(?:T([0-9]{2}):([0-9]{2}):([0-9]{2}))?")));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const auto part = [&m](int i) { return m.captured(i).toInt(); };
  // With no time part, a bare date gets 00:00:00, or 23:59:59 when endOfDay, so "2026-03-05" as a
  // period's end covers that whole day.
  if (m.captured(4).isEmpty())
    return endOfDay ? DateTimeValue::encode(part(1), part(2), part(3), 23, 59, 59)
                    : DateTimeValue::encode(part(1), part(2), part(3));
  return DateTimeValue::encode(part(1), part(2), part(3), part(4), part(5), part(6));
}
