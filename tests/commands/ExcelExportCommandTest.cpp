#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "XlsRecords.h"
#include "base/FileChooser.h"
#include "commands/ExcelExportCommand.h"
#include "commands/ExportView.h"
#include "graph/XlsWriter.h"

using ::testing::ElementsAre;

namespace {

class FakeExportView : public ExportView {
 public:
  QStringList memo;
  int busy = 0;
  void addRadioLogLine(const QString& line) override { memo << line; }
  void setBusyCursor(bool on) override { busy += on ? 1 : -1; }
};

class ExportCommandTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedFileChooser chooser;
  RecordingPrompt prompt;
  FakeExportView view;
  ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 5, 3))};
  ExcelExportCommand exporter{chooser, prompt, view, clock};
  MeasurementSet set = samples::twoSensorsThreeMeasurements();
};

TEST_F(ExportCommandTest, WritesWithXlsExtensionAndLogs) {
  chooser.answer(dir.filePath("book.txt"));
  EXPECT_TRUE(exporter.ExportToXls(DataPage::Radio, set, 0, "D122SN00017"));
  const QString name = dir.filePath("book.xls");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), sheetOf(DataPage::Radio, set, 0, "D122SN00017"));
  ASSERT_EQ(view.memo.size(), 1);
  EXPECT_TRUE(view.memo[0].startsWith("09:05:03"));
  EXPECT_TRUE(view.memo[0].endsWith(QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен")));
  EXPECT_EQ(view.busy, 0);
  EXPECT_TRUE(prompt.boxes().empty());

  // The file now exists: the question decides. The dialog offers the logger and the date of
  // its newest measurement.
  chooser.answer(dir.filePath("book"));
  prompt.answerNext(false);
  EXPECT_FALSE(exporter.ExportToXls(DataPage::Radio, set, 0, "D122SN00017"));
  EXPECT_EQ(chooser.lastRequest().fileName, "D122SN00017_2024-03-06.xls");
  EXPECT_THAT(prompt.texts(),
              ElementsAre(QStringLiteral("Файл ") + name + QStringLiteral(" уже существует.\r\nЗаменить?")));
  EXPECT_EQ(view.memo.size(), 1);
}

// The workbook keeps its 255 columns, but a download that does not fit is never cut silently.
TEST_F(ExportCommandTest, AWorkbookThatLeavesMeasurementsOutSaysHowMany) {
  MeasurementSet usb;
  samples::addLogger(usb, {2}, 720, 1);
  const QString name = dir.filePath("long.xls");
  chooser.answer(name);
  EXPECT_TRUE(exporter.ExportToXls(DataPage::Usb, usb, 0, "D121SN00033"));
  const QString leftOut = QStringLiteral("в файл записаны 255 замеров из 720; все замеры сохраняет экспорт в CSV");
  ASSERT_EQ(view.memo.size(), 1);
  EXPECT_TRUE(view.memo[0].endsWith(QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен: ") + leftOut))
      << view.memo[0].toStdString();
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
  EXPECT_TRUE(prompt.texts()[0].contains(leftOut)) << prompt.texts()[0].toStdString();
  EXPECT_TRUE(prompt.texts()[0].contains(name));

  // Exactly as many as the columns: nothing is left out and nothing is said.
  MeasurementSet fits;
  samples::addLogger(fits, {2}, 255, 1);
  chooser.answer(dir.filePath("fits.xls"));
  view.memo.clear();
  prompt.clear();
  EXPECT_TRUE(exporter.ExportToXls(DataPage::Usb, fits, 0, "D121SN00033"));
  EXPECT_TRUE(prompt.boxes().empty());
  ASSERT_EQ(view.memo.size(), 1);
  EXPECT_TRUE(view.memo[0].endsWith(QStringLiteral(" сохранен")));
}

TEST_F(ExportCommandTest, RefusalsAndFailures) {
  EXPECT_FALSE(exporter.ExportToXls(DataPage::Usb, MeasurementSet(), 0, ""));
  EXPECT_THAT(prompt.texts(), ElementsAre(QStringLiteral("Нет данных для сохранения!")));
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
  prompt.clear();
  EXPECT_FALSE(exporter.ExportToXls(DataPage::Radio, set, 0, ""));  // dialog cancelled
  EXPECT_TRUE(prompt.boxes().empty());

  // The message's words name one cause; the system's reason follows them.
  const QString name = dir.filePath("missing/book.xls");
  chooser.answer(name);
  EXPECT_FALSE(exporter.ExportToXls(DataPage::Radio, set, 0, "D122SN00017"));
  EXPECT_THAT(prompt.texts(),
              ElementsAre(QStringLiteral("Файл ") + name +
                          QStringLiteral(" занят другим приложением! (Файл или каталог не существует)")));
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  ASSERT_EQ(view.memo.size(), 1);
  EXPECT_TRUE(view.memo[0].endsWith(QStringLiteral(" > Файл ") + name +
                                    QStringLiteral(" занят другим приложением (Файл или каталог не существует)")));
  EXPECT_EQ(view.busy, 0);
}

TEST_F(ExportCommandTest, FailedSaveKeepsTheEarlierWorkbook) {
  // A file-size limit stands for a full disk. A large workbook fails while it is being
  // written; a small one sits in the file's write buffer and can only fail when that goes out.
  MeasurementSet large;
  samples::addLogger(large, {64}, 200, 1);
  for (const MeasurementSet* book : {&set, &large}) {
    const QByteArray sheet = sheetOf(DataPage::Radio, *book, 0, "D122SN00017");
    SCOPED_TRACE(testing::Message() << sheet.size() << " bytes");
    const QString name = writeTestFile(dir.filePath("book.xls"), "earlier workbook");
    chooser.answer(name);
    prompt.clear();
    view.memo.clear();
    bool saved = true;
    {
      const FileSizeLimit limit(static_cast<rlim_t>(sheet.size() / 2));
      saved = exporter.ExportToXls(DataPage::Radio, *book, 0, "D122SN00017");
    }
    EXPECT_FALSE(saved);
    EXPECT_THAT(prompt.texts(),
                ElementsAre(QStringLiteral("Файл ") + name + QStringLiteral(" уже существует.\r\nЗаменить?"),
                            QStringLiteral("Файл ") + name +
                                QStringLiteral(" занят другим приложением! (Файл слишком велик)")));
    ASSERT_EQ(view.memo.size(), 1);
    EXPECT_TRUE(view.memo[0].endsWith(QStringLiteral(" > Файл ") + name +
                                      QStringLiteral(" занят другим приложением (Файл слишком велик)")));
    EXPECT_EQ(readTestFile(name), "earlier workbook");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xls"});
  }
}

// The save dialog's file type picks the form: .xlsx first for a new user, then the last one
// chosen; a typed .xls or .xlsx extension says the form itself.
TEST_F(ExportCommandTest, TheChosenFileTypeDecidesTheFormAndIsRemembered) {
  const QString all = QStringLiteral("Все файлы (*)");
  const struct {
    const char* answer;
    QString filter;  ///< the file type the user leaves chosen; empty: the one offered
    const char* written;
    QString offered;
  } steps[] = {
      {"first", {}, "first.xlsx", ExcelExportCommand::XlsxFilter},
      {"old.txt", ExcelExportCommand::XlsFilter, "old.xls", ExcelExportCommand::XlsxFilter},
      {"again", {}, "again.xls", ExcelExportCommand::XlsFilter},
      {"typed.xlsx", {}, "typed.xlsx", ExcelExportCommand::XlsFilter},
      {"plain.dat", all, "plain.xlsx", ExcelExportCommand::XlsxFilter},
      {"Typed.XLS", ExcelExportCommand::XlsxFilter, "Typed.xls", ExcelExportCommand::XlsxFilter},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.answer);
    chooser.answer(dir.filePath(QString::fromUtf8(step.answer)), step.filter);
    EXPECT_TRUE(exporter.ExportToExcel(DataPage::Radio, set, 0, "D122SN00017", QStringLiteral("Скважина 3")));
    EXPECT_EQ(chooser.offeredFilter(), step.offered);
    EXPECT_THAT(chooser.lastRequest().filter.split(";;"),
                ElementsAre(ExcelExportCommand::XlsxFilter, ExcelExportCommand::XlsFilter, all));
    const QString name = dir.filePath(QString::fromUtf8(step.written));
    const QByteArray bytes = readTestFile(name);
    if (name.endsWith(".xlsx"))
      EXPECT_TRUE(bytes.startsWith("PK\x03\x04")) << name.toStdString();  // a zip package
    else
      EXPECT_EQ(bytes, sheetOf(DataPage::Radio, set, 0, "D122SN00017"));
    ASSERT_FALSE(view.memo.isEmpty());
    EXPECT_TRUE(view.memo.last().endsWith(QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен")));
  }
  EXPECT_TRUE(prompt.boxes().empty());
  EXPECT_EQ(view.busy, 0);
  EXPECT_EQ(exporter.preferredForm(), ExcelExportCommand::Form::Xls);
}

// The .xlsx form holds every measurement: nothing is left out, so nothing is warned of.
TEST_F(ExportCommandTest, AnXlsxWorkbookHoldsALongDownloadWhole) {
  MeasurementSet usb;
  samples::addLogger(usb, {2}, 720, 1);
  const QString name = dir.filePath("long.xlsx");
  chooser.answer(name);
  EXPECT_TRUE(exporter.ExportToExcel(DataPage::Usb, usb, 0, "D121SN00033"));
  EXPECT_TRUE(prompt.boxes().empty());
  ASSERT_EQ(view.memo.size(), 1);
  EXPECT_TRUE(view.memo[0].endsWith(QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен")));

  // A failed save keeps the earlier workbook and names the system's reason.
  writeTestFile(name, "earlier workbook");
  chooser.answer(name);
  prompt.clear();
  bool saved = true;
  {
    const FileSizeLimit limit(4096);
    saved = exporter.ExportToExcel(DataPage::Usb, usb, 0, "D121SN00033");
  }
  EXPECT_FALSE(saved);
  ASSERT_EQ(prompt.boxes().size(), 2u);  // replace?, then the error
  EXPECT_EQ(prompt.boxes()[1].kind, UserPrompt::Kind::Error);
  EXPECT_TRUE(
      prompt.texts()[1].startsWith(QStringLiteral("Файл ") + name + QStringLiteral(" занят другим приложением! (")));
  EXPECT_TRUE(readTestFile(name) == "earlier workbook");
  EXPECT_EQ(view.busy, 0);
}

// The workbook must open in a spreadsheet reader other than ours.

}  // namespace
