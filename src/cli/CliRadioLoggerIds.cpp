/*
 * Checks each comma-separated logger identifier against an anchored pattern.
 */
#include "cli/CliRadioLoggerIds.h"

#include <QRegularExpression>

std::variant<QStringList, CliRadioLoggerIds::Bad> CliRadioLoggerIds::parse(const QString& text) {
  static const QRegularExpression idPattern(QRegularExpression::anchoredPattern(QStringLiteral("D12[1-4]SN[0-9]{5}")));
  // An empty text or a trailing comma yields an empty piece, which the pattern refuses and which
  // comes back as Bad.
  const QStringList ids = text.split(QLatin1Char(','));
  for (const QString& id : ids)
    if (!idPattern.match(id).hasMatch()) return Bad{id};
  return ids;
}
