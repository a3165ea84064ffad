/*
 * Shows the archive catalogue as a tree: one top-level row per logger and, under it, one row per
 * thermal string with its measurement count, period and a coverage bar drawn by
 * CoverageBarDelegate. reload fetches the catalogue from ArchiveCommands, keeps it in catalog_ and
 * stores in each row the logger and string indexes into it, so chosenString can map the current
 * row back to catalogue entries. chosen runs after every change of selection, permission or
 * catalogue; it enables the date pickers and show button and limits the dates to the string's
 * span. showChosen turns the picked dates into seconds and asks ArchiveCommands to show that
 * period.
 */
#include "app/ArchiveWindow.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

#include "app/CoverageBarDelegate.h"
#include "archive/ArchiveImport.h"
#include "base/RegionalSettings.h"
#include "commands/ArchiveCommands.h"
#include "data/DayCount.h"

namespace {

enum Column { NameColumn, CountColumn, PeriodColumn, CoverageColumn };
// Both roles lie above CoverageBarDelegate::SpanRole (UserRole + 1), so one row can hold the
// indexes and its span without a clash.
constexpr int LoggerRole = Qt::UserRole + 2;
constexpr int StringRole = Qt::UserRole + 3;

// Archive seconds are turned into a day count and split, and only the calendar date is kept.
QDate dateOf(int64_t seconds) { return DayCount::split(ArchiveImport::dayCountOf(seconds)).date; }

int64_t secondsOf(const QDate& date, bool end) {
  // Day number counted from the epoch date in the code. For the end of a period, one second short
  // of a whole day is added so the whole last day is included. Example: a date two days after the
  // epoch gives 2.0 as a start and 2 + 86399/86400 as an end.
  const double day = static_cast<double>(QDate(1899, 12, 30).daysTo(date)) + (end ? 1.0 - 1.0 / 86400 : 0.0);
  return ArchiveImport::secondsOf(day);
}

}  // namespace

ArchiveWindow::ArchiveWindow(ArchiveCommands& commands, QWidget* parent)
    : QWidget(parent, Qt::Window), commands_(commands) {
  setObjectName(QStringLiteral("FormArchive"));
  setWindowTitle(QStringLiteral("Архив скважин - Tundrabase"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  url_ = new QLabel;
  url_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* reloadButton = new QPushButton(QStringLiteral("Обновить"));
  top->addWidget(url_, 1);
  top->addWidget(reloadButton);
  layout->addLayout(top);

  tree_ = new QTreeWidget;
  tree_->setHeaderLabels({QStringLiteral("Логгер, термокоса"), QStringLiteral("Замеров"), QStringLiteral("Период"),
                          QStringLiteral("Покрытие")});
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->header()->setStretchLastSection(true);
  bars_ = new CoverageBarDelegate(tree_);
  tree_->setItemDelegateForColumn(CoverageColumn, bars_);
  layout->addWidget(tree_, 1);

  auto* bottom = new QHBoxLayout;
  const QString format = RegionalSettings::shortDateFormat();
  from_ = new QDateEdit;
  to_ = new QDateEdit;
  for (QDateEdit* e : {from_, to_}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(format);
  }
  show_ = new QPushButton(QStringLiteral("Показать"));
  show_->setToolTip(QStringLiteral("Показать замеры термокосы за период в таблице, графиках и профилях"));
  bottom->addWidget(new QLabel(QStringLiteral("С")));
  bottom->addWidget(from_);
  bottom->addWidget(new QLabel(QStringLiteral("по")));
  bottom->addWidget(to_);
  bottom->addStretch();
  bottom->addWidget(show_);
  layout->addLayout(bottom);

  connect(reloadButton, &QPushButton::clicked, this, &ArchiveWindow::reload);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &ArchiveWindow::chosen);
  // A double click acts like the show button only while that button is enabled, so it obeys the
  // same rules chosen applies.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (show_->isEnabled()) showChosen();
  });
  connect(show_, &QPushButton::clicked, this, &ArchiveWindow::showChosen);
  resize(760, 420);
  // With no catalogue loaded yet, this disables the date pickers and the show button.
  chosen();
}

void ArchiveWindow::setShowAllowed(bool allowed) {
  showAllowed_ = allowed;
  // The button's state depends on both the current choice and this flag, so it is worked out again
  // at once.
  chosen();
}

