// The download and the information display in the real window, offscreen, against the
// simulated logger.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/LoggerSettingsPage.h"
#include "app/MainWindow.h"
#include "app/UsbPage.h"
#include "data/DataFileReader.h"
#include "data/DataTableGrid.h"
#include "data/DataTableWidget.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/UsbDownload.h"
#include "usb/UsbState.h"

using mainwindowtest::Fixture;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited < ms && !done(); waited += 10) QTest::qWait(10);
  return done();
}

QString cell(QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

TEST(UsbDownloadGui, DownloadsEverythingIntoTheTableAndShowsTheLogger) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  Fixture fx;
  auto w = fx.make({}, true);
  w->resize(1366, 768);
  w->show();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }));
  w->tabs().setCurrentIndex(MainWindow::UsbTab);
  UsbPage& page = w->usbPage();

  // The logger row and the " Информация " group of the demo logger.
  QTableWidget* row = page.loggerGrid();
  EXPECT_EQ(cell(row, 0, 0), "D124SN00042");
  EXPECT_EQ(cell(row, 0, 1), "ТКЛ-2-GSM");
  EXPECT_EQ(cell(row, 0, 5), "300");
  EXPECT_EQ(cell(row, 0, 7), "6,55");
  EXPECT_FALSE(page.infoGroup()->isHidden());
  EXPECT_FALSE(page.batteryPicture()->isHidden());
  EXPECT_FALSE(page.signalPicture()->isHidden());
  EXPECT_EQ(page.errorLamp()->toolTip(), "Нет ошибок");
  EXPECT_EQ(page.chargeGauge()->value(), 655);
  EXPECT_EQ(page.gsmGauge()->value(), -74);
  EXPECT_TRUE(w->tabs().isTabVisible(MainWindow::ConfigTab));
  EXPECT_EQ(w->settingsPage().statusGrid()->rowCount(), 6);
  EXPECT_EQ(cell(w->settingsPage().infoGrid(), 1, 1), "4 194 304 Б");
  EXPECT_EQ(w->settingsPage().summaryGroup()->title(), " Информация для ТКЛ-2-GSM D124SN00042 ");

  // Download everything; Cancel is on only while it runs.
  page.allDataBox()->setChecked(true);
  EXPECT_FALSE(w->action(Command::UsbCancelDataLoading)->isEnabled());
  w->action(Command::UsbDownloadData)->trigger();
  EXPECT_EQ(w->usbState(), PSUsbDownloadData);
  EXPECT_TRUE(w->action(Command::UsbCancelDataLoading)->isEnabled());
  EXPECT_FALSE(w->action(Command::UsbDownloadData)->isEnabled());
  EXPECT_FALSE(page.allDataBox()->isEnabled());
  EXPECT_FALSE(page.executionBar()->isHidden());
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }, 60000));
  EXPECT_EQ(w->book().UsbReceivedCount, 300);
  EXPECT_EQ(w->book().UsbSet.measurementCount(0, 0), 300);
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('|').toStdString();
  EXPECT_TRUE(page.executionBar()->isHidden());
  EXPECT_EQ(page.table()->loggerIndex(), 0);
  EXPECT_GE(page.table()->grid()->model()->rowCount(), 300);
  EXPECT_TRUE(w->action(Command::UsbSaveDataToFile)->isEnabled());
  EXPECT_TRUE(w->action(Command::ShowGraphic)->isEnabled());
  EXPECT_EQ(w->windowTitle(), "данные USB-логгера[*] - Tundrabase");
  EXPECT_TRUE(w->isWindowModified());

  // Saved through the signed writer; the title names the file.
  const QString file = fx.dir.filePath("usb.tmd");
  fx.files.answer(file);
  w->action(Command::UsbSaveDataToFile)->trigger();
  EXPECT_TRUE(w->book().UsbDataSaved);
  EXPECT_EQ(w->windowTitle(), "usb.tmd[*] - Tundrabase");
  EXPECT_FALSE(w->isWindowModified());
  const QByteArray bytes = readTestFile(file);
  EXPECT_TRUE(bytes.startsWith("//[tmd] Created by Tundrabase (USB) "));
  EXPECT_EQ(bytes.count("\r\n"), 4 + 3 + 300);

  // Disconnected: the page empties, the data stay.
  w->action(Command::UsbDisconnect)->trigger();
  EXPECT_TRUE(page.infoGroup()->isHidden());
  EXPECT_TRUE(page.batteryPicture()->isHidden());
  EXPECT_EQ(cell(row, 0, 0), "");
  EXPECT_FALSE(w->tabs().isTabVisible(MainWindow::ConfigTab));
  EXPECT_EQ(w->book().UsbSet.measurementCount(0, 0), 300);

  // The saved file opened again: the row of a file, no indicators, no settings page.
  fx.files.answer(file);
  w->action(Command::DataFileOpen)->trigger();
  ASSERT_EQ(w->usbState(), PSUsbFileData);
  EXPECT_EQ(cell(row, 0, 0), "D124SN00042");
  EXPECT_EQ(cell(row, 0, 3), "16");
  EXPECT_EQ(cell(row, 0, 5), "300");
  EXPECT_EQ(cell(row, 0, 6), "");
  EXPECT_TRUE(page.batteryPicture()->isHidden());
  EXPECT_FALSE(w->tabs().isTabVisible(MainWindow::ConfigTab));
  w->hide();
  QLocale::setDefault(QLocale::c());
}

