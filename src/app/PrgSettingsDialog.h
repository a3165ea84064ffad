#pragma once

#include <QDialog>

class QLineEdit;

/// The program settings dialog: the two working folders and the archive's URL. Folders are
/// not validated (one that does not exist makes the next file dialog start elsewhere).
class PrgSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PrgSettingsDialog(QWidget* parent = nullptr);

  /// Shows the folders (and the archive's URL when given), runs the dialog modally, and on
  /// "Применить" stores the typed texts back. A URL that cannot be read keeps the dialog
  /// open with the reason. Returns whether it was confirmed.
  bool edit(QString& dataFilesDir, QString& deviceListDir, QString* archiveUrl = nullptr);

  QLineEdit* dataDirEdit() const { return dataDir_; }
  QLineEdit* devListDirEdit() const { return devListDir_; }
  QLineEdit* archiveUrlEdit() const { return archiveUrl_; }

 private:
  QWidget* folderField(QLineEdit*& edit, const QString& name);

  QLineEdit* dataDir_ = nullptr;
  QLineEdit* devListDir_ = nullptr;
  QLineEdit* archiveUrl_ = nullptr;
  class QLabel* archiveProblem_ = nullptr;
};
