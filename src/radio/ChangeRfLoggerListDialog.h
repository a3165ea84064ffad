#pragma once

#include <QDialog>

#include <functional>

#include "data/RfLogger.h"
#include "radio/RfLoggerListEditor.h"

class QPushButton;
class QTableView;
class AddRfLoggerDialog;
class UserPrompt;

/// The logger list editor (ChangeRfLoggerListDialog): the grid StringGridCRLList of the
/// list and the buttons "Добавить...", "Удалить" and "Закрыть". It edits the main window's
/// list in place; the caller rebuilds the logger grid when it closes.
class ChangeRfLoggerListDialog : public QDialog {
  Q_OBJECT

 public:
  ChangeRfLoggerListDialog(RfLoggerArray& list, UserPrompt& prompt, AddRfLoggerDialog& addDialog,
                           QWidget* parent = nullptr);

  /// Refills the grid from the list (InitLoggersStingGrid).
  void InitLoggersStingGrid();
  /// "Добавить...": runs the add dialog; on OK adds the logger when it is not there yet.
  /// The dialog is run through runAddDialog when set (tests), else with exec().
  void ButtonAddRfLoggerClick();
  /// "Удалить": asks and removes the logger of the selected row.
  void ButtonRemoveRfLoggerClick();
  void setAddDialogRunner(std::function<bool(AddRfLoggerDialog&)> runner) { runAddDialog_ = std::move(runner); }

  QTableView* grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitColumns();

  RfLoggerListEditor editor_;
  AddRfLoggerDialog& addDialog_;
  QTableView* grid_;
  std::function<bool(AddRfLoggerDialog&)> runAddDialog_;
};
