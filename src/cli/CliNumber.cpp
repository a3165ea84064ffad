#include "cli/CliNumber.h"

#include <QRegularExpression>

#include <climits>

std::optional<int> CliNumber::parse(const QString& text, int low, int high) {
  // Nine digits at most: every such number fits an int, so range checks see the true value.
  static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,9}")));
  if (!form.match(text).hasMatch()) return std::nullopt;
  const int value = text.toInt();
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> CliNumber::parseLogger(const QString& text) { return parse(text, 0, INT_MAX); }

QString CliNumber::badLoggerText(const QString& option) { return option + QStringLiteral(": ожидается номер от 0"); }
