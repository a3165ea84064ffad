/*
 * Saves page data into the archive and shows archive data in the pages. Each action opens its own
 * Archive through openArchive, which parses url() and reports any failure through the prompt. Both
 * saves go through import, which identifies the import by the SHA-256 of the bytes a data file of
 * the same data would hold. import then reports how many measurements were new, repeated or
 * conflicting. show loads a selection, closes the archive and asks the unsaved-data question. It
 * then hands the set to the host as USB or radio data.
 */
#include "commands/ArchiveCommands.h"

#include <QBuffer>

#include <cmath>

#include "archive/Archive.h"
#include "archive/ArchiveUrl.h"
#include "archive/FileDigest.h"
#include "base/Clock.h"
#include "base/UserPrompt.h"
#include "commands/DataFileHost.h"
#include "data/DataFileWriter.h"
#include "data/UsbFileHeader.h"

namespace {

const QString kCaption = QStringLiteral("Архив");

}  // namespace

const QString ArchiveCommands::kShownName = QStringLiteral("данные архива");

ArchiveCommands::ArchiveCommands(UserPrompt& prompt, DataFileHost& host, const Clock& clock)
    : prompt_(prompt), host_(host), clock_(clock) {}

// An empty configured_ is passed on unchanged, and ArchiveUrl::defaultText decides what it stands
// for.
QString ArchiveCommands::url() const { return ArchiveUrl::defaultText(configured_); }

bool ArchiveCommands::openArchive(Archive& archive) {
  QString problem;
  const auto parsed = ArchiveUrl::parse(url(), &problem);
  if (!parsed || !archive.open(*parsed, &problem)) {
    prompt_.show(UserPrompt::Kind::Error, kCaption, problem);
    return false;
  }
  return true;
}

bool ArchiveCommands::import(const std::vector<ArchiveImport::Logger>& loggers, const QByteArray& asFile,
                             const QString& shownAs) {
  // An empty list is refused before the archive is opened, so no connection is made and the busy
  // cursor never turns on.
  if (loggers.empty()) {
    prompt_.show(UserPrompt::Kind::Error, kCaption, QStringLiteral("Нет данных для сохранения!"));
    return false;
  }
  Archive archive;
  host_.setBusyCursor(true);
  // The busy cursor set just above has to be cleared on this early return too, or it would stay on
  // after the error.
  if (!openArchive(archive)) {
    host_.setBusyCursor(false);
    return false;
  }
  // The import is known by the digest of the file these data make: saving the same data
  // twice is recognisable as such, as importing one file twice is.
  QBuffer buffer;
  buffer.setData(asFile);  // shared, not copied
  buffer.open(QIODevice::ReadOnly);
  ArchiveImport::Source source;
  source.name = shownAs;
  // The digest is taken over the whole byte array through the read-only buffer, with no file on
  // disk.
  source.sha256 = FileDigest::sha256(buffer, nullptr);
  source.written = clock_.now();
  source.signature = QStringLiteral("подписан");
  const ArchiveImportReport r = ArchiveImport(archive).importLoggers(loggers, source);
  // The cursor stays on through both the digest and the import, and is cleared before either
  // message.
  host_.setBusyCursor(false);
  if (r.refused) {
    prompt_.show(UserPrompt::Kind::Error, kCaption, r.reason);
    return false;
  }
  // The fifth argument adds the conflict lines only when r.conflicts is nonzero; with 0 conflicts
  // it is empty, and the message ends at the count.
  prompt_.show(UserPrompt::Kind::Information, kCaption,
               QStringLiteral("Сохранено в архив %1.\nНовых замеров: %2, повторов: %3, расхождений: %4%5")
                   .arg(archive.url().display())
                   .arg(r.added)
                   .arg(r.repeats)
                   .arg(r.conflicts)
                   .arg(r.conflicts ? QStringLiteral(" (оставлены замеры архива):\n") + r.conflictLines() : QString()));
  return true;
}

