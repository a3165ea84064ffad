#pragma once

#include <QWidget>

#include <optional>

#include "archive/ArchiveCatalog.h"

class ArchiveCommands;
class CoverageBarDelegate;
class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

/// The archive window ("Файл" → "Архив…"): the archive's loggers and their thermal strings,
/// each string with its span, count and a coverage bar; a string and a period chosen are
/// shown in the pages as "данные архива". Thin: ArchiveCommands reads and shows.
class ArchiveWindow : public QWidget {
  Q_OBJECT
 public:
  ArchiveWindow(ArchiveCommands& commands, QWidget* parent = nullptr);

  /// Reads the catalogue again (the archive or its URL may have changed).
  void reload();
  /// Whether the pages may take data now (the main window's open command is enabled).
  void setShowAllowed(bool allowed);

  QTreeWidget* tree() const { return tree_; }
  QDateEdit* fromEdit() const { return from_; }
  QDateEdit* toEdit() const { return to_; }
  QPushButton* showButton() const { return show_; }
  QLabel* urlLabel() const { return url_; }

 private:
  void chosen();
  void showChosen();
  const ArchiveCatalog::String* chosenString(QString* loggerId) const;

  ArchiveCommands& commands_;
  std::optional<ArchiveCatalog> catalog_;
  CoverageBarDelegate* bars_ = nullptr;
  QLabel* url_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QPushButton* show_ = nullptr;
  bool showAllowed_ = true;
};
