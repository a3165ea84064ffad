#include "archive/Archive.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "archive/ArchiveSchema.h"
#include "archive/StringSpanUpdate.h"

namespace {

QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("tundrabase-archive-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString sqlReason(const QSqlError& e) {
  QString text = e.databaseText().trimmed();
  if (text.isEmpty()) text = e.driverText().trimmed();
  if (text.isEmpty()) text = e.text().trimmed();
  return text;
}

}  // namespace

Archive::Archive() : connection_(nextConnectionName()) {}

Archive::~Archive() { close(); }

void Archive::close() {
  if (db_.isValid()) {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
  }
}

QString Archive::failure(const QString& reason) const {
  return QStringLiteral("Архив %1: %2").arg(url_.display(), reason);
}

QString Archive::lastReason() const { return sqlReason(db_.lastError()); }

bool Archive::open(const ArchiveUrl& url, QString* error) { return open(url, SchemaVersion, error); }

bool Archive::open(const ArchiveUrl& url, int upTo, QString* error) {
  close();
  url_ = url;
  const bool sqlite = url.kind == ArchiveUrl::Kind::Sqlite;
  const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
  if (!QSqlDatabase::isDriverAvailable(driver)) {
    if (error)
      *error =
          failure(QStringLiteral("нет драйвера базы данных %1 (пакет %2)")
                      .arg(driver, sqlite ? QStringLiteral("libqt6sql6-sqlite") : QStringLiteral("libqt6sql6-psql")));
    return false;
  }
  db_ = QSqlDatabase::addDatabase(driver, connection_);
  if (sqlite) {
    const QFileInfo file(url.path);
    if (!file.exists() && !QDir().mkpath(file.absolutePath())) {
      if (error) *error = failure(QStringLiteral("не удаётся создать папку %1").arg(file.absolutePath()));
      close();
      return false;
    }
    if (file.exists() && !file.isFile()) {
      if (error) *error = failure(QStringLiteral("это не файл"));
      close();
      return false;
    }
    db_.setDatabaseName(url.path);
    // A second writer waits for the first instead of failing: an import holds the lock for
    // seconds at most.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
  } else {
    db_.setDatabaseName(url.database);
    if (!url.host.isEmpty()) db_.setHostName(url.host);
    if (url.port > 0) db_.setPort(url.port);
    if (!url.user.isEmpty()) db_.setUserName(url.user);
    if (!url.password.isEmpty()) db_.setPassword(url.password);
    db_.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=tundrabase"));
  }
  if (!db_.open()) {
    if (error) *error = failure(QStringLiteral("не открывается: ") + lastReason());
    close();
    return false;
  }
  QString why;
  if (sqlite) {
    // The write-ahead log lets readers (the window, a list) go on while an import writes.
    // Larger pages: an import of 100 000 measurements writes a fifth fewer of them. (A larger
    // page cache was slower: its fresh memory costs more than the write-ahead log's early
    // writes.) The page size only takes effect on a new archive.
    QSqlQuery q(db_);
    q.exec(QStringLiteral("PRAGMA page_size=16384"));
    // Reading a decade of a string through the file's mapping spares a copy of every page.
    q.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA foreign_keys=ON"), &why) ||
        !exec(QStringLiteral("PRAGMA synchronous=NORMAL"), &why)) {
      if (error)
        *error = failure(QStringLiteral("не открывается: ") + (why.isEmpty() ? sqlReason(q.lastError()) : why));
      close();
      return false;
    }
  } else {
    // Messages from the server in the program's language where the server has it.
    QSqlQuery(db_).exec(QStringLiteral("SET lc_messages TO 'ru_RU.UTF-8'"));
    exec(QStringLiteral("SET client_min_messages TO warning"), &why);
  }
  if (!migrate(upTo, error)) {
    close();
    return false;
  }
  return true;
}

bool Archive::exec(const QString& sql, QString* error) {
  QSqlQuery q(db_);
  if (q.exec(sql)) return true;
  if (error) *error = sqlReason(q.lastError());
  return false;
}

bool Archive::begin(QString* error) {
  return exec(isPostgresql() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error);
}

bool Archive::commit(QString* error) { return exec(QStringLiteral("COMMIT"), error); }

void Archive::rollback() { QSqlQuery(db_).exec(QStringLiteral("ROLLBACK")); }

bool Archive::migrate(int upTo, QString* error) {
  QString why;
  if (!begin(&why)) {
    if (error) *error = failure(QStringLiteral("не открывается: ") + why);
    return false;
  }
  // Two programs opening a new PostgreSQL archive at once: the lock makes the second wait
  // and then find the schema made, instead of both creating it.
  if (isPostgresql() && !exec(QStringLiteral("SELECT pg_advisory_xact_lock(7354201)"), &why)) {
    rollback();
    if (error) *error = failure(why);
    return false;
  }
  foundVersion_ = ArchiveSchema::version(db_);
  if (foundVersion_ < 0) {
    rollback();
    if (error) *error = failure(QStringLiteral("это не архив Tundrabase (в базе есть другие таблицы)"));
    return false;
  }
  if (foundVersion_ > SchemaVersion) {
    rollback();
    if (error)
      *error = failure(QStringLiteral("записан более новой версией программы (схема %1, эта версия знает схему до %2); "
                                      "обновите Tundrabase")
                           .arg(foundVersion_)
                           .arg(SchemaVersion));
    return false;
  }
  for (int v = foundVersion_ + 1; v <= upTo; ++v) {
    if (!migrateStep(v, &why)) {
      rollback();
      if (error)
        *error =
            failure(QStringLiteral("не удалось обновить схему до версии %1: %2; архив не изменён").arg(v).arg(why));
      return false;
    }
  }
  if (!commit(&why)) {
    rollback();
    if (error) *error = failure(why);
    return false;
  }
  return true;
}

bool Archive::migrateStep(int toVersion, QString* error) {
  for (const QString& sql : ArchiveSchema::statements(toVersion, isPostgresql()))
    if (!exec(sql, error)) return false;
  // Spans and gaps of what an older archive holds, as an import would have left them.
  if (toVersion == 2 && foundVersion_ >= 1 && !StringSpanUpdate::updateAll(*this, error)) return false;
  return ArchiveSchema::setVersion(db_, toVersion, error);
}
