#include "app/ControlColumn.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <algorithm>

ControlColumn::ControlColumn(QWidget* panel, QScrollArea* scroll) : QObject(panel), panel_(panel), scroll_(scroll) {
  panel_->setFixedWidth(kPanelWidth);
  scroll_->installEventFilter(this);
  compact();
}

void ControlColumn::compact() {
  // Tight margins and spacing: the style's defaults cost the column about a third of its
  // height, and on a 1366 x 768 screen every group has to fit without scrolling.
  QWidget* column = scroll_->widget();
  if (!column || !column->layout()) return;
  column->layout()->setSpacing(kGroupSpacing);
  for (QGroupBox* group : column->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    QLayout* layout = group->layout();
    if (!layout) continue;
    layout->setContentsMargins(4, 2, 4, 3);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      grid->setHorizontalSpacing(4);
      grid->setVerticalSpacing(kRowSpacing);
    } else {
      layout->setSpacing(kRowSpacing);
    }
  }
}

void ControlColumn::fit() {
  QWidget* column = scroll_->widget();
  // Judged by the heights, as the box itself judges them (the groups never shrink below their
  // minimum), rather than by the bar's visibility: the box shows or hides its bar only after
  // its next layout, which would leave the width one step behind.
  const QSize needed = column->minimumSize().expandedTo(column->minimumSizeHint());
  const bool scrolls = needed.height() > scroll_->height();
  // 185 pixels unless this platform's fonts need more for the captions: a clipped command
  // caption helps nobody.
  const int width = std::max(kPanelWidth, needed.width());
  panel_->setFixedWidth(width + (scrolls ? panel_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
}

void ControlColumn::followProgress(QWidget* group, QWidget* bar) {
  progressGroup_ = group;
  progressBar_ = bar;
  bar->installEventFilter(this);
}

bool ControlColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_ && event->type() == QEvent::Resize) fit();
  // After the layout has made room for the bar, or the group's place would be the old one.
  if (watched == progressBar_ && event->type() == QEvent::ShowToParent)
    QTimer::singleShot(0, this, [this] { scroll_->ensureWidgetVisible(progressGroup_, 0, 0); });
  return QObject::eventFilter(watched, event);
}
