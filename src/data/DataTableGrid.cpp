/*
 * Shows one logger's measurements in a read-only QTableView whose text comes from DataTableModel
 * and whose out-of-range sensor values are painted by DataTableGridDelegate. Fill rebuilds the
 * model, marks the cached text widths stale, shows the header that carries the headings and then
 * runs ApplySizingRule. ApplySizingRule measures the widest texts again only when that cache is
 * stale, which happens after Fill or a font or style change; on every resize it only stretches the
 * cached widths through DataTableLayout::SizingRule. Header sizes are changed with signals
 * blocked, followed by a single updateGeometries.
 */
#include "data/DataTableGrid.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>

#include "data/DataTableGridDelegate.h"
#include "data/DataTableModel.h"

namespace {
// Row height of the by-time layout, where no cell wraps; it is also the lowest height fitDateRow
// gives the date row.
constexpr int kDefaultRowHeight = 20;

void setSectionSizeQuietly(QHeaderView* header, int size) {
  // Resizing every section one by one would notify the view once per section (100 000
  // notices for a long table); the view's geometry is refreshed once afterwards instead.
  const QSignalBlocker blocker(header);
  header->setDefaultSectionSize(size);
}
}  // namespace

DataTableGrid::DataTableGrid(Page page, QWidget* parent)
    : QTableView(parent),
      page_(page),
      model_(new DataTableModel(page == Page::Radio, this)),
      delegate_(new DataTableGridDelegate(page == Page::Radio ? QColor(255, 0, 0) : QColor(255, 140, 0), this)) {
  // Each page gets its own object name, and the constructor has already given it its own model
  // flag and highlight colour: red for radio, orange for USB.
  setObjectName(page == Page::Radio ? QStringLiteral("StringGridRfData") : QStringLiteral("StringGridUsbData"));
  setModel(model_);
  setItemDelegate(delegate_);
  // Only one contiguous block can be selected, so the bounding rectangle taken in SelectionText is
  // the selection itself.
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(true);
  // Texts wider than their column are cut at the cell edge, never shortened with an ellipsis
  // that would hide digits of a value.
  setTextElideMode(Qt::ElideNone);
  // Sections are dragged by hand only. A minimum of 1 lets the sizing rule go below the style's
  // minimum, and a precision of 0 keeps any content sizing to the visible area instead of every
  // row.
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(1);
    header->setHighlightSections(false);
    header->setResizeContentsPrecision(0);
  }
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);

  auto* copy = new QAction(QStringLiteral("Копировать"), this);
  copy->setObjectName(QStringLiteral("MenuItemCopy"));
  connect(copy, &QAction::triggered, this, &DataTableGrid::CopySelectionToClipboard);
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // A negative logger index builds an empty layout, so the new grid starts empty but already
  // sized.
  Fill(-1, DataTableView::ByTime);
}

void DataTableGrid::setMeasurementSet(const MeasurementSet* set) { model_->setMeasurementSet(set); }

// A new logger or view changes the widest texts, so the cached base widths are dropped before
// sizing.
void DataTableGrid::Fill(int loggerIndex, DataTableView view) {
  model_->Fill(loggerIndex, view);
  textWidthsValid_ = false;
  const bool byTime = view == DataTableView::ByTime;
  horizontalHeader()->setVisible(byTime);
  verticalHeader()->setVisible(!byTime);
  // By time only the vertical header's default row height is restored here; the by-sensor date row
  // gets its height from fitDateRow during ApplySizingRule.
  if (byTime) setSectionSizeQuietly(verticalHeader(), kDefaultRowHeight);
  ApplySizingRule();
}

// Base widths come from the widest sample texts in the cell and header fonts plus their margins,
// never less than BaseWidths. With a focus frame margin of 1, for example, cellMargin is 2 * (1 +
// 1) + 1 + 4 = 9.
DataTableWidths DataTableGrid::textWidths() const {
  const DataTableLayout& layout = model_->layout();
  const bool byTime = layout.view() == DataTableView::ByTime;
  // Room the item view and the header leave around a text (focus frame, header margins), one
  // pixel for the grid line and a few for rounding: a text a pixel too wide wraps out of sight.
  const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1 + 4;
  QHeaderView* headings = byTime ? horizontalHeader() : verticalHeader();
  const int headingMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, headings) + 2;
  const QFontMetrics cells = fontMetrics();
  const QFontMetrics heads = headings->fontMetrics();
  // Each text is split at CR LF, so a two-line heading such as the by-sensor date heading counts
  // only its longer line.
  const auto widest = [](const QFontMetrics& metrics, const QStringList& texts) {
    int w = 0;
    for (const QString& t : texts)
      for (const QString& line : t.split(QStringLiteral("\r\n"))) w = std::max(w, metrics.horizontalAdvance(line));
    return w;
  };
  QStringList dates, others;
  layout.WidestTexts(dates, others);
  QStringList headingTexts, dateHeading;
  const int sections = byTime ? layout.columnCount() : layout.rowCount();
  // By time, heading 1 belongs to the date column and has its own width; every other heading is
  // measured for the default width.
  for (int s = 0; s < std::max(sections, DataTableLayout::FixedCount); ++s)
    (byTime && s == 1 ? dateHeading : headingTexts) << layout.Heading(s);

  DataTableWidths base = DataTableLayout::BaseWidths(layout.view());
  if (byTime) {
    base.defaultWidth =
        std::max({base.defaultWidth, widest(cells, others) + cellMargin, widest(heads, headingTexts) + headingMargin});
    base.column1Width =
        std::max({base.column1Width, widest(cells, dates) + cellMargin, widest(heads, dateHeading) + headingMargin});
  } else {
    // By sensor every column, the heading column too, takes the one default width.
    base.defaultWidth = std::max({base.defaultWidth, widest(cells, others) + cellMargin,
                                  widest(cells, dates) + cellMargin, widest(heads, headingTexts) + headingMargin});
    base.column1Width = base.defaultWidth;
  }
  return base;
}

