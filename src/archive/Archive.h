#pragma once

#include <QSqlDatabase>
#include <QString>

#include "archive/ArchiveUrl.h"

/// An open borehole archive: one connection to a SQLite file or a PostgreSQL database whose
/// schema is this program's (created on first use, migrated from an older version, refused
/// when a newer program wrote it). One thread uses it; each instance has its own connection.
class Archive {
 public:
  /// The schema this program writes. 1: loggers, strings, imports, measurements, conflicts;
  /// 2: each string's span, count and gaps kept up to date, so the catalogue reads no
  /// measurements.
  static constexpr int SchemaVersion = 2;

  Archive();
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  /// Connects and brings the schema to SchemaVersion. False with error (Russian, naming the
  /// archive and the server's or system's reason) when the archive cannot be used; a
  /// failed migration changes nothing.
  bool open(const ArchiveUrl& url, QString* error);
  /// Connects at most to schema version upTo (tests make older archives with it).
  bool open(const ArchiveUrl& url, int upTo, QString* error);
  void close();

  bool isOpen() const { return db_.isOpen(); }
  bool isPostgresql() const { return url_.kind == ArchiveUrl::Kind::Postgresql; }
  const ArchiveUrl& url() const { return url_; }
  QSqlDatabase& db() { return db_; }
  /// The schema version found in the archive when it was opened (0 for a new one).
  int foundVersion() const { return foundVersion_; }

  /// Runs one statement; false with error naming what failed.
  bool exec(const QString& sql, QString* error);
  /// Starts a write transaction that holds the archive's write lock from the start (SQLite
  /// waits for another writer up to the busy time-out rather than failing halfway).
  bool begin(QString* error);
  bool commit(QString* error);
  void rollback();

  /// "Архив URL: reason" for a failed step.
  QString failure(const QString& reason) const;
  /// The driver's or server's reason of the last error on the connection.
  QString lastReason() const;

 private:
  bool migrate(int upTo, QString* error);
  bool migrateStep(int toVersion, QString* error);

  ArchiveUrl url_;
  QString connection_;
  QSqlDatabase db_;
  int foundVersion_ = 0;
};
