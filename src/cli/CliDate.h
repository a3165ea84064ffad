#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// A date of the command line: "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss" in ASCII digits with
/// nothing before or after it, local wall-clock time. "T24:00:00" is the next day's start.
class CliDate {
 public:
  /// What a bare date stands for: the start of the day or its last second (a period's end).
  enum class Bound { DayStart, DayEnd };

  static std::optional<QDateTime> parse(const QString& text, Bound bound);
  /// The same date as days since 30 December 1899, the way measurement times are counted.
  static std::optional<double> parseDays(const QString& text, Bound bound);

  /// The accepted forms, for usage texts and messages.
  static const char* const kForms;
};
