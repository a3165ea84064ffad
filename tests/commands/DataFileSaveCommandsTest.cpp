/*
 * Unit tests of DataFileSaveCommands, which asks a FileChooser for a path, writes radio or USB
 * measurement sets with DataFileWriter and reports through the prompt and the DataFileHost. The
 * fixture fills set and loggers from the sample data and fixes the clock at the sample write time,
 * so a radio save can match the stored example file byte for byte. The saved flag turns true only
 * when a file is written. Refusals, a No to replacing, a missing logger identity and a failed
 * write all leave it false. The last test routes the chooser through RememberingFileChooser and
 * FolderMemory to check that data and CSV files each keep their own last folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "ManualClock.h"
#include "RecordingDataFileHost.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/FolderMemory.h"
#include "base/RememberingFileChooser.h"
#include "commands/CsvExportCommand.h"
#include "commands/DataFileSaveCommands.h"
#include "commands/ExportView.h"
#include "data/DataFileWriter.h"

using ::testing::ElementsAre;

namespace {

class DataFileSaveCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { samples::example(set, loggers); }
  // Returns an empty array when the file cannot be opened, so a missing file never matches real
  // content.
  QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  MeasurementSet set;
  RfLoggerArray loggers;
  ScriptedFileChooser chooser;
  RecordingPrompt prompt;
  RecordingDataFileHost host;
  ManualClock clock{samples::exampleWritten()};
  DataFileSaveCommands commands{chooser, prompt, host, clock};
};

TEST_F(DataFileSaveCommandsTest, RadioSaveWritesWithTheExtensionRule) {
  bool saved = false;
  // A .txt name is saved as data.tmd, and a name without an extension gets .tmd added.
  chooser.answer(dir.filePath("data.txt"));
  EXPECT_TRUE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(prompt.boxes().empty());
  EXPECT_EQ(chooser.lastRequest().folder, dir.path());
  EXPECT_EQ(chooser.lastRequest().kind, FileKind::Data);
  EXPECT_EQ(chooser.lastRequest().defaultSuffix, "tmd");
  // With the clock at the sample time, the written bytes must equal the stored example.
  EXPECT_EQ(read(fixturePath("datafile/example.tmd")), read(dir.filePath("data.tmd")));
  // The radio page is refreshed before busy and again after idle.
  EXPECT_THAT(host.calls, ElementsAre("radioPage", "updateControls", "busy", "idle", "radioPage", "updateControls"));

  chooser.answer(dir.filePath("noext"));
  EXPECT_TRUE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));
  EXPECT_TRUE(QFile::exists(dir.filePath("noext.tmd")));
  // The name says what is saved: the logger and the day of its newest measurement.
  EXPECT_EQ(chooser.lastRequest().fileName, "D122SN00017_2024-03-05.tmd");
}

TEST_F(DataFileSaveCommandsTest, ReplaceQuestion) {
  const QString name = dir.filePath("data.tmd");
  {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  bool saved = false;
  chooser.answer(name);
  prompt.answerNext(false);
  // A No to the replace question returns false, keeps the old bytes and leaves saved false.
  EXPECT_FALSE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));
  EXPECT_THAT(prompt.texts(),
              ElementsAre(QStringLiteral("Файл ") + name + QStringLiteral(" уже существует.\r\nЗаменить?")));
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Question);
  EXPECT_EQ(read(name), QByteArray("old"));
  EXPECT_FALSE(saved);

  chooser.answer(name);
  prompt.answerNext(true);
  EXPECT_TRUE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(read(name).startsWith("//[tmd]"));
}

TEST_F(DataFileSaveCommandsTest, RefusalsAndCancel) {
  bool saved = false;
  host.radioRunning = true;
  // A running radio command refuses the save, and a count of 0 refuses both a radio and a USB
  // save, each with an Error box.
  EXPECT_FALSE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));
  host.radioRunning = false;
  EXPECT_FALSE(commands.ActionRfSaveDataToFile(set, loggers, 0, saved, dir.path()));
  EXPECT_FALSE(commands.ActionUsbSaveDataToFile(set, "D121SN00001", 0, saved, dir.path()));
  EXPECT_THAT(prompt.texts(), ElementsAre(QStringLiteral("Дождитесь завершения предыдущей команды!"),
                                          QStringLiteral("Нет данных для сохранения !"),
                                          QStringLiteral("Нет данных для сохранения !")));
  for (const auto& box : prompt.boxes()) EXPECT_EQ(box.kind, UserPrompt::Kind::Error);
  prompt.clear();
  // With no answer queued the dialog counts as cancelled: no box, no file, and saved stays false.
  EXPECT_FALSE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));  // dialog cancelled
  EXPECT_TRUE(prompt.boxes().empty());
  EXPECT_FALSE(saved);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DataFileSaveCommandsTest, UsbSaveOffersTheDataFolderAndTheUsbLoggersName) {
  bool saved = false;
  // A radio save before it must not lend the USB data its name.
  chooser.answer(dir.filePath("radio.tmd"));
  EXPECT_TRUE(commands.ActionRfSaveDataToFile(set, loggers, 2, saved, dir.path()));
  chooser.answer(dir.filePath("usb"));
  // The USB save names its file after its own logger and starts in the folder passed in.
  EXPECT_TRUE(commands.ActionUsbSaveDataToFile(set, "D121SN00001", 5, saved, "/data/folder"));
  EXPECT_EQ(chooser.lastRequest().folder, "/data/folder");
  EXPECT_EQ(chooser.lastRequest().kind, FileKind::Data);
  EXPECT_EQ(chooser.lastRequest().fileName, "D121SN00001_2024-03-05.tmd");
  EXPECT_TRUE(saved);
  EXPECT_TRUE(read(dir.filePath("usb.tmd")).startsWith("//[tmd] Created by Tundrabase (USB) 05.03.24 21:30:15\r\n"));
  EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList{"usbPage", "updateControls"}));

  // Without the logger's identity nothing is asked or written, and the data stay unsaved.
  saved = false;
  prompt.clear();
  const QStringList callsBefore = host.calls;
  // An empty logger identity is refused with kNoLoggerIdText, and the host gets no call.
  EXPECT_FALSE(commands.ActionUsbSaveDataToFile(set, QString(), 5, saved, dir.path()));
  EXPECT_FALSE(saved);
  EXPECT_THAT(prompt.texts(), ElementsAre(kNoLoggerIdText));
  EXPECT_EQ(host.calls, callsBefore);
  prompt.clear();

  // A failed write keeps the data unsaved.
  saved = false;
  // A path under a folder that does not exist makes the write fail, with one box.
  chooser.answer(dir.filePath("no/such/folder/usb.tmd"));
  EXPECT_FALSE(commands.ActionUsbSaveDataToFile(set, "D121SN00001", 5, saved, dir.path()));
  EXPECT_FALSE(saved);
  EXPECT_EQ(prompt.boxes().size(), 1u);
}

// Ignores both calls. CsvExportCommand needs an ExportView, but this test checks only folders.
class NoExportView : public ExportView {
 public:
  void addRadioLogLine(const QString&) override {}
  void setBusyCursor(bool) override {}
};

// Through the program's chooser: a save starts where the last file of its kind was chosen,
// first in the documents folder; a file of another kind keeps its own folder.
TEST_F(DataFileSaveCommandsTest, EachKindOfFileStartsWhereItsLastFileWasChosen) {
  const QString docs = dir.filePath("docs");
  const QString field = dir.filePath("field");
  const QString tables = dir.filePath("tables");
  for (const QString& f : {docs, field, tables}) ASSERT_TRUE(QDir().mkpath(f));
  // Every kind starts at docs. Since the wrapper forwards to the scripted chooser, lastRequest
  // shows the folder that was passed on.
  FolderMemory memory(docs);
  RememberingFileChooser files(chooser, memory);
  DataFileSaveCommands saves{files, prompt, host, clock};
  NoExportView view;
  CsvExportCommand csv{files, prompt, view, clock};
  bool saved = false;

  chooser.answer(field + "/first.tmd");
  // An empty data folder leaves the choice to the remembered folder, which is docs at first.
  ASSERT_TRUE(saves.ActionRfSaveDataToFile(set, loggers, 2, saved, QString()));
  EXPECT_EQ(chooser.lastRequest().folder, docs);

  chooser.answer(tables + "/first.csv");
  ASSERT_TRUE(csv.ExportToCsv(set, {0, "D122SN00017"}));
  EXPECT_EQ(chooser.lastRequest().folder, docs);  // not where the data file went

  chooser.answer(field + "/second.tmd");
  // The second data save starts in field, where the first data file went.
  ASSERT_TRUE(saves.ActionUsbSaveDataToFile(set, "D121SN00001", 5, saved, QString()));
  EXPECT_EQ(chooser.lastRequest().folder, field);

  // With no answer queued the export is cancelled. It still starts in tables from the first
  // export, and the cancel remembers nothing new.
  EXPECT_FALSE(csv.ExportToCsv(set, {0, "D122SN00017"}));  // cancelled: nothing remembered
  EXPECT_EQ(chooser.lastRequest().folder, tables);
  EXPECT_EQ(memory.lastFolder(FileKind::Csv), tables);
  EXPECT_TRUE(prompt.boxes().empty()) << prompt.texts().join('|').toStdString();
}

}  // namespace
