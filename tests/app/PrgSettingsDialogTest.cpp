/*
 * Tests the program-settings dialog. edit() takes both folder strings by reference and returns
 * true. It changes the strings only when the apply button closes the dialog. A shown dialog also
 * keeps its folder fields and browse buttons at their hinted heights.
 */
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/PrgSettingsDialog.h"

TEST(PrgSettingsDialog, OnlyApplyStoresTheTypedFolders) {
  PrgSettingsDialog dialog;
  QString data = "/data", list = "/lists/";
  auto typeAndPress = [&](const char* button) {
    // The zero-delay timer fires only after edit() starts its own event loop, so typing and
    // clicking happen while the dialog is open. It must be queued before each edit() call.
    QTimer::singleShot(0, &dialog, [&dialog, button] {
      dialog.dataDirEdit()->setText("/typed/data");
      // The stored value is not checked to exist. The last check shows this nonexistent path is
      // kept on apply.
      dialog.devListDirEdit()->setText("/does/not/exist");
      for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(button)) b->click();
    });
  };
  typeAndPress("Отмена");
  EXPECT_FALSE(dialog.edit(data, list));
  EXPECT_EQ(data, "/data");
  EXPECT_EQ(list, "/lists/");
  typeAndPress("Применить");
  EXPECT_TRUE(dialog.edit(data, list));
  EXPECT_EQ(data, "/typed/data");
  EXPECT_EQ(list, "/does/not/exist");
}

// The folder fields and their browse buttons keep the height their font needs, and the
// dialog opens no smaller than its given size.
TEST(PrgSettingsDialog, FolderFieldsAreNeverSquashed) {
  PrgSettingsDialog dialog;
  dialog.show();
  // Processing events lets the layout give widgets their shown sizes before they are measured.
  QCoreApplication::processEvents();
  EXPECT_GE(dialog.width(), 369);
  EXPECT_GE(dialog.height(), 152);
  for (QLineEdit* edit : {dialog.dataDirEdit(), dialog.devListDirEdit()}) {
    EXPECT_GE(edit->height(), edit->sizeHint().height()) << edit->objectName().toStdString();
    EXPECT_GT(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("/home/user/Tundrabase")));
  }
  for (QToolButton* browse : dialog.findChildren<QToolButton*>())
    EXPECT_GE(browse->height(), browse->minimumSizeHint().height());
}
