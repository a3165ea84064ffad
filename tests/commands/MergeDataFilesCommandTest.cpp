/*
 * Tests the merge command from the user's side: a ScriptedFileChooser hands out queued answers in
 * order (first the newline-joined list of inputs, then the output path), and a RecordingPrompt
 * keeps every box shown and plays back queued yes/no answers. Each call to ActionMergeDataFiles
 * uses up the answers meant for it, so every scenario queues its own answers first. The scenarios
 * cover too few files, an edited input accepted or declined, and a declined replacement of an
 * existing output.
 */
#include <gmock/gmock.h>

#include "DataFileMergeFixture.h"
#include "ManualClock.h"
#include "ScriptedFileChooser.h"
#include "commands/MergeDataFilesCommand.h"
#include "data/DataFileMerge.h"

namespace {

using MergeDataFilesCommandTest = DataFileMergeTest;

TEST_F(MergeDataFilesCommandTest, AsksChoosesAndReports) {
  const QDateTime written(QDate(2025, 9, 1), QTime(8, 0));
  const QString a = usbFile("a.tmd", oneString({{1, 10, 11}, {2, 20, 21}}), written);
  QByteArray bytes = DataFileWriter::usbBytes(oneString({{2, 20, 21}, {3, 30, 31}}), "D122SN00017", written);
  // Changing a value after the bytes are produced leaves b without a matching signature, which is
  // what brings up the warning question about b.tmd.
  bytes.replace("     31", "     39");
  const QString b = writeTestFile(dir.filePath("b.tmd"), bytes);
  ScriptedFileChooser chooser;
  RecordingPrompt prompt;
  ManualClock clock(QDateTime(QDate(2025, 9, 2), QTime(9, 0)));

  chooser.answer(a);  // one file is not a merge
  EXPECT_FALSE(ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  EXPECT_THAT(prompt.texts().last().toStdString(), ::testing::HasSubstr("не меньше двух"));

  // Two answers are queued: the input list first, then the output name asked for after it.
  chooser.answer(a + "\n" + b);
  chooser.answer(dir.filePath("station.txt"));  // the extension becomes .tmd
  prompt.clear();
  prompt.answerNext(true);  // take the unsigned file all the same
  ASSERT_TRUE(ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  ASSERT_EQ(prompt.boxes().size(), 2u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::WarningQuestion);
  EXPECT_THAT(prompt.boxes()[0].text.toStdString(), ::testing::HasSubstr("b.tmd"));
  EXPECT_EQ(prompt.boxes()[1].kind, UserPrompt::Kind::Information);
  // a holds times 1 and 2 and b holds 2 and 3 with the same values at 2, so the merge keeps 3
  // measurements and counts 1 repeat.
  EXPECT_THAT(prompt.boxes()[1].text.toStdString(), ::testing::HasSubstr("замеров 3, повторов 1"));
  const DataFileContent merged = read(dir.filePath("station.tmd"));
  EXPECT_TRUE(merged.signatureOk);
  // The output is signed again, so signatureOk holds even though one input was unsigned.
  EXPECT_EQ(merged.usbSet.MeasTime[0][0].size(), 3u);

  // Declining the unsigned file stops before anything is written; so does declining the
  // replacement of an existing file.
  chooser.answer(a + "\n" + b);
  prompt.clear();
  prompt.answerNext(false);
  EXPECT_FALSE(ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  EXPECT_EQ(prompt.boxes().back().kind, UserPrompt::Kind::Error);
  // The same file twice raises no signature question; the only question is whether to replace
  // station.tmd, and refusing it leaves the earlier 3 measurements in place.
  chooser.answer(a + "\n" + a);
  chooser.answer(dir.filePath("station.tmd"));
  prompt.clear();
  prompt.answerNext(false);
  EXPECT_FALSE(ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  EXPECT_THAT(prompt.texts().last().toStdString(), ::testing::HasSubstr("уже существует"));
  EXPECT_EQ(read(dir.filePath("station.tmd")).usbSet.MeasTime[0][0].size(), 3u);
}

}  // namespace
