#pragma once

#include <QString>

class QCoreApplication;

/// Qt's own texts (standard buttons, file, print and colour dialogs) in Russian, matching the
/// program's own texts whatever the system's language.
class QtTranslation {
 public:
  /// Path of Qt's Russian translation in the installed Qt; empty when it is not installed.
  static QString russianFile();
  /// Installs the translation into app; false when the file is absent or unreadable, in
  /// which case Qt's texts stay English.
  static bool install(QCoreApplication& app);
};
