#include "app/ControlColumn.h"

#include <QEvent>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

ControlColumn::ControlColumn(QWidget* panel, QScrollArea* scroll) : QObject(panel), panel_(panel), scroll_(scroll) {
  panel_->setFixedWidth(kPanelWidth);
  scroll_->installEventFilter(this);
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

bool ControlColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_ && event->type() == QEvent::Resize) fit();
  return QObject::eventFilter(watched, event);
}
