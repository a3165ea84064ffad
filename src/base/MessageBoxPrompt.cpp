/*
 * Shows a UserPrompt box as a modal QMessageBox over parent_, mapping each kind to an icon and
 * giving the two question kinds Yes and No buttons with Yes as the default.
 */
#include "base/MessageBoxPrompt.h"

#include <QMessageBox>

bool MessageBoxPrompt::show(Kind kind, const QString& caption, const QString& text) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case Kind::Error:
      icon = QMessageBox::Critical;
      break;
    case Kind::Warning:
    case Kind::WarningQuestion:
      icon = QMessageBox::Warning;
      break;
    case Kind::Information:
      icon = QMessageBox::Information;
      break;
    case Kind::Question:
      icon = QMessageBox::Question;
      break;
    case Kind::Plain:
      break;
  }
  const bool ask = kind == Kind::Question || kind == Kind::WarningQuestion;
  QMessageBox box(icon, caption, text, ask ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent_);
  if (ask) box.setDefaultButton(QMessageBox::Yes);
  const int result = box.exec();
  // A box that is not a question always answers true; a question answers true only when the box
  // closed with Yes.
  return !ask || result == QMessageBox::Yes;
}
