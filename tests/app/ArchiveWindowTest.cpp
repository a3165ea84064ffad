// The archive in the main window: "Сохранить в архив", the archive window and showing a
// string from it, offscreen.
#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <gmock/gmock.h>

#include "DataFileMergeFixture.h"
#include "MainWindowFixture.h"
#include "app/ArchiveWindow.h"
#include "app/CoverageBarDelegate.h"
#include "app/MainWindow.h"
#include "archive/Archive.h"
#include "archive/ArchiveImport.h"
#include "commands/ArchiveCommands.h"

namespace {

using mainwindowtest::Fixture;
using ::testing::HasSubstr;

TEST(ArchiveWindow, SavesAPageShowsTheArchiveAndAStringFromIt) {
  Fixture fx;
  const QString archiveFile = fx.dir.filePath("archive.sqlite");
  // The ini points the archive at an SQLite file in the test's folder, written with CRLF line
  // ends.
  fx.writeIni("[Archive]\r\nUrl=sqlite:" + archiveFile.toUtf8() + "\r\n");
  const QDateTime written(QDate(2025, 7, 1), QTime(10, 0));
  // A USB-variant data file with two measurements of logger D122SN00017.
  const QString file = writeTestFile(
      fx.dir.filePath("june.tmd"),
      DataFileWriter::usbBytes(oneString({{1, 10, 11}, {2, 20, 21}}), QStringLiteral("D122SN00017"), written));
  auto w = fx.make();
  // The scripted chooser answers the next file dialog, so DataFileOpen opens this file without
  // asking.
  fx.files.answer(file);
  w->action(Command::DataFileOpen)->trigger();
  ASSERT_EQ(w->book().UsbLoggerId, QStringLiteral("D122SN00017"));
  EXPECT_EQ(w->archiveCommands().url(), QStringLiteral("sqlite:") + archiveFile);

  // What the page shows goes into the archive once.
  ASSERT_TRUE(w->action(Command::SaveToArchive)->isEnabled());
  // The first save reports both measurements as new. The second finds both already stored and
  // counts them as repeats, so a page goes into the archive only once.
  w->action(Command::SaveToArchive)->trigger();
  w->action(Command::SaveToArchive)->trigger();
  // Each save reports in a message box; if the count is off, the joined texts are printed.
  ASSERT_EQ(fx.prompt.boxes().size(), 2u) << fx.prompt.texts().join('|').toStdString();
  EXPECT_THAT(fx.prompt.boxes()[0].text.toStdString(), HasSubstr("Новых замеров: 2, повторов: 0, расхождений: 0"));
  EXPECT_THAT(fx.prompt.boxes()[1].text.toStdString(), HasSubstr("Новых замеров: 0, повторов: 2"));
  // Cleared so that the later checks see only boxes raised by the archive window.
  fx.prompt.clear();

  // Another logger's record with a gap, imported by a station.
  {
    // Opened directly and scoped, so this Archive object is gone before the window opens the same
    // file.
    Archive archive;
    QString error;
    ASSERT_TRUE(archive.open(*ArchiveUrl::parse("sqlite:" + archiveFile), &error)) << error.toStdString();
    MeasurementSet set = oneString({{1, 5, 6}, {2, 7, 8}, {3, 9, 10}, {20, 30, 31}, {21, 32, 33}});
    // A refused import prints its reason as the assertion message.
    const ArchiveImportReport r = ArchiveImport(archive).importLoggers(
        {{QStringLiteral("D123SN00005"), QStringLiteral("скв. 5"), QString(), true, &set, 0}},
        {"station", "x", {}, "s"});
    ASSERT_FALSE(r.refused) << r.reason.toStdString();
  }

  w->action(Command::ArchiveOpen)->trigger();
  ArchiveWindow* window = w->archiveWindow();
  ASSERT_TRUE(window->isVisible());
  QTreeWidget* tree = window->tree();
  // Two loggers: the one saved from the page, and the imported one, shown second with its name in
  // brackets.
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("D123SN00005 (скв. 5)"));
  QTreeWidgetItem* string = tree->topLevelItem(1)->child(0);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->text(1), QStringLiteral("5"));
  // Column 3 draws the coverage bar from the StringSpan stored under SpanRole; its single gap is
  // the hole in the imported record.
  const auto span = string->data(3, CoverageBarDelegate::SpanRole).value<StringSpan>();
  EXPECT_EQ(span.gaps.size(), 1u);

  // The period chooses: three of the five measurements.
  tree->setCurrentItem(string);
  ASSERT_TRUE(window->showButton()->isEnabled());
  window->fromEdit()->setDate(QDate(2025, 6, 1));
  window->toEdit()->setDate(QDate(2025, 6, 1));
  // Show loads the chosen string into the radio page, raises no message box and switches to the
  // radio tab.
  QTest::mouseClick(window->showButton(), Qt::LeftButton);
  EXPECT_TRUE(fx.prompt.boxes().empty()) << fx.prompt.texts().join('|').toStdString();
  ASSERT_EQ(w->tabs().currentIndex(), MainWindow::RadioTab);
  EXPECT_EQ(w->book().RadioSet.measurementCount(0, 0), 5);
  // The caption names archive data, but the window is not marked modified, because these records
  // are already in the archive.
  EXPECT_EQ(w->windowTitle(), QStringLiteral("данные архива[*] - Tundrabase"));
  EXPECT_FALSE(w->isWindowModified());  // nothing of it is unsaved

  // While the pages may not take data, the window does not offer to show any.
  w->action(Command::DataFileOpen)->setEnabled(false);
  EXPECT_FALSE(window->showButton()->isEnabled());
  w->action(Command::DataFileOpen)->setEnabled(true);
  EXPECT_TRUE(window->showButton()->isEnabled());
  window->close();
}

