#pragma once

#include <QString>

#include <optional>

#include "archive/ArchiveCatalog.h"
#include "archive/ArchiveExtract.h"
#include "archive/ArchiveImport.h"
#include "data/MeasurementSet.h"
#include "data/RfLogger.h"

class Clock;
class DataFileHost;
class UserPrompt;

/// The main window's archive commands: "Сохранить в архив" for what a page shows, the
/// archive window's catalogue, and showing a string of the archive in the pages as
/// "данные архива" (read from the archive, saved nowhere). Every archive action opens the
/// archive for itself, so no connection outlives it. User-interface thread only.
class ArchiveCommands {
 public:
  /// The caption of the data a page shows from the archive, in the window's title.
  static const QString kShownName;

  ArchiveCommands(UserPrompt& prompt, DataFileHost& host, const Clock& clock);

  /// The URL in the program settings (empty: TUNDRABASE_ARCHIVE or the default file).
  void setConfiguredUrl(const QString& url) { configured_ = url; }
  const QString& configuredUrl() const { return configured_; }
  /// The archive the commands use.
  QString url() const;

  /// Imports the radio page's selected loggers with data; shownAs names the data (a file
  /// name, or empty for a download). Says what came of it; true when imported.
  bool saveRadio(const MeasurementSet& set, const RfLoggerArray& loggers, const QString& shownAs);
  /// Imports the USB page's logger.
  bool saveUsb(const MeasurementSet& set, const QString& loggerId, const QString& firmware, const QString& shownAs);

  /// What the archive holds; nothing when it cannot be read (the user was told).
  std::optional<ArchiveCatalog> catalog();
  /// Shows a logger's strings (or one) over a period in the page of its kind, after the
  /// unsaved-data question of that page. True when shown.
  bool show(const ArchiveExtract::Selection& selection);

 private:
  bool import(const std::vector<ArchiveImport::Logger>& loggers, const QByteArray& asFile, const QString& shownAs);
  bool openArchive(class Archive& archive);

  UserPrompt& prompt_;
  DataFileHost& host_;
  const Clock& clock_;
  QString configured_;
};
