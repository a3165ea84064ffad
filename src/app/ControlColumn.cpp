#include "app/ControlColumn.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

ControlColumn::ControlColumn(QWidget* panel, QScrollArea* scroll) : panel_(panel), scroll_(scroll) {
  panel_->setFixedWidth(kPanelWidth);
}

void ControlColumn::fit() {
  QWidget* column = scroll_->widget();
  const bool scrolls =
      scroll_->verticalScrollBar()->isVisible() || column->sizeHint().height() > scroll_->viewport()->height();
  // 185 pixels unless this platform's fonts need more for the captions: a clipped command
  // caption helps nobody.
  const int width = std::max(kPanelWidth, column->minimumSizeHint().width());
  panel_->setFixedWidth(width + (scrolls ? panel_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
}
