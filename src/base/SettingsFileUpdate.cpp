#include "base/SettingsFileUpdate.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include "base/IniFile.h"
#include "base/UserPrompt.h"

namespace {
/// Files already reported as unreadable in this run; every window that saves settings
/// reaches the same file, and one warning per run is enough.
bool firstReportOf(const QString& path) {
  static QMutex mutex;
  static QSet<QString> reported;
  const QMutexLocker lock(&mutex);
  const QString key = QFileInfo(path).absoluteFilePath();
  if (reported.contains(key)) return false;
  reported.insert(key);
  return true;
}
}  // namespace

QString UnreadableSettingsFileText(const QString& path) {
  return QStringLiteral(
             "Не удалось прочитать файл настроек %1.\nНастройки программы не сохранены, "
             "чтобы не потерять содержимое файла; файл оставлен без изменений.")
      .arg(path);
}

bool UpdateSettingsFile(const QString& path, const std::function<void(IniFile&)>& edit, UserPrompt& prompt) {
  IniFile ini;
  ini.load(path);  // a missing file reads as empty and is created
  if (ini.unreadable()) {
    if (firstReportOf(path)) prompt.warning(UnreadableSettingsFileText(path));
    return false;
  }
  edit(ini);
  if (ini.save(path)) return true;
  // The failure surfaces like any uncaught error: its text with a full stop appended.
  prompt.error(QStringLiteral("Unable to write to ") + path + QLatin1Char('.'));
  return false;
}
