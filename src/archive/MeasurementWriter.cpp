/*
 * Chooses the measurement writer for the archive's database and hands it the driver's native
 * connection, checking the handle's type name first. A null result, with the reason in error,
 * comes back when the handle is missing or of another type, or when the writer's prepare fails.
 */
#include "archive/MeasurementWriter.h"

#include <QSqlDriver>
#include <QVariant>

#include "archive/Archive.h"
#include "archive/PostgresMeasurementWriter.h"
#include "archive/SqliteMeasurementWriter.h"

std::unique_ptr<MeasurementWriter> MeasurementWriter::create(Archive& archive, QString* error) {
  const QVariant handle = archive.db().driver()->handle();
  if (archive.isPostgresql()) {
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)) {
      if (error) *error = QStringLiteral("драйвер PostgreSQL не дал соединения");
      return nullptr;
    }
    // The QVariant holds the driver's connection pointer, so constData points to that pointer and
    // is read through one more indirection.
    auto w = std::make_unique<PostgresMeasurementWriter>(archive, *static_cast<pg_conn* const*>(handle.constData()));
    if (!w->prepare(error)) return nullptr;
    return w;
  }
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
    if (error) *error = QStringLiteral("драйвер SQLite не дал соединения");
    return nullptr;
  }
  auto w = std::make_unique<SqliteMeasurementWriter>(*static_cast<sqlite3* const*>(handle.constData()));
  if (!w->prepare(error)) return nullptr;
  return w;
}
