/*
 * Asks before overwriting: an absent file needs no question, an existing one needs Yes.
 */
#include "commands/ReplaceFileQuestion.h"

#include <QFileInfo>

#include "base/UserPrompt.h"

bool mayReplaceFile(UserPrompt& prompt, const QString& fileName) {
  return !QFileInfo::exists(fileName) ||
         prompt.question(QStringLiteral("Файл ") + fileName + QStringLiteral(" уже существует.\r\nЗаменить?"));
}
