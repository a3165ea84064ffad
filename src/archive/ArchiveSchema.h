#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

/// The archive's tables, version by version, for SQLite and PostgreSQL.
///
/// loggers       id (D124SN00042), the newest comment and firmware, whether a radio file
///               brought it (otherwise it came only from USB files and exports as one)
/// strings       logger, serial, type, sensor positions ("0,50,100"); unique together
/// imports       file name, SHA-256, when, by whom, the file's date, its signature status
/// measurements  string, time (seconds of the logger's clock since 1970-01-01, no zone),
///               battery (hundredths of a volt), the values as one array of 16-bit
///               hundredths (little-endian, in the string's sensor order), the import
/// conflicts     measurements an import brought with other values than the stored ones
/// gaps          (2) stretches between measurements longer than three periods
class ArchiveSchema {
 public:
  /// The version recorded in db; 0 when db holds no tables at all, -1 when it holds tables
  /// that are not an archive's.
  static int version(QSqlDatabase& db);
  /// The statements that bring version toVersion - 1 to toVersion.
  static QStringList statements(int toVersion, bool postgresql);
  static bool setVersion(QSqlDatabase& db, int version, QString* error);
};
