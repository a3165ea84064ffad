/*
 * Integration tests for the logger settings page. Three tests drive a whole main window with the
 * simulated USB logger. The first writes a changed poll period and RF channel and reads them back.
 * The second saves every field to a file, scrambles the page and reopens the file. The third loads
 * out-of-range values and checks that the write is refused. The last two build the page alone on a
 * bare window to check text fit and the password reveal button. The connected tests share
 * connectedWindow, which shows the window and waits for the logger to be ready.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "app/LoggerSettingsPage.h"
#include "app/MainActions.h"
#include "usb/UsbState.h"

namespace {

using mainwindowtest::Fixture;

/// The window with the simulated logger, connected at its first showing and idle.
std::unique_ptr<MainWindow> connectedWindow(Fixture& fx) {
  auto w = fx.make({}, true);
  // Before the first showing the settings tab is hidden; it appears only once the simulated logger
  // has connected.
  EXPECT_FALSE(w->tabs().isTabVisible(MainWindow::ConfigTab));
  w->show();
  // Polls 500 times at 10 ms, about five seconds. EXPECT rather than ASSERT lets the helper still
  // return the window, so the caller's own checks report the failure.
  for (int i = 0; i < 500 && w->usbState() != PSUsbReady; ++i) QTest::qWait(10);
  EXPECT_EQ(w->usbState(), PSUsbReady);
  return w;
}

// Builds sorted "objectName=text" entries for the LabeledEdit fields, so two snapshots compare
// equal whatever order findChildren returns.
QStringList texts(const LoggerSettingsPage& page) {
  QStringList out;
  for (QLineEdit* edit : page.findChildren<QLineEdit*>())
    if (edit->objectName().startsWith(QLatin1String("LabeledEdit"))) out << edit->objectName() + "=" + edit->text();
  out.sort();
  return out;
}

TEST(LoggerSettingsPageIntegrationTest, AChangedPollPeriodAndChannelComeBackFromTheLogger) {
  Fixture fx;
  auto w = connectedWindow(fx);
  ASSERT_TRUE(w->tabs().isTabVisible(MainWindow::ConfigTab));
  w->tabs().setCurrentIndex(MainWindow::ConfigTab);
  LoggerSettingsPage& page = w->settingsPage();
  // The expected starting values once connected to the simulated logger; the write below must
  // replace them.
  EXPECT_EQ(page.pollPeriodSpin()->value(), 8);
  EXPECT_EQ(page.rfChannelSpin()->value(), 20);
  EXPECT_TRUE(page.rfChannelSpin()->isVisibleTo(&page));
  EXPECT_FALSE(page.clockAdjustSpin()->isVisibleTo(&page));
  EXPECT_EQ(page.loggerTimeEdit()->text().size(), 19);

  page.pollPeriodSpin()->setValue(4);
  page.rfChannelSpin()->setValue(22);
  ASSERT_TRUE(w->action(Command::UsbWriteSettings)->isEnabled());
  w->action(Command::UsbWriteSettings)->trigger();
  // The state leaves PSUsbReady as soon as the write is triggered, so the write runs in the
  // background and the wait loop below is needed.
  EXPECT_NE(w->usbState(), PSUsbReady);
  EXPECT_FALSE(w->action(Command::UsbWriteSettings)->isEnabled()) << "no second write while one runs";
  EXPECT_TRUE(w->tabs().isTabVisible(MainWindow::ConfigTab));
  // Values typed over after the write started must not be what comes back.
  page.pollPeriodSpin()->setValue(99);
  for (int i = 0; i < 500 && w->usbState() != PSUsbReady; ++i) QTest::qWait(10);
  ASSERT_EQ(w->usbState(), PSUsbReady);
  // 4 rather than the 99 typed in: the page shows what was read back after the write.
  EXPECT_EQ(page.pollPeriodSpin()->value(), 4);
  EXPECT_EQ(page.rfChannelSpin()->value(), 22);
  EXPECT_EQ(page.progressStatusLabel()->text(), QStringLiteral("Настройки записаны"));
  // The write must succeed without showing any message box.
  EXPECT_TRUE(fx.prompt.boxes().empty());
  w->hide();
}

TEST(LoggerSettingsPageIntegrationTest, ASavedFileOpenedAgainRestoresEveryField) {
  Fixture fx;
  auto w = connectedWindow(fx);
  w->tabs().setCurrentIndex(MainWindow::ConfigTab);
  LoggerSettingsPage& page = w->settingsPage();
  int n = 0;
  for (QLineEdit* edit : page.findChildren<QLineEdit*>())
    if (edit->objectName().startsWith(QLatin1String("LabeledEdit"))) edit->setText(QStringLiteral("поле%1").arg(++n));
  // Ten LabeledEdit fields, each given a distinct text ("поле1" to "поле10"), so two swapped
  // fields would fail the comparison.
  ASSERT_EQ(n, 10);
  page.pollPeriodSpin()->setValue(12);
  page.rfChannelSpin()->setValue(18);
  page.gsmSendPeriodSpin()->setValue(72);
  page.clockAdjustSpin()->setValue(-40);
  const QStringList savedTexts = texts(page);

  const QString path = fx.dir.filePath(QStringLiteral("logger.opt"));
  fx.files.answer(path);
  w->action(Command::ConfigFileSaveAs)->trigger();
  ASSERT_TRUE(QFile::exists(path));

  // Every saved value is overwritten with "x" or 1, so what the checks find after opening can only
  // come from the file.
  for (QLineEdit* edit : page.findChildren<QLineEdit*>())
    if (edit->objectName().startsWith(QLatin1String("LabeledEdit"))) edit->setText(QStringLiteral("x"));
  for (QSpinBox* spin : {page.pollPeriodSpin(), page.rfChannelSpin(), page.gsmSendPeriodSpin(), page.clockAdjustSpin()})
    spin->setValue(1);
  fx.files.answer(path);
  w->action(Command::ConfigFileOpen)->trigger();
  EXPECT_EQ(texts(page), savedTexts);
  EXPECT_EQ(page.pollPeriodSpin()->value(), 12);
  EXPECT_EQ(page.rfChannelSpin()->value(), 18);
  EXPECT_EQ(page.gsmSendPeriodSpin()->value(), 72);
  EXPECT_EQ(page.clockAdjustSpin()->value(), -40);
  // A tab change refreshes the window; it does not put the logger's values back.
  w->tabs().setCurrentIndex(MainWindow::UsbTab);
  w->tabs().setCurrentIndex(MainWindow::ConfigTab);
  EXPECT_EQ(page.pollPeriodSpin()->value(), 12);
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('\n').toStdString();
  w->hide();
}

TEST(LoggerSettingsPageIntegrationTest, TheSpinsKeepAFilesOutOfRangeValuesForValidationToRefuse) {
  Fixture fx;
  auto w = connectedWindow(fx);
  w->tabs().setCurrentIndex(MainWindow::ConfigTab);
  // The file holds TkPollPeriod=300, ClockAdjust=1000 and RfChannel=30. The spins must show them
  // unclamped, so validation at write time sees them.
  const QString path =
      writeTestFile(fx.dir.filePath(QStringLiteral("odd.opt")),
                    "[GSM]\r\nApnName=a\r\nApnUserName=\r\nApnUserPwd=\r\n[MQTT]\r\nServer=\r\nPort=\r\n"
                    "UserId=\r\nUserName=\r\nUserPwd=\r\nDataTopic=\r\nConfigTopic=\r\n[Main]\r\n"
                    "TkPollPeriod=300\r\nClockAdjust=1000\r\nRfChannel=30\r\nGsmSendPeriod=24\r\n");
  fx.files.answer(path);
  w->action(Command::ConfigFileOpen)->trigger();
  LoggerSettingsPage& page = w->settingsPage();
  EXPECT_EQ(page.rfChannelSpin()->value(), 30);
  EXPECT_EQ(page.clockAdjustSpin()->value(), 1000);
  EXPECT_EQ(page.pollPeriodSpin()->value(), 300);
  // Only the poll period message is shown, and the state stays PSUsbReady, so the write never
  // starts.
  w->action(Command::UsbWriteSettings)->trigger();
  EXPECT_EQ(fx.prompt.texts(),
            QStringList{QStringLiteral("Недопустимое значение периода опроса МЦДТ! Задайте значение от 1 до 100")});
  EXPECT_EQ(w->usbState(), PSUsbReady);
  w->hide();
}

}  // namespace

// The information grids' names and the settings labels show whole in the platform's font.
TEST(LoggerSettingsPageIntegrationTest, NamesAndLabelsShowWhole) {
  QMainWindow window;
  MainActions actions(&window);
  LoggerSettingsPage page(actions);
  // Sized to its minimum size hint, so the checks hold at the smallest size the layout allows.
  page.resize(page.minimumSizeHint());
  page.show();
  QCoreApplication::processEvents();
  for (QTableWidget* grid : {page.infoGrid(), page.statusGrid()}) {
    for (int r = 0; r < grid->rowCount(); ++r) {
      const QString name = grid->item(r, 0)->text();
      // The 4 pixels leave room for the cell's padding beside the text.
      EXPECT_LE(grid->fontMetrics().horizontalAdvance(name) + 4, grid->columnWidth(0)) << name.toStdString();
      EXPECT_GE(grid->rowHeight(r), grid->fontMetrics().height());
    }
    // The grid frames its cells exactly, so nothing is cut at its edges.
    EXPECT_GE(grid->width(), 2 * grid->columnWidth(0) + 2);
  }
  for (QLabel* label : page.findChildren<QLabel*>()) {
    // Wrapping labels may be narrower than their single-line text, and hidden or empty ones have
    // no width to check, so all three are skipped.
    if (label->text().isEmpty() || label->wordWrap() || !label->isVisible()) continue;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
  }
}

// Passwords show as dots; the eye in the field shows one only while it is held.
TEST(LoggerSettingsPageIntegrationTest, PasswordsShowOnlyWhileTheEyeIsHeld) {
  QMainWindow window;
  MainActions actions(&window);
  LoggerSettingsPage page(actions);
  page.show();
  for (const char* name : {"LabeledEditUsbLoggerGsmApnPwd", "LabeledEditMqttUserPwd"}) {
    SCOPED_TRACE(name);
    auto* edit = page.findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_TRUE(edit);
    edit->setText("secret");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_NE(edit->displayText(), "secret");
    // The reveal button is a child of the edit itself, named after the edit with "Reveal"
    // appended.
    auto* eye = edit->findChild<QAbstractButton*>(QLatin1String(name) + QLatin1String("Reveal"));
    ASSERT_TRUE(eye);
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_EQ(edit->displayText(), "secret");
    // On release the field returns to Password mode with its text unchanged.
    QTest::mouseRelease(eye, Qt::LeftButton);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->text(), "secret");
  }
  // The other fields stay readable.
  EXPECT_EQ(page.findChild<QLineEdit*>("LabeledEditMqttUserName")->echoMode(), QLineEdit::Normal);
}
