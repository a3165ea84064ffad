#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include "DataFileMergeFixture.h"
#include "archive/Archive.h"
#include "archive/ArchiveUrl.h"

/// The archive kinds every archive test runs against.
enum class ArchiveKind { Sqlite, Postgresql };

inline std::string ArchiveKindName(const ::testing::TestParamInfo<ArchiveKind>& info) {
  return info.param == ArchiveKind::Sqlite ? "sqlite" : "postgresql";
}

/// The scratch PostgreSQL server's URL that CTest's fixture started (scripts/pg-test-server);
/// empty, and the test failed, when there is none: the server is part of the suite.
inline QString TestPostgresUrl() {
  const QString url = qEnvironmentVariable("TUNDRA_TEST_POSTGRES");
  if (url.isEmpty())
    ADD_FAILURE() << "TUNDRA_TEST_POSTGRES is not set: the archive tests need the scratch PostgreSQL server "
                     "that ctest starts (scripts/pg-test-server)";
  return url;
}

/// A new, empty archive of the kind for one test: a SQLite file in a temporary folder, or a
/// database of its own on the scratch server (tests run in parallel).
class ScratchArchive {
 public:
  explicit ScratchArchive(ArchiveKind kind) {
    if (kind == ArchiveKind::Sqlite) {
      url_ = QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("archive.sqlite"));
      return;
    }
    const QString server = TestPostgresUrl();
    if (server.isEmpty()) return;
    const auto parsed = ArchiveUrl::parse(server);
    if (!parsed) {
      ADD_FAILURE() << "bad TUNDRA_TEST_POSTGRES";
      return;
    }
    database_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    admin(QStringLiteral("CREATE DATABASE ") + database_);
    ArchiveUrl mine = *parsed;
    mine.database = database_;
    url_ = mine.display();
  }
  ~ScratchArchive() {
    if (!database_.isEmpty()) admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
  }
  ScratchArchive(const ScratchArchive&) = delete;
  ScratchArchive& operator=(const ScratchArchive&) = delete;

  const QString& url() const { return url_; }
  ArchiveUrl parsed() const { return *ArchiveUrl::parse(url_); }
  bool ready() const { return !url_.isEmpty(); }

  /// Runs sql on the server's own database (CREATE and DROP DATABASE).
  static void admin(const QString& sql) {
    const auto server = ArchiveUrl::parse(TestPostgresUrl());
    if (!server) return;
    const QString name = QStringLiteral("admin-") + QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      db.setDatabaseName(server->database);
      db.setHostName(server->host);
      db.setUserName(server->user);
      if (!db.open()) {
        ADD_FAILURE() << "scratch server: " << db.lastError().text().toStdString();
      } else {
        QSqlQuery q(db);
        if (!q.exec(sql)) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
      }
    }
    QSqlDatabase::removeDatabase(name);
  }

 private:
  QTemporaryDir dir_;
  QString url_;
  QString database_;
};

/// An archive test: a scratch archive of the parameter's kind and data files to import.
class ArchiveTest : public DataFileMergeTest, public ::testing::WithParamInterface<ArchiveKind> {
 protected:
  ArchiveTest() : scratch(GetParam()) {}

  /// Opens the scratch archive into archive; fails the test when it cannot.
  bool open(Archive& archive) {
    if (!scratch.ready()) return false;
    QString error;
    const bool ok = archive.open(scratch.parsed(), &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
  }

  /// Runs a query that gives one number.
  static qint64 number(Archive& archive, const QString& sql) {
    QSqlQuery q(archive.db());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.value(0).toLongLong();
  }

  ScratchArchive scratch;
};