void ArchiveWindow::reload() {
  url_->setText(QStringLiteral("Архив: ") + commands_.url());
  // The tree is cleared before catalog_ is replaced, so no row ever holds indexes into a catalogue
  // other than the one it was built from.
  tree_->clear();
  catalog_ = commands_.catalog();
  // Without a catalogue the tree stays empty and chosen disables the controls.
  if (!catalog_) {
    chosen();
    return;
  }
  // Strings without measurements are left out of the common range. If no string has any, first
  // stays above last; the bars then still draw nothing, because covered returns no stretch for a
  // zero count.
  int64_t first = std::numeric_limits<int64_t>::max();
  int64_t last = std::numeric_limits<int64_t>::min();
  for (const auto& l : catalog_->loggers)
    for (const auto& s : l.strings)
      if (s.span.count > 0) first = std::min(first, s.span.first), last = std::max(last, s.span.last);
  bars_->setRange(first, last);
  const QLocale locale = RegionalSettings::programLocale(QLocale::system());
  for (size_t i = 0; i < catalog_->loggers.size(); ++i) {
    const auto& l = catalog_->loggers[i];
    auto* item =
        new QTreeWidgetItem(tree_, {l.comment.isEmpty() ? l.id : QStringLiteral("%1 (%2)").arg(l.id, l.comment)});
    item->setData(NameColumn, LoggerRole, static_cast<int>(i));
    for (size_t k = 0; k < l.strings.size(); ++k) {
      const auto& s = l.strings[k];
      auto* child = new QTreeWidgetItem(item);
      child->setText(NameColumn, QStringLiteral("термокоса %1, датчиков %2").arg(s.serial).arg(s.positions.size()));
      child->setText(CountColumn, locale.toString(qlonglong(s.span.count)));
      child->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
      // The period column stays blank for a string with no measurements.
      if (s.span.count > 0)
        child->setText(PeriodColumn,
                       QStringLiteral("%1 – %2").arg(locale.toString(dateOf(s.span.first), QLocale::ShortFormat),
                                                     locale.toString(dateOf(s.span.last), QLocale::ShortFormat)));
      if (!s.span.gaps.empty())
        child->setToolTip(CoverageColumn, QStringLiteral("пропусков: %1").arg(s.span.gaps.size()));
      child->setData(CoverageColumn, CoverageBarDelegate::SpanRole, QVariant::fromValue(s.span));
      child->setData(NameColumn, LoggerRole, static_cast<int>(i));
      child->setData(NameColumn, StringRole, static_cast<int>(k));
    }
  }
  tree_->expandAll();
  // The coverage column is left out here: it is the last section and stretches to fill the
  // remaining width.
  for (int c = NameColumn; c < CoverageColumn; ++c) tree_->resizeColumnToContents(c);
  // When there is one, the first string of the first logger is chosen, so the date pickers start
  // filled in.
  if (tree_->topLevelItemCount() > 0 && tree_->topLevelItem(0)->childCount() > 0)
    tree_->setCurrentItem(tree_->topLevelItem(0)->child(0));
  chosen();
}

const ArchiveCatalog::String* ArchiveWindow::chosenString(QString* loggerId) const {
  const QTreeWidgetItem* item = tree_->currentItem();
  // Returns null when there is no catalogue, no current row, or the current row is a logger row.
  // The at calls rely on the indexes that reload stored for this same catalog_.
  if (!catalog_ || !item || !item->data(NameColumn, StringRole).isValid()) return nullptr;
  const auto& l = catalog_->loggers.at(size_t(item->data(NameColumn, LoggerRole).toInt()));
  if (loggerId) *loggerId = l.id;
  return &l.strings.at(size_t(item->data(NameColumn, StringRole).toInt()));
}

void ArchiveWindow::chosen() {
  const ArchiveCatalog::String* s = chosenString(nullptr);
  // A string with no measurements has no span to pick dates from, so everything stays disabled for
  // it.
  const bool any = s && s->span.count > 0;
  show_->setEnabled(any && showAllowed_);
  from_->setEnabled(any);
  to_->setEnabled(any);
  if (!any) return;
  // Both ranges are set before the dates, so each date lands within the string's span; the pickers
  // then start at the span's first and last days.
  for (QDateEdit* e : {from_, to_}) e->setDateRange(dateOf(s->span.first), dateOf(s->span.last));
  from_->setDate(dateOf(s->span.first));
  to_->setDate(dateOf(s->span.last));
}

void ArchiveWindow::showChosen() {
  QString loggerId;
  const ArchiveCatalog::String* s = chosenString(&loggerId);
  if (!s) return;
  // The from-date counts from the start of its day and the to-date up to its last second.
  commands_.show({loggerId, s->serial, secondsOf(from_->date(), false), secondsOf(to_->date(), true), s->id});
}
