#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/RadioPage.h"
#include "base/Clock.h"
#include "radio/RfLoggerGrid.h"
#include "sim/RadioSimulator.h"

using mainwindowtest::Fixture;

namespace {
QString panelText(const MainWindow& w, int panel) {
  return w.findChild<QLabel*>(QStringLiteral("StatusBarPanel%1").arg(panel))->text();
}
}  // namespace

// The window under --simulate: the real serial port code on the simulated modem's
// pseudo-terminal, the real polling engine, and the answer shown and saved.
TEST(RadioWindowIntegration, DownloadsFromTheSimulatedModem) {
  Fixture fx;
  auto w = fx.make({}, true);
  const QString list = writeTestFile(fx.dir.filePath(QStringLiteral("demo.lst")), "D122SN00101\r\nD123SN00057\r\n");
  fx.files.answer(list);
  w->action(Command::RfDevListFileOpen)->trigger();
  w->action(Command::RfComPortConnect)->trigger();
  ASSERT_EQ(w->radioState(), RadioIdle) << fx.prompt.texts().join('\n').toStdString();
  EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("StatusBarPanel0"))->text().startsWith(QStringLiteral("USB/PM ")));

  w->radioPage().allDataBox()->click();
  w->action(Command::RfDownloadData)->trigger();
  ASSERT_EQ(w->radioState(), RadioDownload);
  for (int i = 0; i < 600 && w->radioState() != RadioIdle; ++i) QTest::qWait(100);
  ASSERT_EQ(w->radioState(), RadioIdle);
  // The demo loggers hold 30 and 14 days of hourly records.
  EXPECT_EQ(w->book().RadioReceivedCount, 24 * 30 + 24 * 14);
  EXPECT_FALSE(w->book().RadioDataSaved);
  const QAbstractItemModel* grid = w->radioPage().loggerGrid()->model();
  EXPECT_EQ(grid->index(0, 2).data().toString(), QStringLiteral("2101"));
  EXPECT_EQ(grid->index(1, 5).data().toString(), QStringLiteral("336"));

  const QString file = fx.dir.filePath(QStringLiteral("demo.tmd"));
  fx.files.answer(file);
  w->action(Command::RfSaveDataToFile)->trigger();
  EXPECT_TRUE(w->book().RadioDataSaved);
  ChildProcess verify;
  verify.start(QStringLiteral(TUNDRA_CLI_PATH), {QStringLiteral("verify"), file});
  ASSERT_TRUE(verify.waitForFinished(30000));
  EXPECT_EQ(verify.exitCode(), 0);

  w->action(Command::RfComPortDisconnect)->trigger();
  EXPECT_EQ(w->radioState(), RadioNotConnected);
}

// Under --simulate an empty list is filled with the simulated modem's loggers, so the
// demo can download at once.
TEST(RadioWindowIntegration, SimulationOffersTheSimulatedLoggers) {
  Fixture fx;
  auto w = fx.make({}, true);
  const QAbstractItemModel* grid = w->radioPage().loggerGrid()->model();
  QStringList ids;
  for (int row = 0; row < grid->rowCount(); ++row) ids << grid->index(row, 0).data().toString().trimmed();
  ids.removeAll(QString());
  EXPECT_EQ(ids,
            QStringList({QStringLiteral("D122SN00101"), QStringLiteral("D123SN00042"), QStringLiteral("D123SN00057")}));
}

// The modem's port drops out in the middle of a download, through the real serial port code:
// the link ends, the page shows no connection, the records that arrived wait to be saved, and
// the modem, back on a new port, connects again.
TEST(RadioWindowIntegration, AModemThatDropsOutMidDownloadCanBeConnectedAgain) {
  Fixture fx;
  auto w = fx.make();
  RadioSimConfig config = RadioSimConfig::generated(1, 2000, 3, QDateTime::currentDateTime());
  config.lineBaud = 57600;
  RadioSimulator sim(config, Clock::system());
  QString error;
  ASSERT_TRUE(sim.start(&error)) << error.toStdString();
  const QString id = sim.engine().loggerIds().first();
  fx.files.answer(writeTestFile(fx.dir.filePath(QStringLiteral("one.lst")), id.toLatin1() + "\r\n"));
  w->action(Command::RfDevListFileOpen)->trigger();
  w->radioPage().portBox()->setEditText(sim.ptyPath());
  w->action(Command::RfComPortConnect)->trigger();
  ASSERT_EQ(w->radioState(), RadioIdle) << fx.prompt.texts().join('\n').toStdString();

  w->radioPage().allDataBox()->click();
  w->action(Command::RfDownloadData)->trigger();
  ASSERT_EQ(w->radioState(), RadioDownload);
  const QLabel* status = w->radioPage().currentDevStatusLabel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == QStringLiteral("Идёт загрузка измерений"); }, 20000));
  sim.dropPort();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->radioState() == RadioNotConnected; }, 10000));

  const QString lost = QStringLiteral("Нет связи с радиомодемом: ошибка чтения COM-порта");
  EXPECT_EQ(panelText(*w, 0), QStringLiteral("Нет подключения"));
  EXPECT_TRUE(panelText(*w, 1).endsWith(lost)) << panelText(*w, 1).toStdString();
  EXPECT_TRUE(w->radioPage().memo()->toPlainText().contains(lost));
  EXPECT_TRUE(w->action(Command::RfComPortConnect)->isEnabled());
  EXPECT_FALSE(w->action(Command::RfComPortDisconnect)->isEnabled());
  const int received = w->book().RadioReceivedCount;
  EXPECT_GT(received, 0);
  EXPECT_LT(received, 2000);
  EXPECT_EQ(w->book().RadioSet.measurementCount(0, 0), received);
  EXPECT_FALSE(w->book().RadioDataSaved);
  EXPECT_TRUE(w->radioPage().memo()->toPlainText().contains(id + QStringLiteral(": принято замеров: ") +
                                                            QString::number(received)));

  ASSERT_TRUE(sim.start(&error)) << error.toStdString();
  w->radioPage().portBox()->setEditText(sim.ptyPath());
  w->action(Command::RfComPortConnect)->trigger();
  EXPECT_EQ(w->radioState(), RadioIdle);
  EXPECT_TRUE(panelText(*w, 0).startsWith(QStringLiteral("USB/PM ")));
  EXPECT_TRUE(fx.prompt.texts().isEmpty()) << fx.prompt.texts().join('\n').toStdString();
  // The records are still there, unsaved, after the new connection.
  EXPECT_EQ(w->book().RadioReceivedCount, received);
  w->action(Command::RfComPortDisconnect)->trigger();
  EXPECT_EQ(w->radioState(), RadioNotConnected);
}
