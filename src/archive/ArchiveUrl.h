#pragma once

#include <QString>

#include <optional>

/// Where an archive lives, as the user writes it:
///   sqlite:PATH                                  a file on this machine (the default)
///   postgresql://[USER[:PASSWORD]@]HOST[:PORT]/DB a network's shared server
///   postgresql:///DB?host=SOCKETDIR&user=USER     a server on this machine, by its socket folder
/// A password is better kept in ~/.pgpass or PGPASSWORD, which the PostgreSQL client reads.
struct ArchiveUrl {
  enum class Kind { Sqlite, Postgresql };

  Kind kind = Kind::Sqlite;
  QString path;      ///< SQLite: the database file
  QString host;      ///< PostgreSQL: host name, or a socket folder (starts with '/')
  int port = -1;     ///< PostgreSQL: -1 for the client's default
  QString user;      ///< PostgreSQL: empty for the client's default
  QString password;  ///< PostgreSQL: empty unless written in the URL
  QString database;  ///< PostgreSQL: the database name

  /// The URL read from text; nothing with problem (Russian) saying why when it is none.
  static std::optional<ArchiveUrl> parse(const QString& text, QString* problem = nullptr);

  /// The archive to use when none is named: TUNDRABASE_ARCHIVE when set, otherwise
  /// configured (the program settings' URL) when not empty, otherwise
  /// sqlite:$XDG_DATA_HOME/tundrabase/archive.sqlite.
  static QString defaultText(const QString& configured = {});
  /// The default SQLite file: $XDG_DATA_HOME/tundrabase/archive.sqlite (~/.local/share/...).
  static QString defaultSqlitePath();

  /// The URL for messages: as written, without a password.
  QString display() const;
};
