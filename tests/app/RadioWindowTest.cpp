/*
 * Drives the main window's radio page against a FakeRadioLink that records started ports, stop
 * calls and queued queries, and lets a test post events or answer the last query by hand. Each
 * test builds a RadioWindow, loads a logger list or data file through the fixture's file answers,
 * connects to a named port, then triggers commands and checks the radio state, which actions are
 * enabled, the status panels and the memo. Answers are written into the queued CmdQuery before
 * answerLast, so the window sees exactly the records the test put there.
 */
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FakeRadioLink.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/RadioPage.h"
#include "data/DataTableGrid.h"
#include "data/DataTableWidget.h"
#include "radio/RadioOperations.h"
#include "radio/RfLoggerGrid.h"

using mainwindowtest::Fixture;

namespace {
struct RadioWindow {
  Fixture fx;
  // A clock fixed at noon today, so the calendar tests can build "today", "the future" and "the
  // past" from it.
  ShiftedClock clock = ShiftedClock::noonToday();
  FakeRadioLink* link = nullptr;
  std::unique_ptr<MainWindow> w;

  RadioWindow() {
    StartupOptions options;
    options.clock = &clock;
    // The window owns the link it gets from this factory; link is only a non-owning pointer to it,
    // so it is valid only while w lives.
    options.radioLink = [this] {
      auto fake = std::make_unique<FakeRadioLink>();
      link = fake.get();
      return fake;
    };
    // w is declared after fx and clock, so it is destroyed before the prompt, file answers and
    // clock whose addresses it holds.
    w = std::make_unique<MainWindow>(options, &fx.prompt, &fx.files, fx.folders);
  }
  bool enabled(Command c) const { return w->action(c)->isEnabled(); }
  // Panel 0 carries the connection text ("USB/PM ..." or "Нет подключения"), panel 1 the latest
  // message.
  QString panel(int i) const { return w->findChild<QLabel*>(QStringLiteral("StatusBarPanel%1").arg(i))->text(); }
};
}  // namespace

