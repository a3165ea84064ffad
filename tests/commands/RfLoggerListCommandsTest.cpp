/*
 * Tests RfLoggerListCommands, the commands that show, edit, open and save the radio logger list.
 * FakeHost stands in for the window: it records each call as a short string such as "Free(1,0)",
 * so the tests can compare the exact order of steps. Commands wires a logger list, the rows view
 * over it, the host and a RecordingPrompt into one command object. Each scenario then checks the
 * recorded calls, the prompt boxes, the list and the rows.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "base/FileChooser.h"
#include "commands/RfLoggerListCommands.h"
#include "commands/RfLoggerListHost.h"
#include "data/MeasurementSet.h"
#include "radio/RadioState.h"
#include "radio/RfLoggerRows.h"

namespace {
class FakeHost : public RfLoggerListHost {
 public:
  // A bool passed to arg prints as 0 or 1, so "Free(1,0)" means asked but not destroyed. When
  // asked and answerFree is false, it returns false and changes nothing.
  bool FreeAllDynamicVariable(bool askUser, bool destroy) override {
    calls << QStringLiteral("Free(%1,%2)").arg(askUser).arg(destroy);
    if (askUser && !answerFree) return false;
    if (rows && destroy) rows->FreeDevList();
    if (destroy) set.clear();
    return true;
  }
  int RadioState() const override { return state; }
  MeasurementSet& RadioSet() override { return set; }
  void showRadioPage() override { calls << "Radio"; }
  void UpdateControls() override { calls << "Update"; }
  void FillRfDataGrid(int loggerIndex) override { calls << QStringLiteral("Fill(%1)").arg(loggerIndex); }
  QString DeviceListDir() const override { return "/lists"; }
  void ShowListEditor() override {
    calls << "Editor";
    if (onEditor) onEditor();
  }

  QStringList calls;
  bool answerFree = true;
  int state = 1;
  MeasurementSet set;
  RfLoggerRows* rows = nullptr;
  std::function<void()> onEditor;
};

// Members are built in declaration order: rows wraps list, and commands is built last from the
// finished rows, host and prompt. The constructor then gives host a pointer to rows, so a
// destroying Free also empties the grid.
struct Commands {
  RfLoggerArray list;
  RfLoggerRows rows{list};
  FakeHost host;
  RecordingPrompt prompt;
  RfLoggerListCommands commands{rows, host, prompt};
  Commands() { host.rows = &rows; }
};
}  // namespace

TEST(RfLoggerListCommands, ShowLoggerListWarnsOnlyWhenAskedAndEmpty) {
  Commands c;
  c.commands.ShowLoggerList(true);
  EXPECT_EQ(c.prompt.texts(), QStringList{QString::fromUtf8("Список логгеров пуст!")});
  EXPECT_EQ(c.prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
  // An empty list still goes through a destroying Free without a question, then a fill with index
  // -1.
  EXPECT_EQ(c.host.calls, (QStringList{"Free(0,1)", "Fill(-1)"}));
  c.prompt.clear();
  c.commands.ShowLoggerList(false);
  EXPECT_TRUE(c.prompt.boxes().empty());

  c.list.resize(2);
  c.list[0].LoggerId = "D123SN00001";
  c.list[1].LoggerId = "D122SN00002";
  // A nonzero Status is set so the test can see ShowLoggerList reset it to 0.
  c.list[1].Status = 3;
  c.commands.ShowLoggerList(true);
  EXPECT_TRUE(c.prompt.boxes().empty());
  EXPECT_EQ(c.rows.rowCount(), 2);
  EXPECT_TRUE(c.rows.hasIndicators(1));
  EXPECT_EQ(c.list[1].Status, 0);
  EXPECT_EQ(c.host.set.loggerCount(), 2);
}

TEST(RfLoggerListCommands, ChangeLoggerListByRadioState) {
  {
    Commands c;
    c.list.resize(1);
    c.list[0].LoggerId = "D123SN00001";
    // The hook stands in for the user editing the list: it duplicates the first logger while the
    // editor is open.
    c.host.onEditor = [&] { c.list.push_back(c.list[0]); };
    c.commands.ChangeLoggerList();
    // The host asks first without destroying, then shows the page and opens the editor; after that
    // it rebuilds without asking and shows the page again. This gives 2 rows for the edited list.
    EXPECT_EQ(c.host.calls, (QStringList{"Free(1,0)", "Radio", "Update", "Editor", "Free(0,1)", "Radio", "Update"}));
    EXPECT_EQ(c.rows.rowCount(), 2);
  }
  {
    // Data from a file: the file's loggers go with the data before the editor opens.
    Commands c;
    // With file data shown, the file's loggers are dropped (Free(1,1)) and the list is refilled
    // while still empty. That is why the list ends empty and the empty-list warning appears.
    c.host.state = RadioFileData;
    c.list.resize(2);
    c.commands.ChangeLoggerList();
    EXPECT_EQ(c.host.calls.mid(0, 4), (QStringList{"Free(1,1)", "Free(0,1)", "Fill(-1)", "Radio"}));
    EXPECT_TRUE(c.list.empty());
    EXPECT_EQ(c.prompt.texts(), QStringList{QString::fromUtf8("Список логгеров пуст!")});
  }
  {
    Commands c;
    // Declining the first question stops the command before any page or editor call.
    c.host.answerFree = false;
    c.commands.ChangeLoggerList();
    EXPECT_EQ(c.host.calls, QStringList{"Free(1,0)"});
  }
}

TEST(RfLoggerListCommands, OpenAndSaveListFiles) {
  QTemporaryDir dir;
  Commands c;
  ScriptedFileChooser chooser;

  chooser.answer(fixturePath("lst/four-loggers.lst"));
  c.commands.OpenListFile(chooser);
  // The dialog starts in the host's DeviceListDir and offers only .lst files.
  EXPECT_EQ(chooser.lastRequest().folder, "/lists");
  EXPECT_EQ(chooser.lastRequest().defaultSuffix, "lst");
  EXPECT_EQ(chooser.lastRequest().filter, QString::fromUtf8("Файл списка логгеров (*.lst)"));
  ASSERT_EQ(c.list.size(), 4u);
  // Identifiers are kept in the case written in the file.
  EXPECT_EQ(c.list[2].LoggerId, "d121sn00001");
  EXPECT_EQ(c.rows.rowCount(), 4);
  EXPECT_TRUE(c.prompt.boxes().empty());

  // A file that cannot be opened leaves the list as it was and warns.
  const QString missing = dir.filePath("missing.lst");
  chooser.answer(missing);
  c.commands.OpenListFile(chooser);
  EXPECT_EQ(c.list.size(), 4u);
  ASSERT_EQ(c.prompt.boxes().size(), 1u);
  EXPECT_EQ(c.prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
  EXPECT_EQ(c.prompt.boxes()[0].text,
            QString::fromUtf8("\r\nНе удается открыть файл \"") + missing +
                QString::fromUtf8("\",      \r\nпоскольку он используется другим приложением."));

  // No to the unsaved-data question stops before the file is read.
  c.host.answerFree = false;
  chooser.answer(fixturePath("lst/mixed-lines.lst"));
  c.commands.OpenListFile(chooser);
  EXPECT_EQ(c.list.size(), 4u);
  c.host.answerFree = true;

  const QString saved = dir.filePath("saved.lst");
  chooser.answer(saved);
  c.commands.SaveListFile(chooser);
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Saving writes each LoggerId in list order, each followed by CRLF, with case kept as loaded.
  EXPECT_EQ(f.readAll(), QByteArray("D123SN00001\r\nD122SN00017\r\nd121sn00001\r\nD124SN99999\r\n"));

  c.prompt.clear();
  chooser.answer(dir.filePath("no/folder/x.lst"));
  c.commands.SaveListFile(chooser);
  ASSERT_EQ(c.prompt.boxes().size(), 1u);
  EXPECT_TRUE(c.prompt.boxes()[0].text.startsWith(QString::fromUtf8("\r\nНе удается сохранить файл \"")));

  // A cancelled dialog does nothing.
  c.prompt.clear();
  c.host.calls.clear();
  // No answer is queued, so the dialog is treated as cancelled. Since no Free call is recorded,
  // the dialog comes before the unsaved-data question; the page and controls are still refreshed.
  c.commands.OpenListFile(chooser);
  EXPECT_EQ(c.host.calls, (QStringList{"Radio", "Update"}));
  EXPECT_TRUE(c.prompt.boxes().empty());
}
