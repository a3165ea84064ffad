/*
 * Saves the radio or the USB page's downloaded data to a .tmd file. Both actions refuse early when
 * there is nothing to save, then propose a name and go through writeChosenFile. writeChosenFile
 * runs chooseFile (dialog, .tmd extension, replace question) and then the writer under a busy
 * cursor. On success the page takes the written file's name, dataSaved is set, and the page is
 * shown with its controls refreshed.
 */
#include "commands/DataFileSaveCommands.h"

#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "commands/DataFileHost.h"
#include "commands/ReplaceFileQuestion.h"
#include "commands/SuggestedFileName.h"
#include "data/ChangeFileExt.h"
#include "data/DataFileWriter.h"

namespace {
const QString kNothingToSave = QStringLiteral("Нет данных для сохранения ") + QLatin1Char('!');
}  // namespace

DataFileSaveCommands::DataFileSaveCommands(FileChooser& chooser, UserPrompt& prompt, DataFileHost& host,
                                           const Clock& clock)
    : chooser_(chooser), prompt_(prompt), host_(host), clock_(clock) {}

QString DataFileSaveCommands::chooseFile(const QString& folder, const QString& proposedName) {
  FileChooser::Request request;
  request.kind = FileKind::Data;
  request.folder = folder;
  request.fileName = proposedName;
  request.filter = QStringLiteral("*.tmd (*.tmd);;Все файлы (*)");
  request.defaultSuffix = QStringLiteral("tmd");
  const QString chosen = chooser_.saveFileName(request);
  if (chosen.isEmpty()) return {};
  // The replace question is asked about the name after the extension change, so it concerns the
  // file that is actually written.
  QString name = ChangeFileExt(chosen, QStringLiteral(".tmd"));
  if (!mayReplaceFile(prompt_, name)) return {};
  return name;
}

bool DataFileSaveCommands::writeChosenFile(const QString& folder, const QString& proposedName,
                                           const std::function<bool(const QString& name)>& write) {
  const QString name = chooseFile(folder, proposedName);
  if (name.isEmpty()) return false;
  host_.setBusyCursor(true);
  // The writer reports its own failures; only its result is passed back.
  const bool ok = write(name);
  host_.setBusyCursor(false);
  return ok;
}

bool DataFileSaveCommands::ActionRfSaveDataToFile(const MeasurementSet& radioSet, const RfLoggerArray& loggers,
                                                  int radioReceivedCount, bool& dataSaved,
                                                  const QString& dataFilesDir) {
  // The radio page is shown and its controls refreshed before any check, so the refusals below
  // appear over that page.
  host_.showRadioPage();
  host_.UpdateControls();
  // A running radio command blocks saving even when data have been received.
  if (host_.radioCommandRunning()) {
    prompt_.error(QStringLiteral("Дождитесь завершения предыдущей команды!"));
    return false;
  }
  if (radioReceivedCount == 0) {
    prompt_.error(kNothingToSave);
    return false;
  }
  QString written;
  const QString proposed = SuggestedFileName::forRadioLoggers(radioSet, loggers, QStringLiteral(".tmd"));
  // written captures the final name from inside the callback, because chooseFile picks it inside
  // writeChosenFile.
  const bool saved = writeChosenFile(dataFilesDir, proposed, [&](const QString& name) {
    written = name;
    return WriteRadioDataFile(name, true, radioSet, loggers, prompt_, clock_);
  });
  if (!saved) return false;
  host_.dataFileNamed(false, written);
  // dataSaved changes only after a successful write; a cancelled or failed save leaves it as it
  // was.
  dataSaved = true;
  host_.showRadioPage();
  host_.UpdateControls();
  return true;
}

bool DataFileSaveCommands::ActionUsbSaveDataToFile(const MeasurementSet& usbSet, const QString& loggerId,
                                                   int usbReceivedCount, bool& dataSaved, const QString& dataFilesDir) {
  // Unlike the radio save, no page is shown or refreshed before these refusals.
  if (usbReceivedCount == 0) {
    prompt_.error(kNothingToSave);
    return false;
  }
  // Said before the dialog: no name the user picks could make such a file readable.
  if (UsbSetLacksIdentity(usbSet, loggerId)) {
    prompt_.error(kNoLoggerIdText);
    return false;
  }
  QString written;
  const QString proposed = SuggestedFileName::forLogger(usbSet, 0, loggerId, QStringLiteral(".tmd"));
  const bool saved = writeChosenFile(dataFilesDir, proposed, [&](const QString& name) {
    written = name;
    return WriteUsbDataFile(name, true, usbSet, loggerId, prompt_, clock_);
  });
  if (!saved) return false;
  host_.dataFileNamed(true, written);
  dataSaved = true;
  host_.showUsbPage();
  host_.UpdateControls();
  return true;
}
