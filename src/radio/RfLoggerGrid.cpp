/*
 * A table view that shows the rows of an RfLoggerRows through a model and a delegate it creates
 * and parents to itself. The current row is remembered in keptRow_ before each model reset and
 * restored afterwards, clamped to the new row count. loggerRowSelected is emitted only for row
 * changes that do not come through selectRow, which raises quiet_ while it moves the selection.
 * Column widths are recomputed when the grid is built and on every resize.
 */
#include "radio/RfLoggerGrid.h"

#include <QHeaderView>
#include <QResizeEvent>

#include "radio/LoggerGridWidths.h"
#include "radio/RfLoggerGridDelegate.h"
#include "radio/RfLoggerGridModel.h"
#include "radio/RfLoggerIndicators.h"
#include "radio/RfLoggerRows.h"

RfLoggerGrid::RfLoggerGrid(RfLoggerRows& rows, QWidget* parent)
    : QTableView(parent),
      rows_(rows),
      model_(new RfLoggerGridModel(rows, this)),
      delegate_(new RfLoggerGridDelegate(rows, this)) {
  setObjectName(QStringLiteral("StringGridRfLoggers"));
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setMouseTracking(true);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = horizontalHeader();
  header->setHighlightSections(false);
  header->setMinimumSectionSize(1);
  header->setDefaultAlignment(Qt::AlignCenter);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setFixedHeight(LoggerGridWidths::HeadingHeight(*this, 44));
  FitColumns();

  // Every valid current-row change updates keptRow_, including those made by selectRow, so a later
  // reset restores the row last shown.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (!current.isValid()) return;
            keptRow_ = current.row();
            if (!quiet_) emit loggerRowSelected(current.row());
          });
  // A rebuilt list keeps the selected row where it was, as far as the list still reaches.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    const int row = selectedRow();
    if (row >= 0) keptRow_ = row;
  });
  // rowCount is at least 1, so the clamp never goes below 0: keptRow_ 5 with three rows selects
  // row 2. Because selectRow sets quiet_, a restored selection emits no loggerRowSelected.
  connect(model_, &QAbstractItemModel::modelReset, this,
          [this] { selectRow(std::min(keptRow_, model_->rowCount() - 1)); });
}

void RfLoggerGrid::FitColumns() {
  // 44 px and the base widths, unless the platform's fonts need more for the texts.
  const std::vector<int> base = LoggerGridWidths::ForGrid(*this, RfLoggerGridBaseWidths());
  // Below or at the divisor the base widths are used unchanged; above it each is scaled. For
  // example, with a divisor of 786 and a width of 1572, a base width of 92 becomes 184.
  const std::vector<int> widths = LoggerGridColumnWidths(width(), base, LoggerGridWidths::Divisor(base));
  for (size_t c = 0; c < widths.size(); ++c) horizontalHeader()->resizeSection(static_cast<int>(c), widths[c]);
}

int RfLoggerGrid::selectedRow() const {
  const QModelIndex current = selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void RfLoggerGrid::selectRow(int row) {
  // Rows outside the model, including -1 from selectedRow when nothing is current, are ignored.
  if (row < 0 || row >= model_->rowCount()) return;
  // quiet_ keeps the currentRowChanged handler from emitting loggerRowSelected for this
  // programmatic move, while it still records keptRow_.
  quiet_ = true;
  selectionModel()->setCurrentIndex(model_->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  quiet_ = false;
}

void RfLoggerGrid::resizeEvent(QResizeEvent* event) {
  // The base handler runs first so that width() already holds the new size when the columns are
  // fitted.
  QTableView::resizeEvent(event);
  FitColumns();
}