// A plain file used as a folder makes the SQLite path unopenable. ArchiveOpen must then end in one
// error box naming the URL, an empty tree and a disabled show button.
TEST(ArchiveWindow, AnArchiveThatCannotBeOpenedIsSaidSo) {
  Fixture fx;
  const QString notAFolder = writeTestFile(fx.dir.filePath("plain"), "x");
  fx.writeIni("[Archive]\r\nUrl=sqlite:" + notAFolder.toUtf8() + "/archive.sqlite\r\n");
  auto w = fx.make();
  w->action(Command::ArchiveOpen)->trigger();
  ASSERT_EQ(fx.prompt.boxes().size(), 1u);
  EXPECT_EQ(fx.prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  EXPECT_THAT(fx.prompt.boxes()[0].text.toStdString(), HasSubstr("Архив sqlite:"));
  EXPECT_EQ(w->archiveWindow()->tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(w->archiveWindow()->showButton()->isEnabled());
  w->archiveWindow()->close();
}

TEST(CoverageBar, CoveredStretchesLeaveTheGapsOpen) {
  StringSpan span;
  span.first = 100;
  span.last = 1100;
  span.count = 10;
  // Over 0..1000 units in 100 pixels one pixel is 10 units. So the covered stretch 100..300 maps
  // to pixels 0..20, the gap ends at 700, which is pixel 60, and the rest runs to 1100, which is
  // pixel 100.
  span.gaps = {{300, 700}};
  // The whole range is 0..1000 over 100 pixels.
  EXPECT_EQ(CoverageBarDelegate::covered(span, 100, 1100, 100), (std::vector<std::pair<int, int>>{{0, 20}, {60, 100}}));
  // A record of one moment still shows a pixel.
  span = {};
  // A span of one moment at 600 falls on pixel 50 and is widened to the single pixel 50..51.
  span.first = span.last = 600;
  span.count = 1;
  EXPECT_EQ(CoverageBarDelegate::covered(span, 100, 1100, 100), (std::vector<std::pair<int, int>>{{50, 51}}));
  // With a count of zero there is nothing to draw, even though first and last are still set.
  span.count = 0;
  EXPECT_TRUE(CoverageBarDelegate::covered(span, 100, 1100, 100).empty());
}

}  // namespace
