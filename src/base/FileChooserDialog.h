#pragma once

#include "base/FileChooser.h"

class QFileDialog;
class QWidget;

/// FileChooser shown as the platform's file dialogs.
class FileChooserDialog : public FileChooser {
 public:
  explicit FileChooserDialog(QWidget* parent = nullptr) : parent_(parent) {}
  QString openFileName(const Request& request) override;
  QString saveFileName(const Request& request) override;
  QStringList openFileNames(const Request& request) override;

  /// Makes a Qt file dialog list its files in the program's language and formats.
  static void speakTheProgramsLanguage(QFileDialog& dialog);

 private:
  QWidget* parent_;
};
