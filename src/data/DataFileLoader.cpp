/*
 * Loads a data file into the main window. DataFileOpen checks the name, reads the whole file with
 * DataFileReader, refuses a file with no logger line and asks about unsaved data of the pages the
 * file will fill. It then moves the read content into the host's radio and USB pages before asking
 * about damage, so a No at that point undoes the load. The static texts build the message for each
 * refusal and question.
 */
#include "data/DataFileLoader.h"

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/RegionalSettings.h"
#include "base/UserPrompt.h"
#include "data/DataFileHost.h"
#include "data/DataFileReader.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

DataFileLoader::DataFileLoader(UserPrompt& prompt, DataFileHost& host, const Clock& clock)
    : prompt_(prompt), host_(host), clock_(clock) {}

// Case-insensitive: "a.TMD" passes; the size check needs at least one character before the three
// letters, so a bare "tmd" is refused.
bool DataFileLoader::IsDataFileName(const QString& fileName) {
  return fileName.size() >= 4 && fileName.right(3).toLower() == QStringLiteral("tmd");
}

QString DataFileLoader::UnsupportedText(const QString& fileName) {
  return QStringLiteral("Файл ") + fileName + QStringLiteral(" не поддерживается!");
}

QString DataFileLoader::AccessDeniedText(const QString& fileName, const Clock& clock) {
  // The current time, in the regional long time format, leads the message.
  const QString time = RegionalSettings::locale().toString(clock.now().time(), RegionalSettings::longTimeFormat());
  return time + QStringLiteral(" > Отказано в доступе к ") + fileName + QLatin1Char('!');
}

QString DataFileLoader::TooLargeText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Файл ") + fileName + QStringLiteral(" слишком велик для памяти компьютера: ") + reason +
         QLatin1Char('.');
}

QString DataFileLoader::CriticalErrorText(const QString& fileName) {
  return QStringLiteral("Критическая ошибка при загрузке файла ") + fileName + kCrLf +
         QStringLiteral("Игнорировать и продолжить?");
}

QString DataFileLoader::NotDataFileText(const QString& fileName) {
  return QStringLiteral("Файл ") + fileName +
         QStringLiteral(" не является файлом данных: в нём нет ни одной строки логгера.");
}

QString DataFileLoader::DamagedText(const QString& fileName, int damagedCount) {
  return QStringLiteral("Файл ") + fileName + kCrLf + QStringLiteral("содержит поврежденные записи (") +
         QString::number(damagedCount) + QStringLiteral(").") + kCrLf + QStringLiteral("Игнорировать и продолжить?");
}

QString DataFileLoader::NoSignatureText(const QString& fileName) {
  return QStringLiteral("Файл ") + fileName + kCrLf + QStringLiteral("не имеет электронной подписи!") + kCrLf +
         QStringLiteral("Данные не имеют юридической силы.");
}

void DataFileLoader::ActionDataFileOpen(FileChooser& chooser, const QString& dataFilesDir) {
  FileChooser::Request request;
  request.folder = dataFilesDir;
  request.filter = QStringLiteral("Файл данных (*.tmd *.TMD)");
  request.defaultSuffix = QStringLiteral("tmd");
  const QString name = chooser.openFileName(request);
  if (!name.isEmpty()) DataFileOpen(name);
}

DataFileLoader::Outcome DataFileLoader::DataFileOpen(const QString& fileName) {
  if (!IsDataFileName(fileName)) {
    prompt_.error(UnsupportedText(fileName));
    return Outcome::Refused;
  }
  DataFileContent content;
  DataFileSource::Refusal refusal;
  // The reader gets the first year of the current century: in 2024 that is 2024 / 100 * 100 =
  // 2000.
  if (!DataFileReader(clock_.now().date().year() / 100 * 100).readFile(fileName, content, refusal)) {
    using Kind = DataFileSource::Refusal::Kind;
    // A too-large file and a path that is no regular file carry a reason for the user; any other
    // refusal gets the bare access-denied text.
    if (refusal.kind == Kind::TooLarge)
      prompt_.error(TooLargeText(fileName, refusal.reason));
    else if (refusal.kind == Kind::NotAFile)
      prompt_.error(AccessDeniedText(fileName, clock_) + QStringLiteral(" (") + refusal.reason + QLatin1Char(')'));
    else
      prompt_.error(AccessDeniedText(fileName, clock_));
    return Outcome::NotOpened;
  }
  // Any other file named like a data file would otherwise read as an empty one and clear the
  // page (and drop the link) it was opened over.
  if (content.loggerLines == 0) {
    prompt_.error(NotDataFileText(fileName));
    return Outcome::NotData;
  }

  // The file replaces the data of its page: downloaded data not yet saved go only on Yes.
  if (!host_.confirmDataLoss(content.radioTaken, content.usbFile)) return Outcome::Declined;

  // The busy cursor covers the page changes and the questions after them; it stays off when the
  // file holds nothing for either page.
  const bool dataSeen = content.radioTaken || content.usbFile;
  if (dataSeen) host_.setBusyCursor(true);
  // The mode switches happen in file order: a radio part can only come before a USB one.
  const int radioLoggerCount = static_cast<int>(content.radioLoggers.size());
  if (content.radioTaken) {
    // A connected idle port is closed before the page shows file data; the list is emptied and
    // shown once, clearing the old grid and radio set, before the read loggers and set take their
    // place.
    if (host_.radioConnectedIdle()) host_.disconnectComPort();
    host_.setRadioStateFileData();
    host_.rfLoggers().clear();
    host_.ShowLoggerList(false);
    host_.rfLoggers() = std::move(content.radioLoggers);
    host_.RadioSet() = std::move(content.radioSet);
  }
  if (content.usbFile) {
    // Likewise for USB: the device link is dropped and every USB array cleared before the file's
    // set and logger image go in.
    if (host_.usbReady()) host_.disconnectUsb();
    host_.setUsbStateFileData();
    host_.clearUsbDataAll();
    host_.UsbSet() = std::move(content.usbSet);
    host_.setUsbFileImage(content.usbHeader);
  }

  bool keep = true;
  // A read that stopped before the end asks only the critical-error question; a complete read asks
  // about damaged records when there are any, and a missing signature only warns, without changing
  // keep.
  if (!content.endReached) {
    keep = prompt_.question(CriticalErrorText(fileName));
  } else {
    if (content.damagedCount > 0) keep = prompt_.question(DamagedText(fileName, content.damagedCount));
    if (!content.signatureOk) prompt_.warning(NoSignatureText(fileName));
  }
  if (dataSeen) host_.setBusyCursor(false);

  if (!keep) {
    if (content.usbFile) {
      host_.clearUsbDataAll();
      host_.dropUsbImage();
    } else if (content.radioTaken) {
      // The loggers read stay in the list; only their data go.
      host_.RadioSet().clear();
    }
    host_.UpdateControls();
    return Outcome::Discarded;
  }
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