// A logger without a GSM module: no signal indicators, the GSM gauge off at -115, the GSM
// commands off and a status grid of 4 rows.
TEST(UsbDownloadGui, PlainLoggerShowsNoGsm) {
  Fixture fx;
  ShiftedClock clock = ShiftedClock::noonToday();
  StartupOptions options;
  options.clock = &clock;
  options.simulate = true;
  options.simulateKind = QStringLiteral("plain");
  auto w = std::make_unique<MainWindow>(options, &fx.prompt, &fx.files, fx.folders);
  w->resize(1366, 768);
  w->show();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }));
  w->tabs().setCurrentIndex(MainWindow::UsbTab);
  UsbPage& page = w->usbPage();
  EXPECT_EQ(cell(page.loggerGrid(), 0, 1), "ТКЛ-2-USB");
  EXPECT_TRUE(page.signalPicture()->isHidden());
  EXPECT_TRUE(page.signalBar()->isHidden());
  EXPECT_FALSE(page.batteryPicture()->isHidden());
  EXPECT_FALSE(page.gsmGauge()->isEnabled());
  EXPECT_EQ(page.gsmGauge()->value(), -115);
  EXPECT_FALSE(w->action(Command::UsbStartGsmSending)->isEnabled());
  EXPECT_EQ(w->settingsPage().statusGrid()->rowCount(), 4);
  EXPECT_EQ(cell(w->settingsPage().statusGrid(), 3, 0), "Код ошибки");
  EXPECT_EQ(page.chargeGauge()->property("chargeColour").toString(), "lime");
  EXPECT_TRUE(page.errorLabel()->text().isEmpty());

  // The calendars' rules: an earlier end day ends at 23:59:59, a start day at 00:00.
  const QDate yesterday = clock.now().date().addDays(-1);
  emit page.lastEdit()->calendarWidget()->clicked(yesterday);
  emit page.firstEdit()->calendarWidget()->clicked(yesterday.addDays(-1));
  QTest::qWait(50);
  EXPECT_EQ(page.lastEdit()->dateTime(), QDateTime(yesterday, QTime(23, 59, 59)));
  EXPECT_EQ(page.firstEdit()->dateTime(), QDateTime(yesterday.addDays(-1), QTime(0, 0)));
  w->hide();
}

// A logger pulled out after its download: the records are saved under its identity and the
// file reads back whole, signature good. The status bar's first panel tells the USB link on
// the USB page and gives the radio side's text back on the radio page.
TEST(UsbDownloadGui, RecordsOfAnUnpluggedLoggerAreSavedUnderItsIdentity) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  Fixture fx;
  auto w = fx.make({}, true);
  w->resize(1366, 768);
  w->show();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }));
  UsbLoggerSimulator* sim = w->usbSimulator();
  ASSERT_NE(sim, nullptr);
  sim->setAnswerDelayMs(0);
  auto* panel = w->findChild<QLabel*>(QStringLiteral("StatusBarPanel0"));
  ASSERT_NE(panel, nullptr);
  w->tabs().setCurrentIndex(MainWindow::RadioTab);
  const QString radioText = panel->text();
  EXPECT_FALSE(radioText.startsWith("USB"));
  w->tabs().setCurrentIndex(MainWindow::UsbTab);
  EXPECT_EQ(panel->text(), "USB: D124SN00042");

  UsbPage& page = w->usbPage();
  page.allDataBox()->setChecked(true);
  w->action(Command::UsbDownloadData)->trigger();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }, 60000));
  ASSERT_EQ(w->book().UsbReceivedCount, 300);
  EXPECT_EQ(page.progressStatusLabel()->text(), "Приём данных завершён. Принято замеров: 300 из 300, пропущено: 0");

  sim->unplug();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbNotConnected; }));
  EXPECT_EQ(panel->text(), "USB: нет подключения");
  EXPECT_GE(page.table()->grid()->model()->rowCount(), 300) << "the records stay in view until saved";
  const QString file = fx.dir.filePath("pulled.tmd");
  fx.files.answer(file);
  w->action(Command::UsbSaveDataToFile)->trigger();
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('|').toStdString();
  EXPECT_TRUE(w->book().UsbDataSaved);
  DataFileContent content;
  QString error;
  ASSERT_TRUE(DataFileReader(2000).readFile(file, content, error)) << error.toStdString();
  EXPECT_TRUE(content.usbFile);
  EXPECT_TRUE(content.signatureOk);
  EXPECT_EQ(content.usbHeader.loggerId, "D124SN00042");
  ASSERT_EQ(content.usbSet.loggerCount(), 1);
  EXPECT_EQ(content.usbSet.measurementCount(0, 0), 300);
  EXPECT_EQ(content.usbSet.MeasTime[0][0], w->book().UsbSet.MeasTime[0][0]);
  EXPECT_EQ(content.usbSet.Temp[0][0], w->book().UsbSet.Temp[0][0]);
  EXPECT_EQ(content.usbSet.TkSn[0][0], w->book().UsbSet.TkSn[0][0]);

  w->tabs().setCurrentIndex(MainWindow::RadioTab);
  EXPECT_EQ(panel->text(), radioText);
  w->hide();
  QLocale::setDefault(QLocale::c());
}

