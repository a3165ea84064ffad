/*
 * Drives RfLoggerListEditor over a plain logger array, with a recording prompt in place of message
 * boxes, so each refusal or confirmation can be checked by kind and text. Adding builds an
 * identifier from a model choice and a serial, removing asks first, and the column widths are pure
 * arithmetic.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/MeasurementSet.h"
#include "radio/RfLoggerListEditor.h"
#include "radio/RfLoggerRows.h"

TEST(RfLoggerListEditor, AddBuildsIdentifierAndRefusesDuplicates) {
  RfLoggerArray list;
  RecordingPrompt prompt;
  RfLoggerListEditor editor(list, prompt);
  EXPECT_EQ(RfLoggerListEditor::ModelChoices(),
            (QStringList{QString::fromUtf8("ТКЛ-2-RM"), QString::fromUtf8("ТКЛ-1/100 РМ")}));

  // Choice 1 is the second entry of ModelChoices and gives code 122, and the serial is zero-padded
  // to five digits. A new entry starts selected with status 0.
  ASSERT_TRUE(editor.Add(1, 7));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].LoggerId, "D122SN00007");
  EXPECT_TRUE(list[0].Selected);
  EXPECT_EQ(list[0].Status, 0);
  ASSERT_TRUE(editor.Add(0, 99999));
  EXPECT_EQ(list[1].LoggerId, "D123SN99999");
  EXPECT_TRUE(prompt.boxes().empty());

  // A duplicate leaves the list as it was and shows exactly one error box naming the identifier.
  EXPECT_FALSE(editor.Add(1, 7));
  EXPECT_EQ(list.size(), 2u);
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  EXPECT_EQ(prompt.boxes()[0].caption, "Tundrabase");
  EXPECT_EQ(prompt.boxes()[0].text, QString::fromUtf8("Логгер D122SN00007 уже присутствует в списке!"));

  // Neither an unknown model nor a serial outside 1..99999 builds an identifier.
  EXPECT_FALSE(editor.Add(2, 5));
  EXPECT_FALSE(editor.Add(-1, 5));
  EXPECT_FALSE(editor.Add(0, 0));
  EXPECT_FALSE(editor.Add(0, 100000));
  EXPECT_EQ(list.size(), 2u);

  // Each row holds the 1-based position, the identifier and the model name.
  const auto rows = editor.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][1], "D123SN99999");
  EXPECT_EQ(rows[1][2], QString::fromUtf8("ТКЛ-2-RM"));
}

TEST(RfLoggerListEditor, RemoveAsksFirst) {
  RfLoggerArray list(3);
  list[0].LoggerId = "D123SN00001";
  list[1].LoggerId = "D123SN00002";
  list[2].LoggerId = "D123SN00003";
  RecordingPrompt prompt;
  RfLoggerListEditor editor(list, prompt);
  // The queued answer decides the question, and a no keeps all three entries.
  prompt.answerNext(false);
  EXPECT_FALSE(editor.Remove(1));
  EXPECT_EQ(list.size(), 3u);
  prompt.answerNext(true);
  EXPECT_TRUE(editor.Remove(1));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].LoggerId, "D123SN00003");
  ASSERT_EQ(prompt.boxes().size(), 2u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Question);
  EXPECT_EQ(prompt.boxes()[0].text, QString::fromUtf8("Удалить логгер D123SN00002 из списка?"));
  EXPECT_FALSE(editor.Remove(2));  // the blank row of an empty grid or a stale selection
  EXPECT_EQ(prompt.boxes().size(), 2u);
}

// In both cases the widths sum to the width less 6: 40 + 160 + 214 = 414 for 420, and at 99 the
// first two columns drop to 0 while the last takes 93.
TEST(RfLoggerListEditor, ColumnWidths) {
  EXPECT_EQ(RfLoggerListEditor::ColumnWidths(420, 1), (std::array<int, 3>{40, 160, 214}));
  EXPECT_EQ(RfLoggerListEditor::ColumnWidths(99, 1), (std::array<int, 3>{0, 0, 93}));
}
