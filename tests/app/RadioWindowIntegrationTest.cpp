#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/RadioPage.h"
#include "radio/RfLoggerGrid.h"

using mainwindowtest::Fixture;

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
