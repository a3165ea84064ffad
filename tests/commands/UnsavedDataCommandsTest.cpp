/*
 * Tests the unsaved-data commands over a MeasurementBook. FreeAllDynamicVariable clears radio
 * data. confirmUsbDataLoss only asks about USB data. ClearUsbData asks and then clears.
 * RecordingView counts list frees and indicator clears and keeps log lines, and RecordingPrompt
 * scripts the yes/no answers. The checks show when a question is put, what a refusal leaves
 * untouched, and which identity survives a clear.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "commands/UnsavedDataCommands.h"
#include "data/MeasurementBook.h"

namespace {
struct RecordingView : MeasurementBookView {
  QStringList lines;
  int freed = 0;
  int cleared = 0;
  int usbCleared = 0;
  void addRadioLogLine(const QString& line) override { lines << line; }
  void freeDevList() override { ++freed; }
  void clearRfLoggerIndicators() override { ++cleared; }
  void clearUsbLoggerIndicators() override { ++usbCleared; }
};

// Builds two radio loggers; only logger 1, string 0 gets a sensor serial, a type, two distances
// and one measurement whose second reading is NoTempValue. A received count of 1 with
// RadioDataSaved false is what makes the question appear.
MeasurementBook bookWithRadioData() {
  MeasurementBook book;
  book.RadioSet.reset(2);
  book.RadioSet.TkSn[1][0] = 77;
  book.RadioSet.TkType[1][0] = 4;
  book.RadioSet.Distance[1][0] = {100, 250};
  book.RadioSet.Temp[1][0] = {{}, {}};
  const int16_t values[] = {-150, NoTempValue};
  book.RadioSet.appendMeasurement(1, 0, 46000.5, 360, values);
  book.RadioReceivedCount = 1;
  book.RadioDataSaved = false;
  return book;
}
}  // namespace

TEST(UnsavedDataCommands, NoKeepsEverythingYesClearsButKeepsStringIdentity) {
  RecordingPrompt prompt;
  RecordingView view;
  MeasurementBook book = bookWithRadioData();
  prompt.answerNext(false);
  // destroy=false with a "no" answer returns false and leaves both the count and the data as they
  // were.
  EXPECT_FALSE(FreeAllDynamicVariable(book, true, false, prompt, view));
  EXPECT_EQ(book.RadioReceivedCount, 1);
  EXPECT_TRUE(book.RadioSet.hasData(1));
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].text,
            "Ранее принятые данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?");

  EXPECT_TRUE(FreeAllDynamicVariable(book, true, false, prompt, view));
  EXPECT_EQ(book.RadioReceivedCount, 0);
  EXPECT_FALSE(book.RadioDataSaved);  // a clear does not count as a save
  EXPECT_FALSE(book.RadioSet.hasData(1));
  // Clearing without destroying removes measurements but keeps the string's serial and type, and
  // the set stays consistent.
  EXPECT_EQ(book.RadioSet.TkSn[1][0], 77);
  EXPECT_EQ(book.RadioSet.TkType[1][0], 4);
  EXPECT_TRUE(book.RadioSet.isConsistent());
  EXPECT_EQ(view.cleared, 1);
  ASSERT_EQ(view.lines.size(), 2);
  EXPECT_TRUE(view.lines[0].endsWith(": in FreeAllDynamicVariable; destroy=0"));

  // Nothing received: never asks, even though the data were never saved.
  prompt.clear();
  // The received count is now 0, so no question is put. destroy=true removes the loggers entirely
  // and frees the device list once; the log shows true as -1.
  EXPECT_TRUE(FreeAllDynamicVariable(book, true, true, prompt, view));
  EXPECT_TRUE(prompt.boxes().empty());
  EXPECT_EQ(book.RadioSet.loggerCount(), 0);
  EXPECT_EQ(view.freed, 1);
  EXPECT_TRUE(view.lines.last().endsWith("destroy=-1"));
}

TEST(UnsavedDataCommands, UsbClearAndDownloadShape) {
  RecordingPrompt prompt;
  RecordingView view;
  MeasurementBook book;
  ClearUsbData(book, false, false, prompt, view);
  // Sets up one USB logger with three distances; 46001.25 is the time passed for the single record
  // added next.
  book.PrepareUsbData("D124SN00042", 321, 1, {50, 150, 250});
  const int16_t values[] = {10, 20, NoTempValue};
  book.addUsbRecord(46001.25, 355, values);
  EXPECT_TRUE(book.hasUnsavedUsbData());
  EXPECT_EQ(book.UsbLoggerId, "D124SN00042");

  // Asking alone clears nothing, whatever the answer; with nothing unsaved it does not ask.
  prompt.answerNext(false);
  EXPECT_FALSE(confirmUsbDataLoss(book, prompt));
  prompt.answerNext(true);
  EXPECT_TRUE(confirmUsbDataLoss(book, prompt));
  EXPECT_EQ(prompt.boxes().size(), 2u);
  EXPECT_EQ(book.UsbReceivedCount, 1);
  EXPECT_EQ(book.UsbSet.measurementCount(0, 0), 1);
  book.UsbDataSaved = true;
  // Once the data count as saved, no new box is added, so the total stays 2.
  EXPECT_TRUE(confirmUsbDataLoss(book, prompt));
  EXPECT_EQ(prompt.boxes().size(), 2u);
  book.UsbDataSaved = false;
  EXPECT_TRUE(book.UsbSet.isConsistent());
  EXPECT_EQ(book.UsbSet.measurementCount(0, 0), 1);
  EXPECT_EQ(book.UsbSet.Temp[0][0][2][0], NoTempValue);

  prompt.answerNext(false);
  EXPECT_FALSE(ClearUsbData(book, true, true, prompt, view));
  EXPECT_EQ(prompt.boxes().back().text,
            "Ранее принятые по USB данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?");
  // Clearing without destroying keeps the one-logger shape but drops its records, the received
  // count and the logger identity.
  EXPECT_TRUE(ClearUsbData(book, true, false, prompt, view));
  EXPECT_EQ(book.UsbSet.loggerCount(), 1);
  EXPECT_FALSE(book.UsbSet.hasData(0));
  EXPECT_EQ(book.UsbReceivedCount, 0);
  EXPECT_TRUE(book.UsbLoggerId.isEmpty()) << "the identity goes with the records";
  // Counts indicator clears across every ClearUsbData call in this test, including the first one
  // on the empty book.
  EXPECT_EQ(view.usbCleared, 2);
}
