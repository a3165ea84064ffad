#include "cli/CliDataFile.h"

#include <cstdio>

#include "base/Clock.h"
#include "data/DataFileReader.h"
#include "data/DataFileTexts.h"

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
