#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/PrgSettingsDialog.h"

TEST(PrgSettingsDialog, OnlyApplyStoresTheTypedFolders) {
  PrgSettingsDialog dialog;
  QString data = "/data", list = "/lists/";
  auto typeAndPress = [&](const char* button) {
    QTimer::singleShot(0, &dialog, [&dialog, button] {
      dialog.dataDirEdit()->setText("/typed/data");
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
