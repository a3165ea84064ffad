#include <QApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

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

// On a screen too low for the whole column, a job's progress group comes into view when its
// bar is shown, wherever the column was scrolled.
TEST(ControlColumn, ShowingTheProgressBarScrollsItsGroupIntoView) {
  QWidget panel;
  auto* scroll = new QScrollArea;
  auto* layout = new QVBoxLayout(&panel);
  layout->addWidget(scroll);
  scroll->setWidgetResizable(true);
  auto* column = new QWidget;
  auto* groups = new QVBoxLayout(column);
  auto* top = new QGroupBox(QStringLiteral(" Приём данных "));
  top->setMinimumHeight(500);
  auto* progress = new QGroupBox(QStringLiteral(" Ход выполнения "));
  auto* bar = new QProgressBar;
  (new QVBoxLayout(progress))->addWidget(bar);
  bar->hide();
  groups->addWidget(top);
  groups->addWidget(progress);
  scroll->setWidget(column);
  ControlColumn fitter(&panel, scroll);
  fitter.followProgress(progress, bar);
  panel.resize(300, 250);
  panel.show();
  QApplication::processEvents();
  ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);

  bar->show();
  ASSERT_TRUE(QTest::qWaitFor([scroll] { return scroll->verticalScrollBar()->value() > 0; }, 2000));
  const QRect shown(progress->mapTo(scroll->viewport(), QPoint(0, 0)), progress->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
}
