/*
 * The unsaved-data questions and the clears of the radio and USB sets in MeasurementBook. Each
 * question is asked only when the book reports unsaved data of that set, so a book with nothing
 * unsaved passes without a prompt. A No returns false before anything is cleared.
 */
#include "commands/UnsavedDataCommands.h"

#include <QDateTime>

#include "base/DateTimeValue.h"
#include "base/UserPrompt.h"
#include "data/MeasurementBook.h"

bool confirmRadioDataLoss(const MeasurementBook& book, UserPrompt& prompt) {
  return !book.hasUnsavedRadioData() ||
         prompt.question(QStringLiteral(
             "Ранее принятые данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?"));
}

bool confirmUsbDataLoss(const MeasurementBook& book, UserPrompt& prompt) {
  return !book.hasUnsavedUsbData() ||
         prompt.question(QStringLiteral(
             "Ранее принятые по USB данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?"));
}

bool FreeAllDynamicVariable(MeasurementBook& book, bool askUser, bool destroy, UserPrompt& prompt,
                            MeasurementBookView& view) {
  // Trace line in the radio log; destroy is written as -1 when true and 0 when false.
  view.addRadioLogLine(DateTimeValue::traceStamp(QDateTime::currentDateTime()) +
                       QStringLiteral(": in FreeAllDynamicVariable; destroy=") +
                       (destroy ? QStringLiteral("-1") : QStringLiteral("0")));
  if (askUser && !confirmRadioDataLoss(book, prompt)) return false;
  book.clearRadioData(destroy, view);
  return true;
}

bool ClearUsbData(MeasurementBook& book, bool askUser, bool all, UserPrompt& prompt, MeasurementBookView& view) {
  if (askUser && !confirmUsbDataLoss(book, prompt)) return false;
  book.clearUsbData(all, view);
  return true;
}
