#include "cli/CliDataFile.h"

#include <QRegularExpression>

#include <cstdio>

#include "base/Clock.h"
#include "data/DataFileReader.h"
#include "data/DataFileTexts.h"
#include "data/DayCount.h"

bool CliReadMeasurements(const QString& fileName, DataFileContent& content) {
  if (!CliReadDataFile(fileName, content)) return false;
  if (!content.endReached) {
    CliError(DataFileTexts::CriticalErrorText(fileName).section(QStringLiteral("\r\n"), 0, 0));
    return false;
  }
  if (content.damagedCount > 0)
    CliError(QStringLiteral("предупреждение: пропущено повреждённых строк: %1").arg(content.damagedCount));
  if (!content.signatureOk) CliError(QStringLiteral("предупреждение: файл не имеет электронной подписи"));
  return true;
}

void CliError(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

bool CliReadDataFile(const QString& fileName, DataFileContent& content) {
  if (!DataFileTexts::IsDataFileName(fileName)) {
    CliError(DataFileTexts::UnsupportedText(fileName));
    return false;
  }
  DataFileSource::Refusal refusal;
  if (DataFileReader(DataFileParser::currentCenturyBase()).readFile(fileName, content, refusal)) {
    // Read to its end without a logger line, it is no data file at all; one that broke off
    // early is reported as such by the caller.
    if (content.loggerLines > 0 || !content.endReached) return true;
    CliError(DataFileTexts::NotDataFileText(fileName));
    return false;
  }
  switch (refusal.kind) {
    case DataFileSource::Refusal::Kind::Missing:
      // A name that names nothing is a missing file, not a refused one.
      CliError(QStringLiteral("Файл не найден: %1").arg(fileName));
      break;
    case DataFileSource::Refusal::Kind::TooLarge:
      CliError(DataFileTexts::TooLargeText(fileName, refusal.reason));
      break;
    default:
      CliError(DataFileTexts::AccessDeniedText(fileName, Clock::system()) + QStringLiteral(" (") + refusal.reason +
               QLatin1Char(')'));
      break;
  }
  return false;
}

bool CliIsDateText(const QString& text) {
  // Anchored whole: "$" would also match before a final line break, and "\\d" takes digits
  // of every script.
  static const QRegularExpression form(QRegularExpression::anchoredPattern(
      QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}(?:T[0-9]{2}:[0-9]{2}:[0-9]{2})?")));
  return form.match(text).hasMatch();
}

std::optional<int> CliParseInt(const QString& text, int low, int high) {
  static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,9}")));
  if (!form.match(text).hasMatch()) return std::nullopt;
  const int value = text.toInt();
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<QDateTime> CliParseDate(const QString& text, bool endOfDay) {
  if (!CliIsDateText(text)) return std::nullopt;
  if (text.size() == 10) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return endOfDay ? QDateTime(d.addDays(1), QTime(0, 0)).addSecs(-1) : QDateTime(d, QTime(0, 0));
  }
  if (text.size() == 19 && text[10] == QLatin1Char('T')) {
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (t.isValid()) return t;
  }
  return std::nullopt;
}