bool ArchiveCommands::saveRadio(const MeasurementSet& set, const RfLoggerArray& loggers, const QString& shownAs) {
  std::vector<ArchiveImport::Logger> chosen;
  // The loggers a data file would hold: the selected ones with data.
  for (size_t i = 0; i < loggers.size() && static_cast<int>(i) < set.loggerCount(); ++i)
    if (loggers[i].Selected && set.hasMeasurements(static_cast<int>(i)))
      chosen.push_back({loggers[i].LoggerId, loggers[i].Comment, loggers[i].Firmware, true, &set, static_cast<int>(i)});
  // One timestamp serves both the file bytes and the default name, so the two match.
  const QDateTime now = clock_.now();
  return import(chosen, DataFileWriter::radioBytes(set, loggers, now),
                shownAs.isEmpty() ? QStringLiteral("данные радиоканала %1").arg(now.toString(Qt::ISODate)) : shownAs);
}

bool ArchiveCommands::saveUsb(const MeasurementSet& set, const QString& loggerId, const QString& firmware,
                              const QString& shownAs) {
  std::vector<ArchiveImport::Logger> chosen;
  // Traced: an id with data is imported; data without an id gives kNoLoggerIdText; no data at all
  // leaves chosen empty, and import then says there is nothing to save.
  if (!loggerId.isEmpty() && set.hasMeasurements(0)) chosen.push_back({loggerId, QString(), firmware, false, &set, 0});
  if (loggerId.isEmpty() && set.hasMeasurements(0)) {
    prompt_.show(UserPrompt::Kind::Error, kCaption, kNoLoggerIdText);
    return false;
  }
  const QDateTime now = clock_.now();
  return import(chosen, DataFileWriter::usbBytes(set, loggerId, now),
                shownAs.isEmpty() ? QStringLiteral("данные USB-логгера %1").arg(now.toString(Qt::ISODate)) : shownAs);
}

std::optional<ArchiveCatalog> ArchiveCommands::catalog() {
  Archive archive;
  if (!openArchive(archive)) return std::nullopt;
  QString error;
  auto c = ArchiveCatalog::read(archive, &error);
  if (!c) prompt_.show(UserPrompt::Kind::Error, kCaption, error);
  return c;
}

bool ArchiveCommands::show(const ArchiveExtract::Selection& selection) {
  Archive archive;
  if (!openArchive(archive)) return false;
  DataFileMerge::Result r;
  QString error;
  host_.setBusyCursor(true);
  const bool loaded = ArchiveExtract::load(archive, selection, r, &error);
  host_.setBusyCursor(false);
  // The archive is closed right after loading, so no connection stays open while the questions
  // below wait for the user.
  archive.close();
  if (!loaded) {
    prompt_.show(UserPrompt::Kind::Error, kCaption, error);
    return false;
  }
  if (r.measurements == 0) {
    prompt_.show(UserPrompt::Kind::Warning, kCaption,
                 QStringLiteral("В архиве нет замеров логгера %1 за этот период.").arg(selection.loggerId));
    return false;
  }
  // Only the page matching the loaded kind is asked about: the radio page for radio data, the USB
  // page for USB data.
  if (!host_.confirmDataLoss(!r.usb, r.usb)) return false;
  if (r.usb) {
    UsbFileHeader header;
    header.loggerId = r.loggers.front().LoggerId;
    header.firmware = r.loggers.front().Firmware;
    // The header is rebuilt from logger 0: the tk type and serial come from its last tk, while the
    // sensor count, distances and measurement count come from tk 0.
    const int last = r.set.tkCount(0) - 1;
    header.tkType = r.set.TkType[0][size_t(last)];
    header.tkSerial = static_cast<uint16_t>(r.set.TkSn[0][size_t(last)]);
    header.sensorCount = r.set.sensorCount(0, 0);
    header.distances = r.set.Distance[0][0];
    header.measurementCount = r.set.measurementCount(0, 0);
    const auto& times = r.set.MeasTime[0][0];
    // The period comes from the last two times: a gap of 0.125 multiplied by 24 rounds to 3. With
    // fewer than two times the header keeps its default period.
    if (times.size() >= 2)
      header.measurementPeriod =
          static_cast<int32_t>(std::lround((times[times.size() - 1] - times[times.size() - 2]) * 24));
    // r.set is moved only after every header field has been read from it.
    host_.takeUsbFile(std::move(r.set), header);
    host_.dataFileNamed(true, kShownName);
    host_.showUsbPage();
  } else {
    host_.takeRadioFile(std::move(r.loggers), std::move(r.set));
    host_.dataFileNamed(false, kShownName);
    host_.ShowRadioData();
    host_.showRadioPage();
  }
  host_.UpdateControls();
  return true;
}
