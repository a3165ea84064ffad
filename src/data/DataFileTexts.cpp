/*
 * Builds the messages the user is shown about a data file, plus the file-name rule. Each message
 * joins fixed Russian text around the file name; the ones that ask whether to go on put the
 * question on its own line after a CR LF.
 */
#include "data/DataFileTexts.h"

#include "base/Clock.h"
#include "base/RegionalSettings.h"

namespace {
// Line break inside message texts, which splits a message from its question or from its second
// sentence.
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

bool DataFileTexts::IsDataFileName(const QString& fileName) {
  // At least four characters, so a bare "tmd" is refused; "a.TMD" gives "TMD", lowered to "tmd",
  // and is accepted.
  return fileName.size() >= 4 && fileName.right(3).toLower() == QStringLiteral("tmd");
}

QString DataFileTexts::UnsupportedText(const QString& fileName) {
  return QStringLiteral("Файл ") + fileName + QStringLiteral(" не поддерживается!");
}

QString DataFileTexts::AccessDeniedText(const QString& fileName, const Clock& clock) {
  // The time comes from the given clock, formatted with the regional locale's long time format.
  const QString time = RegionalSettings::locale().toString(clock.now().time(), RegionalSettings::longTimeFormat());
  return time + QStringLiteral(" > Отказано в доступе к ") + fileName + QLatin1Char('!');
}

QString DataFileTexts::TooLargeText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Файл ") + fileName + QStringLiteral(" слишком велик для памяти компьютера: ") + reason +
         QLatin1Char('.');
}

QString DataFileTexts::CriticalErrorText(const QString& fileName) {
  return QStringLiteral("Критическая ошибка при загрузке файла ") + fileName + kCrLf +
         QStringLiteral("Игнорировать и продолжить?");
}

QString DataFileTexts::NotDataFileText(const QString& fileName) {
  return QStringLiteral("Файл ") + fileName +
         QStringLiteral(" не является файлом данных: в нём нет ни одной строки логгера.");
}

QString DataFileTexts::DamagedText(const QString& fileName, int damagedCount) {
  // The count goes in as plain decimal, e.g. "(3)".
  return QStringLiteral("Файл ") + fileName + kCrLf + QStringLiteral("содержит поврежденные записи (") +
         QString::number(damagedCount) + QStringLiteral(").") + kCrLf + QStringLiteral("Игнорировать и продолжить?");
}

QString DataFileTexts::NoSignatureText(const QString& fileName) {
  return QStringLiteral("Файл ") + fileName + kCrLf + QStringLiteral("не имеет электронной подписи!") + kCrLf +
         QStringLiteral("Данные не имеют юридической силы.");
}
