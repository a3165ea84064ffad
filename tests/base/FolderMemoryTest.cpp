/*
 * Tests how FolderMemory picks the folder a file dialog starts in for each file kind, and how
 * RememberingFileChooser records the folder of every answered dialog into it. A table of cases
 * sets a remembered folder and a configured one and checks which wins. A ScriptedFileChooser with
 * queued answers then shows the folder each request carried.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScriptedFileChooser.h"
#include "base/FolderMemory.h"
#include "base/RememberingFileChooser.h"

namespace {

class FolderMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only these folders exist; "gone" and "missing" are left uncreated so those cases meet absent
    // folders.
    for (const char* f : {"docs", "last", "set", "program"}) ASSERT_TRUE(QDir(dir.path()).mkpath(f));
  }
  // A null name gives an empty QString, used for nothing remembered and for no setting.
  QString at(const char* folder) const { return folder ? dir.filePath(QString::fromLatin1(folder)) : QString(); }

  QTemporaryDir dir;
};

TEST_F(FolderMemoryTest, StartFolderRule) {
  const struct {
    const char* name;
    FileKind kind;
    const char* last;        // folder remembered for the kind
    const char* configured;  // the setting's folder for the kind
    const char* expected;
  } cases[] = {
      {"first dialog: documents", FileKind::Workbook, nullptr, nullptr, "docs"},
      {"a setting, nothing used yet", FileKind::Data, nullptr, "set", "set"},
      {"the folder used last wins over the setting", FileKind::Data, "last", "set", "last"},
      {"a used folder that is gone", FileKind::List, "gone", "set", "set"},
      {"a setting that is gone", FileKind::Settings, nullptr, "missing", "docs"},
      {"the program's own folder is no setting", FileKind::Data, nullptr, "program", "docs"},
      {"without a kind the request's folder stands", FileKind::None, "last", "program", "program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh memory per case, so nothing remembered carries over; the program's folder is listed
    // with a trailing slash and, as a setting, is passed over for documents unless the kind is
    // None.
    FolderMemory memory(at("docs"), {at("program") + "/"});
    if (c.last) memory.setLastFolder(c.kind, at(c.last));
    EXPECT_EQ(memory.startFolder(c.kind, at(c.configured)), at(c.expected));
  }
}

TEST_F(FolderMemoryTest, WithoutADocumentsFolderDialogsStartInTheFolderAboveIt) {
  // The documents path given does not exist, so the start folder falls back to the folder above
  // it.
  FolderMemory memory(at("docs") + "/Documents");
  EXPECT_EQ(memory.startFolder(FileKind::Data, QString()), at("docs"));
}

TEST_F(FolderMemoryTest, ChooserKeepsTheFolderOfEachKindApart) {
  ScriptedFileChooser dialogs;
  FolderMemory memory(at("docs"));
  RememberingFileChooser files(dialogs, memory);
  FileChooser::Request data;
  data.kind = FileKind::Data;
  data.folder = at("set");
  FileChooser::Request picture;
  picture.kind = FileKind::Picture;

  dialogs.answer(at("last") + "/a.tmd");
  // Nothing is remembered yet, so the request carries the setting; the folder of the answer
  // becomes the Data folder.
  EXPECT_EQ(files.saveFileName(data), at("last") + "/a.tmd");
  EXPECT_EQ(dialogs.lastRequest().folder, at("set"));
  files.openFileName(data);  // cancelled: the folder stays
  // The remembered folder now replaces the setting in the request.
  EXPECT_EQ(dialogs.lastRequest().folder, at("last"));
  files.openFileName(data);
  EXPECT_EQ(dialogs.lastRequest().folder, at("last"));
  // Two names separated by a newline make a multi-file answer; Picture has neither a setting nor a
  // remembered folder, so its dialog starts in documents and afterwards only Picture remembers the
  // program folder.
  dialogs.answer(at("program") + "/chart.png\n" + at("program") + "/other.png");
  EXPECT_EQ(files.openFileNames(picture).size(), 2);
  EXPECT_EQ(dialogs.lastRequest().folder, at("docs"));
  EXPECT_EQ(memory.lastFolder(FileKind::Picture), at("program"));
  EXPECT_EQ(memory.lastFolder(FileKind::Data), at("last"));

  // A setting the user has just changed applies again once its kind forgets.
  memory.forget(FileKind::Data);
  files.saveFileName(data);
  EXPECT_EQ(dialogs.lastRequest().folder, at("set"));
}

}  // namespace