TEST(RadioWindow, PageCommandsDriveTheOperationsThroughAWholeDownload) {
  RadioWindow r;
  MainWindow& w = *r.w;
  // The window calls the radioLink factory while it is being constructed, so the fake exists
  // before any command runs.
  ASSERT_NE(r.link, nullptr);
  EXPECT_TRUE(r.enabled(Command::RfComPortConnect));
  EXPECT_FALSE(r.enabled(Command::RfComPortDisconnect));
  EXPECT_FALSE(r.enabled(Command::RfDownloadData));
  EXPECT_FALSE(r.enabled(Command::RfCancelOperation));
  EXPECT_FALSE(w.radioPage().exchangeGroup()->isEnabled());

  r.fx.files.answer(fixturePath(QStringLiteral("lst/four-loggers.lst")));
  w.action(Command::RfDevListFileOpen)->trigger();
  ASSERT_EQ(w.radioPage().loggerGrid()->model()->rowCount(), 4);
  // A list without data gives the data commands nothing to act on.
  EXPECT_FALSE(r.enabled(Command::ShowGraphic));
  EXPECT_FALSE(r.enabled(Command::RfSaveDataToFile));

  // The fake only records the port name; no device is opened.
  w.radioPage().portBox()->setEditText(QStringLiteral("/dev/pts/9"));
  w.action(Command::RfComPortConnect)->trigger();
  EXPECT_EQ(r.link->startedPorts, QStringList{QStringLiteral("/dev/pts/9")});
  EXPECT_EQ(w.radioState(), RadioIdle);
  EXPECT_EQ(r.panel(0), QStringLiteral("USB/PM D130A00"));
  EXPECT_FALSE(r.enabled(Command::RfComPortConnect));
  EXPECT_TRUE(r.enabled(Command::RfDownloadData));
  EXPECT_TRUE(r.enabled(Command::RfSetRadiochannel));
  EXPECT_FALSE(w.radioPage().portBox()->isEnabled());
  EXPECT_TRUE(w.radioPage().pollPeriodSpin()->isEnabled());

  // The channel spin's value travels into the queued query's Ch, and all four listed loggers go
  // into that single query.
  w.radioPage().channelSpin()->setValue(17);
  w.action(Command::RfDownloadData)->trigger();
  ASSERT_EQ(r.link->queued.size(), 1u);
  EXPECT_EQ(r.link->last()->Ch, 17);
  EXPECT_EQ(r.link->last()->Loggers.size(), 4u);
  EXPECT_EQ(w.radioState(), RadioDownload);
  EXPECT_TRUE(r.enabled(Command::RfCancelOperation));
  EXPECT_FALSE(r.enabled(Command::RfDownloadData));
  EXPECT_FALSE(r.enabled(Command::RfChangeLoggerList));
  EXPECT_TRUE(w.radioPage().exchangeGroup()->isEnabled());
  EXPECT_FALSE(w.radioPage().pollPeriodSpin()->isEnabled());

  // No event loop pass comes between post and the checks, so a posted event has reached the window
  // by the time post returns.
  r.link->post(RadioEvents::ProgressShown{true});
  r.link->post(RadioEvents::PhaseChanged{RadioEvents::Phase::Loading});
  EXPECT_FALSE(w.radioPage().executionBar()->isHidden());
  EXPECT_EQ(w.radioPage().executionLabel()->text(), QStringLiteral("Загрузка..."));
  r.link->post(RadioEvents::ProgressShown{false});
  EXPECT_TRUE(w.radioPage().executionBar()->isHidden());

  CmdQuery& q = *r.link->last();
  // reset(4) sizes the results for four loggers; only logger 1, channel 0 gets data, so logger 0
  // stays empty.
  q.Results.reset(4);
  // 40000 does not fit int16_t and is stored as 40000 - 65536 = -25536.
  q.Results.TkSn[1][0] = static_cast<int16_t>(40000);
  q.Results.Distance[1][0] = {100, 200, 300};
  q.Results.Temp[1][0].resize(3);
  const int16_t values[] = {-120, -80, 15};
  // Each call appends one record of the three sensor values; two calls match RecordCount = 2
  // below.
  q.Results.appendMeasurement(1, 0, 46000.25, 712, values);
  q.Results.appendMeasurement(1, 0, 46000.5, 711, values);
  q.RecordCount = 2;
  q.Loggers[1].Status = 4;
  q.Loggers[1].SensorCount = 3;
  r.link->answerLast();
  // The answer is delivered through the event queue, so the state checks need this pass first.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.radioState(), RadioIdle);
  EXPECT_TRUE(r.enabled(Command::RfDownloadData));
  EXPECT_FALSE(r.enabled(Command::ShowGraphic));  // logger 0 answered nothing
  // A large thermal string serial reads as the file writes it, not as a negative number.
  EXPECT_EQ(w.radioPage().loggerGrid()->model()->index(1, 2).data().toString(), QStringLiteral("40000"));
  RfLoggerGrid* grid = w.radioPage().loggerGrid();
  // Selecting row 1 makes logger 1 current and points the data table at it; only then does
  // ShowGraphic turn on, since logger 1 is the one with records.
  grid->selectionModel()->setCurrentIndex(grid->model()->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(w.book().SelectedRfLogger, 1);
  EXPECT_EQ(w.radioPage().table()->loggerIndex(), 1);
  EXPECT_GE(w.radioPage().table()->grid()->model()->rowCount(), 2);
  EXPECT_TRUE(r.enabled(Command::ShowGraphic));
  EXPECT_TRUE(r.enabled(Command::ExportToExcel));

  ASSERT_TRUE(r.enabled(Command::RfSaveDataToFile));
  const QString file = r.fx.dir.filePath(QStringLiteral("radio.tmd"));
  r.fx.files.answer(file);
  w.action(Command::RfSaveDataToFile)->trigger();
  ASSERT_TRUE(QFileInfo::exists(file)) << r.fx.prompt.texts().join('\n').toStdString();
  ChildProcess verify;
  // The saved file must pass the command-line tool's verify command with exit code 0, and the
  // serial must be written as 40000.
  verify.start(QStringLiteral(TUNDRA_CLI_PATH), {QStringLiteral("verify"), file});
  ASSERT_TRUE(verify.waitForFinished(30000));
  EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardOutput().toStdString();
  EXPECT_TRUE(readTestFile(file).contains("40000"));

  w.action(Command::RfComPortDisconnect)->trigger();
  // Disconnect stops the link exactly once and returns every link command to its unconnected
  // state.
  EXPECT_EQ(r.link->stops, 1);
  EXPECT_EQ(w.radioState(), RadioNotConnected);
  EXPECT_EQ(r.panel(0), QStringLiteral("Нет подключения"));
  EXPECT_TRUE(r.enabled(Command::RfComPortConnect));
  EXPECT_FALSE(r.enabled(Command::RfDownloadData));
}

TEST(RadioWindow, AllDataAndAttemptBoxesEnableTheirControls) {
  RadioWindow r;
  MainWindow& w = *r.w;
  r.fx.files.answer(fixturePath(QStringLiteral("lst/four-loggers.lst")));
  w.action(Command::RfDevListFileOpen)->trigger();
  w.radioPage().portBox()->setEditText(QStringLiteral("/dev/pts/9"));
  w.action(Command::RfComPortConnect)->trigger();
  ASSERT_TRUE(w.radioPage().beginEdit()->isEnabled());
  // With all data chosen, the date range is not used, so both edits are disabled, and a later
  // UpdateControls must not turn them back on.
  w.radioPage().allDataBox()->click();
  EXPECT_FALSE(w.radioPage().beginEdit()->isEnabled());
  EXPECT_FALSE(w.radioPage().finishEdit()->isEnabled());
  w.UpdateControls();
  EXPECT_FALSE(w.radioPage().beginEdit()->isEnabled());
  w.radioPage().allDataBox()->click();
  EXPECT_TRUE(w.radioPage().finishEdit()->isEnabled());
  w.radioPage().attemptBox(2)->click();
  // Whatever state the click leaves, the attempt's power group follows its box.
  EXPECT_EQ(w.radioPage().powerGroup(2)->isEnabled(), w.radioPage().attemptBox(2)->isChecked());

  // A day chosen in a calendar is brought back into the past.
  QDateTimeEdit* begin = w.radioPage().beginEdit();
  const QDate today = r.clock.now().date();
  const QDate future = today.addDays(5);
  begin->setDateTime(QDateTime(future, QTime(14, 0)));
  // A calendar click on a day five days ahead resets the start to today at 00:00.
  emit begin->calendarWidget()->clicked(future);
  // Any queued handling of the click runs before the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(begin->dateTime(), QDateTime(today, QTime(0, 0)));
  QDateTimeEdit* finish = w.radioPage().finishEdit();
  const QDate past = today.addDays(-3);
  finish->setDateTime(QDateTime(past, QTime(8, 0)));
  // A past day chosen for the end keeps that day and ends it at 23:59:59.
  emit finish->calendarWidget()->clicked(past);
  QCoreApplication::processEvents();
  EXPECT_EQ(finish->dateTime(), QDateTime(past, QTime(23, 59, 59)));
}

// The arrow points at the power group of the running attempt, and hides once none runs.
TEST(RadioWindow, TheAttemptArrowStandsOverItsAttemptsPowerGroup) {
  RadioWindow r;
  MainWindow& w = *r.w;
  // The window is shown and exposed so that mapTo gives real laid-out positions.
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QLabel* arrow = w.radioPage().attemptArrow();
  // The attempts come out of order, so each position must follow from the attempt number alone.
  for (const int attempt : {2, 3, 1}) {
    SCOPED_TRACE(attempt);
    r.link->post(RadioEvents::AttemptStarted{attempt});
    QCoreApplication::processEvents();
    EXPECT_TRUE(arrow->isVisible());
    // Attempts are counted from 1, power groups from 0.
    QGroupBox* group = w.radioPage().powerGroup(attempt - 1);
    // The arrow's centre, in window coordinates, must fall inside [left, left + width) of that
    // group.
    const int centre = arrow->mapTo(&w, arrow->rect().center()).x();
    const int left = group->mapTo(&w, QPoint(0, 0)).x();
    EXPECT_GE(centre, left);
    EXPECT_LT(centre, left + group->width());
  }
  r.link->post(RadioEvents::AttemptsEnded{});
  EXPECT_FALSE(arrow->isVisible());
}

// Connected with an empty logger list, the radio commands stay offered: the download says
// the list is empty, the others refuse with a trace line only.
TEST(RadioWindow, AnEmptyListStillOffersTheCommandsWhichSayWhyTheyRefuse) {
  RadioWindow r;
  MainWindow& w = *r.w;
  // No logger list is loaded, yet connecting still reaches the idle state.
  w.radioPage().portBox()->setEditText(QStringLiteral("/dev/pts/9"));
  w.action(Command::RfComPortConnect)->trigger();
  ASSERT_EQ(w.radioState(), RadioIdle);
  const QString empty = QStringLiteral("Список логгеров пуст!");
  const Command silent[] = {Command::RfStartMeas, Command::RfClearLoggerData, Command::RfSyncTime,
                            Command::RfSetTkPollPeriod, Command::RfSetRadiochannel};
  for (const Command c : silent) {
    SCOPED_TRACE(static_cast<int>(c));
    ASSERT_TRUE(r.enabled(c));
    // Counting before each trigger means each command must add exactly one refusal line of its
    // own.
    const qsizetype refusals = w.radioPage().memo()->toPlainText().count(empty);
    w.action(c)->trigger();
    EXPECT_TRUE(r.fx.prompt.texts().isEmpty());
    EXPECT_EQ(w.radioPage().memo()->toPlainText().count(empty), refusals + 1);
    EXPECT_TRUE(r.link->queued.empty());
  }
  ASSERT_TRUE(r.enabled(Command::RfDownloadData));
  // The download, unlike the others, refuses in a box and queues nothing.
  w.action(Command::RfDownloadData)->trigger();
  EXPECT_EQ(r.fx.prompt.texts(), QStringList{empty});
  EXPECT_TRUE(r.link->queued.empty());
  EXPECT_EQ(w.radioState(), RadioIdle);
}

// A data file opened over an idle modem link closes the link first: the radio page then
// shows the file's loggers and data, and the link commands offer a new connection.
TEST(RadioWindow, OpeningADataFileClosesAnIdleLinkAndShowsTheFile) {
  RadioWindow r;
  MainWindow& w = *r.w;
  w.radioPage().portBox()->setEditText(QStringLiteral("/dev/pts/9"));
  w.action(Command::RfComPortConnect)->trigger();
  ASSERT_EQ(w.radioState(), RadioIdle);
  // Opening a data file stops the idle link once and puts the page into the file-data state with
  // the file's loggers.
  r.fx.files.answer(fixturePath(QStringLiteral("datafile/example.tmd")));
  w.action(Command::DataFileOpen)->trigger();
  EXPECT_EQ(r.link->stops, 1);
  EXPECT_EQ(w.radioState(), RadioFileData);
  EXPECT_FALSE(w.loggerList().empty());
  EXPECT_EQ(w.radioPage().loggerGrid()->model()->rowCount(), static_cast<int>(w.loggerList().size()));
  EXPECT_TRUE(w.book().RadioSet.hasMeasurements(w.book().SelectedRfLogger));
  EXPECT_TRUE(r.enabled(Command::RfComPortConnect));
}
