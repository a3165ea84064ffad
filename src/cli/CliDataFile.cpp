/*
 * Reads data files for the command-line commands, turning each refusal or gap into the program's
 * message on stderr, and picks the loggers an export writes. CliReadMeasurements builds on
 * CliReadDataFile and adds the end-of-file check and the warnings. CliExportLoggers works on
 * content already read.
 */
#include "cli/CliDataFile.h"

#include <cstdio>

#include "base/Clock.h"
#include "data/DataFileReader.h"
#include "data/DataFileTexts.h"

bool CliReadMeasurements(const QString& fileName, DataFileContent& content) {
  if (!CliReadDataFile(fileName, content)) return false;
  if (!content.endReached) {
    // Only the first line of the critical-error text is printed; section cuts it at the first CR
    // LF.
    CliError(DataFileTexts::CriticalErrorText(fileName).section(QStringLiteral("\r\n"), 0, 0));
    return false;
  }
  // These are warnings only: damaged lines or a missing signature still return true.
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
    // Any other refusal kind is reported as denied access, with the reader's reason in
    // parentheses.
    default:
      CliError(DataFileTexts::AccessDeniedText(fileName, Clock::system()) + QStringLiteral(" (") + refusal.reason +
               QLatin1Char(')'));
      break;
  }
  return false;
}

std::optional<std::vector<CliFileLogger>> CliExportLoggers(const DataFileContent& content, std::optional<int> logger) {
  std::vector<CliFileLogger> all;
  if (content.usbFile) {
    // A USB file yields at most one logger, at index 0, and only when its set counts a logger; a
    // radio file gives one per list entry, indexed by position.
    if (content.usbSet.loggerCount() > 0) all.push_back({0, content.usbHeader.loggerId, {}});
  } else {
    for (size_t i = 0; i < content.radioLoggers.size(); ++i)
      all.push_back({static_cast<int>(i), content.radioLoggers[i].LoggerId, content.radioLoggers[i].Comment});
  }
  if (logger) {
    // Only the upper end is checked against the number found: N = 3 in a file of 2 loggers prints
    // "нет логгера 3 (логгеров: 2)".
    if (*logger >= static_cast<int>(all.size())) {
      CliError(QStringLiteral("В файле нет логгера %1 (логгеров: %2)").arg(*logger).arg(all.size()));
      return std::nullopt;
    }
    all = {all[static_cast<size_t>(*logger)]};
  }
  // The selection has data when any taken logger has a measurement for any k below its tkCount;
  // otherwise nothing is returned.
  bool any = false;
  for (const CliFileLogger& l : all)
    for (int k = 0; k < content.set().tkCount(l.index); ++k)
      any = any || content.set().measurementCount(l.index, k) > 0;
  if (!any) {
    CliError(QStringLiteral("Нет данных для сохранения!"));
    return std::nullopt;
  }
  return all;
}
