/*
 * Opens a .tmd file onto the main window's pages. DataFileOpen checks the name, reads the file,
 * refuses a file with no logger line, and asks the unsaved-data question. It then gives the radio
 * and USB parts to the host before asking about damage, so data the user then declines are removed
 * again through dropFileRecords. Each exit returns an Outcome that tells how far the load got.
 */
#include "commands/DataFileOpenCommand.h"

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "commands/DataFileHost.h"
#include "data/DataFileReader.h"
#include "data/DataFileTexts.h"

DataFileOpenCommand::DataFileOpenCommand(UserPrompt& prompt, DataFileHost& host, const Clock& clock)
    : prompt_(prompt), host_(host), clock_(clock) {}

void DataFileOpenCommand::ActionDataFileOpen(FileChooser& chooser, const QString& dataFilesDir) {
  FileChooser::Request request;
  request.kind = FileKind::Data;
  request.folder = dataFilesDir;
  request.filter = QStringLiteral("Файл данных (*.tmd *.TMD)");
  request.defaultSuffix = QStringLiteral("tmd");
  const QString name = chooser.openFileName(request);
  // A cancelled dialog returns an empty name, and then nothing happens.
  if (!name.isEmpty()) DataFileOpen(name);
}

DataFileOpenCommand::Outcome DataFileOpenCommand::DataFileOpen(const QString& fileName) {
  if (!DataFileTexts::IsDataFileName(fileName)) {
    prompt_.error(DataFileTexts::UnsupportedText(fileName));
    return Outcome::Refused;
  }
  DataFileContent content;
  DataFileSource::Refusal refusal;
  // Integer division zeroes the last two digits of the current year, so 2147 gives 2100, and that
  // value is passed to the reader.
  if (!DataFileReader(clock_.now().date().year() / 100 * 100).readFile(fileName, content, refusal)) {
    using Kind = DataFileSource::Refusal::Kind;
    // Too-large and not-a-file refusals include their reason in the message; any other refusal
    // shows the access-denied text alone.
    if (refusal.kind == Kind::TooLarge)
      prompt_.error(DataFileTexts::TooLargeText(fileName, refusal.reason));
    else if (refusal.kind == Kind::NotAFile)
      prompt_.error(DataFileTexts::AccessDeniedText(fileName, clock_) + QStringLiteral(" (") + refusal.reason +
                    QLatin1Char(')'));
    else
      prompt_.error(DataFileTexts::AccessDeniedText(fileName, clock_));
    return Outcome::NotOpened;
  }
  // Any other file named like a data file would otherwise read as an empty one and clear the
  // page (and drop the link) it was opened over.
  if (content.loggerLines == 0) {
    prompt_.error(DataFileTexts::NotDataFileText(fileName));
    return Outcome::NotData;
  }

  // The file replaces the data of its page: downloaded data not yet saved go only on Yes.
  if (!host_.confirmDataLoss(content.radioTaken, content.usbFile)) return Outcome::Declined;

  const bool dataSeen = content.radioTaken || content.usbFile;
  if (dataSeen) host_.setBusyCursor(true);
  // The mode switches happen in file order: a radio part can only come before a USB one.
  const int radioLoggerCount = static_cast<int>(content.radioLoggers.size());
  // radioLoggerCount was read before this move, because the move may leave radioLoggers empty.
  if (content.radioTaken) host_.takeRadioFile(std::move(content.radioLoggers), std::move(content.radioSet));
  if (content.usbFile) host_.takeUsbFile(std::move(content.usbSet), content.usbHeader);

  bool keep = true;
  // An unread end asks only the critical question; damage and signature are checked only when the
  // file was read to its end.
  if (!content.endReached) {
    keep = prompt_.question(DataFileTexts::CriticalErrorText(fileName));
  } else {
    if (content.damagedCount > 0) keep = prompt_.question(DataFileTexts::DamagedText(fileName, content.damagedCount));
    // A broken signature only warns and never discards the data.
    if (!content.signatureOk) prompt_.warning(DataFileTexts::NoSignatureText(fileName));
  }
  if (dataSeen) host_.setBusyCursor(false);

  if (!keep) {
    // content.usbFile is passed as the flag, so a file with both parts passes true.
    if (content.usbFile || content.radioTaken) host_.dropFileRecords(content.usbFile);
    host_.UpdateControls();
    return Outcome::Discarded;
  }
  if (content.radioTaken) host_.dataFileNamed(false, fileName);
  if (content.usbFile) host_.dataFileNamed(true, fileName);
  // A USB part decides the page shown. The radio page is shown only for a radio-only file with
  // loggers; otherwise the current page and controls stay as they are.
  if (content.usbFile) {
    host_.showUsbPage();
    host_.UpdateControls();
  } else if (radioLoggerCount > 0) {
    host_.ShowRadioData();
    host_.showRadioPage();
    host_.UpdateControls();
  }
  return Outcome::Kept;
}
