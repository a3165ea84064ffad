#pragma once

#include <QString>

#include <optional>

/// A whole number of the command line: ASCII digits (a minus sign before them allowed) from
/// low to high, with nothing before or after it.
class CliNumber {
 public:
  static std::optional<int> parse(const QString& text, int low, int high);
  /// A logger's index in a data file, from 0.
  static std::optional<int> parseLogger(const QString& text);
  /// The problem text for a logger index that is none: "--logger: ожидается номер от 0".
  static QString badLoggerText(const QString& option);
};