// The text measurement scans every value of the logger through WidestTexts, so it is repeated only
// when textWidthsValid_ is false; resizes reuse baseWidths_.
void DataTableGrid::ApplySizingRule() {
  const DataTableLayout& layout = model_->layout();
  if (!textWidthsValid_) {
    baseWidths_ = textWidths();
    textWidthsValid_ = true;
  }
  const DataTableWidths widths =
      DataTableLayout::SizingRule(layout.view(), width(), layout.gridColumnCount(), baseWidths_);
  setSectionSizeQuietly(horizontalHeader(), widths.defaultWidth);
  if (layout.view() == DataTableView::ByTime) {
    // Column 1 is resized on its own only when the model has it.
    if (model_->columnCount() > 1) {
      const QSignalBlocker blocker(horizontalHeader());
      horizontalHeader()->resizeSection(1, widths.column1Width);
    }
  } else {
    // The heading column is the grid's column 0 and takes the default width like the rest.
    verticalHeader()->setFixedWidth(widths.defaultWidth);
    // The date row wraps within the column width, so its height can only be found after that width
    // has been set.
    fitDateRow();
  }
  updateGeometries();
  viewport()->update();
}

// The cell text is measured wrapped in the column width less 4 px of inset, and the heading is
// measured unwrapped with its CR LF as the line break. The row takes the taller of the two, but
// never less than the default height. Only the first measurement's cell is measured, standing for
// the whole row.
void DataTableGrid::fitDateRow() {
  // By sensor, row 1 (date and time) wraps; it grows when its text, or its two-line heading,
  // needs more room.
  if (model_->layout().view() != DataTableView::BySensor || model_->rowCount() < 2) return;
  int needed = 0;
  if (model_->columnCount() > 0) {
    const QString text = model_->data(model_->index(1, 0)).toString();
    const int columnWidth = horizontalHeader()->defaultSectionSize();
    // The 10000 px height leaves wrapping unbounded, and max(1, ...) keeps the rectangle non-empty
    // in a very narrow column.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, std::max(1, columnWidth - 4), 10000),
                                                    Qt::TextWordWrap | Qt::AlignLeft, text);
    needed = bounds.height() + 2;
  }
  const QString heading = model_->headerData(1, Qt::Vertical).toString();
  const int headingMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, verticalHeader());
  needed =
      std::max(needed, verticalHeader()->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, heading).height() +
                           headingMargin);
  const QSignalBlocker blocker(verticalHeader());
  verticalHeader()->resizeSection(1, std::max(verticalHeader()->defaultSectionSize(), needed));
}

// The rows and columns are the union of all selected ranges. An empty selection gives an empty
// string, so CopySelectionToClipboard then leaves the clipboard as it was.
QString DataTableGrid::SelectionText() const {
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) return {};
  int top = selection.first().top(), bottom = selection.first().bottom();
  int left = selection.first().left(), right = selection.first().right();
  for (const QItemSelectionRange& range : selection) {
    top = std::min(top, range.top());
    bottom = std::max(bottom, range.bottom());
    left = std::min(left, range.left());
    right = std::max(right, range.right());
  }
  return DataTableLayout::SelectionText(top, bottom, left, right,
                                        [this](int row, int column) { return model_->cellText(row, column); });
}

void DataTableGrid::CopySelectionToClipboard() {
  const QString text = SelectionText();
  if (text.isEmpty()) return;
  QGuiApplication::clipboard()->setText(text);
}

// A new font or style changes the text and margin metrics, so the cached widths are measured
// again.
void DataTableGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    textWidthsValid_ = false;
    ApplySizingRule();
  }
}

// The widget's new width feeds the sizing rule together with the cached base widths.
void DataTableGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  ApplySizingRule();
}
