/*
 * Checks that installing the Russian Qt translation on the running application turns the buttons
 * of QMessageBox, QDialogButtonBox and Qt's own QColorDialog into Russian.
 */
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "base/QtTranslation.h"

namespace {
// Drops the keyboard accelerator marks, so button texts compare without them.
QString plain(QString text) { return text.remove(QLatin1Char('&')); }
}  // namespace

// Qt's standard dialogs speak the program's language once the translation is installed.
TEST(QtTranslation, StandardButtonsAndDialogsReadRussian) {
  // Without the translation file the test is skipped, not failed.
  if (QtTranslation::russianFile().isEmpty()) GTEST_SKIP() << "qtbase_ru.qm is not installed (qt6-translations-l10n)";
  ASSERT_TRUE(QtTranslation::install(*QCoreApplication::instance()));

  QMessageBox box(QMessageBox::Question, QStringLiteral("Tundrabase"), QStringLiteral("Продолжить?"),
                  QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
  EXPECT_EQ(plain(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));

  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(plain(buttons.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Отмена"));

  // Qt's own colour dialog, used for line colours, is translated as a whole.
  QColorDialog colours;
  // The non-native option makes Qt build the dialog from its own widgets, so findChildren can
  // reach its buttons.
  colours.setOption(QColorDialog::DontUseNativeDialog);
  bool russianButton = false;
  // One button with the Russian cancel text is enough to pass.
  for (const QPushButton* b : colours.findChildren<QPushButton*>())
    russianButton = russianButton || plain(b->text()) == QStringLiteral("Отмена");
  EXPECT_TRUE(russianButton);
}
