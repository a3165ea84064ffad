#include "base/QtTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

QString QtTranslation::russianFile() {
  const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
  return QFileInfo::exists(path) ? path : QString();
}

bool QtTranslation::install(QCoreApplication& app) {
  const QString path = russianFile();
  if (path.isEmpty()) return false;
  // Owned by the application, so it lives exactly as long as the texts it serves.
  auto* translator = new QTranslator(&app);
  if (!translator->load(path) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}