// Erasing the logger asks first when downloaded records are unsaved; No sends nothing.
TEST(UsbDownloadGui, EraseAsksAboutUnsavedRecords) {
  Fixture fx;
  auto w = fx.make({}, true);
  w->show();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }));
  UsbLoggerSimulator* sim = w->usbSimulator();
  sim->setAnswerDelayMs(0);
  w->usbPage().allDataBox()->setChecked(true);
  w->action(Command::UsbDownloadData)->trigger();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }, 60000));
  ASSERT_TRUE(w->book().hasUnsavedUsbData());
  const size_t before = sim->commandLog().size();
  fx.prompt.answerNext(true);
  fx.prompt.answerNext(false);
  w->action(Command::UsbClearLoggerData)->trigger();
  QTest::qWait(50);
  EXPECT_EQ(fx.prompt.texts().size(), 2);
  EXPECT_EQ(fx.prompt.texts().value(1),
            "Ранее принятые по USB данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?");
  EXPECT_EQ(sim->commandLog().size(), before);
  EXPECT_EQ(w->book().UsbSet.measurementCount(0, 0), 300);
  EXPECT_EQ(sim->image().records.size(), 300u);
  w->hide();
}

// A USB data file opened while a logger is connected disconnects it: the page then shows
// the file's logger, and Connect is offered again.
TEST(UsbDownloadGui, OpeningAUsbFileDisconnectsTheLogger) {
  Fixture fx;
  auto w = fx.make({}, true);
  w->show();
  ASSERT_TRUE(waitFor([&] { return w->usbState() == PSUsbReady; }));
  fx.files.answer(fixturePath(QStringLiteral("datafile/usb.tmd")));
  w->action(Command::DataFileOpen)->trigger();
  EXPECT_EQ(w->usbState(), PSUsbFileData);
  EXPECT_EQ(w->book().UsbLoggerId, QStringLiteral("D121SN00033"));
  EXPECT_TRUE(w->book().UsbSet.hasMeasurements(0));
  EXPECT_EQ(cell(w->usbPage().loggerGrid(), 0, 0), "D121SN00033");
  EXPECT_TRUE(w->action(Command::UsbConnect)->isEnabled());
  EXPECT_FALSE(w->action(Command::UsbDisconnect)->isEnabled());
  w->hide();
}

}  // namespace

// With no logger plugged in, Connect says so: in a box when the user pressed it, and only
// in the status bar at start-up, where a box would greet everyone without a logger.
TEST(UsbDownloadGui, ConnectWithoutALoggerSaysSo) {
  Fixture fx;
  auto w = fx.make({}, true);
  w->usbSimulator()->unplug();
  w->show();
  QTest::qWait(20);
  EXPECT_EQ(w->usbState(), PSUsbNotConnected);
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('\n').toStdString();
  const QString notFound = QStringLiteral("USB-логгер не найден: подключите его к компьютеру");
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("StatusBarPanel1"))->text(), notFound);

  ASSERT_TRUE(w->action(Command::UsbConnect)->isEnabled());
  w->action(Command::UsbConnect)->trigger();
  ASSERT_EQ(fx.prompt.boxes().size(), 1u);
  EXPECT_EQ(fx.prompt.boxes()[0].text, notFound + QLatin1Char('.'));
  EXPECT_EQ(w->usbState(), PSUsbNotConnected);
}
