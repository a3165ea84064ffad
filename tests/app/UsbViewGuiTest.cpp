/*
 * Drives the USB view interface against a real main window built by the fixture and checks that
 * each call lands on the widget of the page it names. It covers tab switching, and log memos that
 * take lines only while visible and fill them later, in batches. It also covers per-bar progress,
 * labels, status-bar text, the window caption and action enabling.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/LoggerSettingsPage.h"
#include "app/MainWindow.h"
#include "app/RadioPage.h"
#include "app/UsbPage.h"
#include "usb/UsbViewGui.h"
#include "usb/UsbViewInterface.h"

using mainwindowtest::Fixture;
using Bar = UsbViewInterface::Bar;
using Page = UsbViewInterface::Page;

// The USB link's view over the real window: every call reaches the widget of the page that
// shows it.
TEST(UsbViewGui, DrivesTheWindowsOwnPages) {
  Fixture fx;
  auto w = fx.make();
  UsbViewInterface& view = w->usbView();

  EXPECT_EQ(view.activePage(), Page::Radio);
  view.showPage(Page::Usb);
  EXPECT_EQ(w->tabs().currentWidget(), &w->usbPage());
  EXPECT_EQ(view.activePage(), Page::Usb);
  view.showPage(Page::Radio);
  EXPECT_EQ(w->tabs().currentWidget(), &w->radioPage());

  // The log boxes show with the diagnostic switch; hidden, they take no lines at all.
  view.addUsbLogLine("unseen");
  w->radioPage().memo()->setVisible(true);
  w->usbPage().memo()->setVisible(true);
  view.addRadioLogLine("first");
  view.addUsbLogLine("RunCommand(CMD_GET_HEADER)");
  view.addUsbLogLine("RunCommand(CMD_GET_CONFIG)");
  // Lines arrive in batches, in their order.
  EXPECT_TRUE(w->usbPage().memo()->toPlainText().isEmpty());
  // Polls up to 100 times with 10 ms waits, about one second, while the memo stays empty: the
  // queued lines appear only after the event loop runs. The check just before shows nothing was
  // written at once.
  for (int i = 0; i < 100 && w->usbPage().memo()->toPlainText().isEmpty(); ++i) QTest::qWait(10);
  EXPECT_EQ(w->radioPage().memo()->toPlainText(), "first");
  EXPECT_EQ(w->usbPage().memo()->toPlainText(), "RunCommand(CMD_GET_HEADER)\nRunCommand(CMD_GET_CONFIG)");
  EXPECT_EQ(w->usbPage().memo()->blockCount(), 2);
  // The memo's block limit is the view's kLogLines, so it never holds more lines than that.
  EXPECT_EQ(w->usbPage().memo()->maximumBlockCount(), UsbViewGui::kLogLines);

  view.setProgressRange(Bar::Usb, 0, 2);
  view.setProgressPosition(Bar::Usb, 2);
  // With range 0..2 and position 2, one step would give 3, outside the range; the test expects the
  // minimum, 0, instead.
  view.stepProgress(Bar::Usb);  // past the maximum it starts again
  EXPECT_EQ(w->usbPage().executionBar()->value(), 0);
  view.setProgressVisible(Bar::Settings, true);
  EXPECT_FALSE(w->settingsPage().executionBar()->isHidden());
  // Each bar is separate: showing the Settings bar leaves the USB bar hidden.
  EXPECT_TRUE(w->usbPage().executionBar()->isHidden());
  view.setExecutionTitle(Bar::Usb, "Выполнение замера");
  view.setProgressStatus(Bar::Settings, "Настройки записаны");
  EXPECT_EQ(w->usbPage().executionLabel()->text(), "Выполнение замера");
  EXPECT_EQ(w->settingsPage().progressStatusLabel()->text(), "Настройки записаны");
  // Title and status are separate labels, and a status set on the Settings bar leaves that page's
  // execution label empty.
  EXPECT_TRUE(w->settingsPage().executionLabel()->text().isEmpty());

  view.setUsbStatusText("USB-логгер был отключен");
  EXPECT_EQ(w->findChild<QLabel*>("StatusBarPanel1")->text(), "USB-логгер был отключен");
  view.setWindowCaption("Tundrabase - D124SN00042");
  EXPECT_EQ(w->windowTitle(), "Tundrabase - D124SN00042");
  view.setActionEnabled(UsbAction::StartMeas, false);
  EXPECT_FALSE(w->action(Command::UsbStartMeas)->isEnabled());
  view.setActionEnabled(UsbAction::StartMeas, true);
  EXPECT_TRUE(w->action(Command::UsbStartMeas)->isEnabled());
}
