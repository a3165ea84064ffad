/*
 * Shows a modal editor over the main window's logger list: a read-only grid with single-row
 * selection, backed by a private table model, plus buttons that add through the shared
 * AddRfLoggerDialog, remove the selected row, or close. Every change goes through an
 * RfLoggerListEditor built on the list and the prompt. After each Add or Remove that reports
 * success, and each time the dialog is shown, the model is reset from editor_.Rows() and the
 * columns are refitted; a resize refits them too.
 */
#include "radio/ChangeRfLoggerListDialog.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "radio/AddRfLoggerDialog.h"

namespace {
// The editor's rows, taken from the list whenever the grid is refilled. An empty list
// shows one blank row.
class LoggerListTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The whole row set is swapped inside a model reset, so the view drops its selection and rereads
  // every cell.
  void setRows(std::vector<std::array<QString, 3>> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // The count is at least one: with an empty list, row 0 still exists, but data() returns
    // nothing for it, which gives the blank row.
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(rows_.size()));
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Roles other than display, and rows at or past rows_.size() (the blank row of an empty list),
    // give an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // QList::value gives an empty string for a section past the end of the headings instead of
    // failing.
    return RfLoggerListEditor::Headings().value(section);
  }

 private:
  std::vector<std::array<QString, 3>> rows_;
};
}  // namespace

ChangeRfLoggerListDialog::ChangeRfLoggerListDialog(RfLoggerArray& list, UserPrompt& prompt,
                                                   AddRfLoggerDialog& addDialog, QWidget* parent)
    : QDialog(parent), editor_(list, prompt), addDialog_(addDialog), grid_(new QTableView(this)) {
  setObjectName(QStringLiteral("FormChangeRfLoggerList"));
  setWindowTitle(QStringLiteral("Изменение списка логгеров"));
  setModal(true);
  resize(440, 320);

  grid_->setObjectName(QStringLiteral("StringGridCRLList"));
  // The model is parented to the grid and is never replaced, which is what makes the static_cast
  // in InitLoggersStingGrid valid.
  grid_->setModel(new LoggerListTableModel(grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A minimum of one pixel lets fitColumns narrow a column as far as ColumnWidths asks.
  grid_->horizontalHeader()->setMinimumSectionSize(1);

  auto* add = new QPushButton(QStringLiteral("Добавить..."), this);
  add->setObjectName(QStringLiteral("ButtonAddRfLogger"));
  auto* remove = new QPushButton(QStringLiteral("Удалить"), this);
  remove->setObjectName(QStringLiteral("ButtonRemoveRfLogger"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  connect(add, &QPushButton::clicked, this, &ChangeRfLoggerListDialog::ButtonAddRfLoggerClick);
  connect(remove, &QPushButton::clicked, this, &ChangeRfLoggerListDialog::ButtonRemoveRfLoggerClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  InitLoggersStingGrid();
}

void ChangeRfLoggerListDialog::InitLoggersStingGrid() {
  static_cast<LoggerListTableModel*>(grid_->model())->setRows(editor_.Rows());
  fitColumns();
}

void ChangeRfLoggerListDialog::ButtonAddRfLoggerClick() {
  // A runner set through setAddDialogRunner replaces exec(). Only an accepted dialog goes on, and
  // because the dialog is shared, it opens with the last model and serial.
  const bool ok = runAddDialog_ ? runAddDialog_(addDialog_) : addDialog_.exec() == QDialog::Accepted;
  if (!ok) return;
  // The grid is refilled only when Add reports that it added something.
  if (editor_.Add(addDialog_.modelChoice(), addDialog_.serial())) InitLoggersStingGrid();
}

void ChangeRfLoggerListDialog::ButtonRemoveRfLoggerClick() {
  // The current index is used rather than a selection; with an empty list, the blank row 0 can be
  // current, and Remove(0) decides the outcome.
  const QModelIndex current = grid_->selectionModel()->currentIndex();
  if (!current.isValid()) return;
  if (editor_.Remove(current.row())) InitLoggersStingGrid();
}

void ChangeRfLoggerListDialog::fitColumns() {
  const std::array<int, 3> widths = RfLoggerListEditor::ColumnWidths(grid_->width(), 1);
  // std::max keeps each column at least one pixel wide, even when ColumnWidths returns zero or
  // less for a narrow grid.
  for (int c = 0; c < 3; ++c) grid_->horizontalHeader()->resizeSection(c, std::max(1, widths[static_cast<size_t>(c)]));
}

void ChangeRfLoggerListDialog::showEvent(QShowEvent* event) {
  // The grid is refilled before the base handler, so it shows the list as it is now, including
  // changes made outside the dialog since its last use.
  InitLoggersStingGrid();
  QDialog::showEvent(event);
}

void ChangeRfLoggerListDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fitColumns();
}
