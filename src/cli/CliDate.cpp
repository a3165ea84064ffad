#include "cli/CliDate.h"

#include <QRegularExpression>

#include "base/DateTimeValue.h"

namespace {

/// The calendar date and wall-clock time the text names, without a time zone: a time in a
/// daylight-saving gap is still the logger's time.
std::optional<std::pair<QDate, QTime>> wallClock(const QString& text, CliDate::Bound bound) {
  // Anchored whole: "$" would also match before a final line break, and "\\d" takes digits
  // of every script.
  static const QRegularExpression form(QRegularExpression::anchoredPattern(
      QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})(?:T([0-9]{2}):([0-9]{2}):([0-9]{2}))?")));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const auto part = [&m](int i) { return m.captured(i).toInt(); };
  const QDate date(part(1), part(2), part(3));
  if (!date.isValid()) return std::nullopt;
  if (m.captured(4).isEmpty())
    return std::pair(date, bound == CliDate::Bound::DayEnd ? QTime(23, 59, 59) : QTime(0, 0));
  if (part(4) == 24 && part(5) == 0 && part(6) == 0) return std::pair(date.addDays(1), QTime(0, 0));
  const QTime time(part(4), part(5), part(6));
  if (!time.isValid()) return std::nullopt;
  return std::pair(date, time);
}

}  // namespace

const char* const CliDate::kForms = "ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс";

std::optional<QDateTime> CliDate::parse(const QString& text, Bound bound) {
  const auto t = wallClock(text, bound);
  if (!t) return std::nullopt;
  return QDateTime(t->first, t->second);
}

std::optional<double> CliDate::parseDays(const QString& text, Bound bound) {
  const auto t = wallClock(text, bound);
  if (!t) return std::nullopt;
  return DateTimeValue::fromQDateTime(QDateTime(t->first, t->second, Qt::UTC));
}
