#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"

class Archive;
struct DataFileContent;

/// What one import brought: measurements new to the archive, repeats of stored ones, and
/// conflicts (a stored time with other values: kept out, recorded, never overwriting).
struct ArchiveImportReport {
  struct Conflict {
    QString loggerId;
    int serial = 0;
    int64_t t = 0;  ///< seconds of the logger's clock since 1970-01-01
  };

  QString name;
  bool refused = false;
  QString reason;  ///< why it was refused (Russian); nothing was written then
  int64_t added = 0;
  int64_t repeats = 0;
  int64_t conflicts = 0;
  std::vector<Conflict> listed;  ///< the first conflicts

  /// "FILE: новых N, повторов D, расхождений C", or "FILE: не импортирован: reason".
  QString line() const;
  /// The listed conflicts, one indented line each, and how many more there are.
  QString conflictLines() const;
};

/// Imports data files and downloaded sets into an archive, each in one transaction: all of
/// it or, on any failure, none of it.
class ArchiveImport {
 public:
  /// Where the measurements come from, as the imports table records it.
  struct Source {
    QString name;       ///< the file name, or what the data was before it had one
    QString sha256;     ///< of the file's bytes (hex), or of the data as it would be saved
    QDateTime written;  ///< the file's date; invalid when unknown
    QString signature;  ///< "подписан", or the reason it was accepted without
  };

  /// One logger of a set.
  struct Logger {
    QString id;
    QString comment;
    QString firmware;
    bool radio = false;  ///< from a radio file or download (a USB logger's file otherwise)
    const MeasurementSet* set = nullptr;
    int index = 0;
  };

  explicit ArchiveImport(Archive& archive) : archive_(archive) {}

  /// Reads fileName and imports it. A file that cannot be read, is not a data file or ends
  /// early is refused; one with a broken signature or damaged lines unless acceptUnsigned.
  ArchiveImportReport importFile(const QString& fileName, bool acceptUnsigned);
  /// Imports a file's content already read.
  ArchiveImportReport importContent(const DataFileContent& content, const Source& source);
  /// Imports loggers of sets in memory.
  ArchiveImportReport importLoggers(const std::vector<Logger>& loggers, const Source& source);

  /// The loggers of a file's content.
  static std::vector<Logger> loggersOf(const DataFileContent& content);
  /// Who imports: the user's login and the machine.
  static QString whoImports();
  /// The key of a measurement time (a day count) in whole seconds since 1970-01-01.
  static int64_t secondsOf(double dayCount);
  /// The day count of such a key.
  static double dayCountOf(int64_t seconds);

 private:
  Archive& archive_;
};
