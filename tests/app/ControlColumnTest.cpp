#include <QApplication>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/ControlColumn.h"

// The column is 185 pixels wide, wider when its captions need it, plus the scroll bar exactly
// while its groups are taller than the box, following every change of the box's height.
TEST(ControlColumn, WidthFollowsTheCaptionsAndTheBoxHeight) {
  QWidget panel;
  auto* scroll = new QScrollArea;
  auto* layout = new QVBoxLayout(&panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* column = new QWidget;
  column->setMinimumSize(120, 400);
  scroll->setWidget(column);
  ControlColumn fitter(&panel, scroll);
  const int bar = panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  panel.show();
  const auto resizeTo = [&panel](int height) {
    panel.resize(panel.width(), height);
    QApplication::processEvents();
  };

  resizeTo(600);
  EXPECT_EQ(panel.width(), ControlColumn::kPanelWidth);
  resizeTo(300);  // the box's resize alone refits it
  EXPECT_EQ(panel.width(), ControlColumn::kPanelWidth + bar);
  resizeTo(500);
  EXPECT_EQ(panel.width(), ControlColumn::kPanelWidth);

  column->setMinimumWidth(240);
  fitter.fit();
  EXPECT_EQ(panel.width(), 240);
}
