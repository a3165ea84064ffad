/*
 * Writes one string's measurements to PostgreSQL with binary COPY. For a string that was empty,
 * rows stream straight into measurements, and repeated times within the import are judged in
 * memory against the first row of that time. Otherwise rows stream into a temporary staging table,
 * and endString moves them with an insert that skips stored keys, then records the rows whose
 * battery or values differ from the stored ones as conflicts. prepare must run inside the
 * transaction, then each string takes beginString, add for each row in time order, and endString.
 * buffer_ gathers COPY bytes and is sent once it reaches FlushBytes.
 */
#include "archive/PostgresMeasurementWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <libpq-fe.h>

#include "archive/Archive.h"

namespace {

// 1 MiB: add sends the buffer to the server each time it reaches this size.
constexpr qsizetype FlushBytes = qsizetype(1) << 20;

// Binary COPY wants every integer in network (big-endian) byte order.
void putInt16(QByteArray& out, int16_t v) {
  const auto be = qToBigEndian(v);
  out.append(reinterpret_cast<const char*>(&be), sizeof be);
}
void putInt32(QByteArray& out, int32_t v) {
  const auto be = qToBigEndian(v);
  out.append(reinterpret_cast<const char*>(&be), sizeof be);
}
void putInt64(QByteArray& out, int64_t v) {
  const auto be = qToBigEndian(v);
  out.append(reinterpret_cast<const char*>(&be), sizeof be);
}

QString queryReason(const QSqlQuery& q) {
  const QSqlError e = q.lastError();
  return e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
}

}  // namespace

// libpq's message for the connection's last failure becomes the error text.
bool PostgresMeasurementWriter::fail(QString* error) const {
  if (error) *error = QString::fromUtf8(PQerrorMessage(pg_)).trimmed();
  return false;
}

// ON COMMIT DROP removes the table when the import's transaction ends, and IF NOT EXISTS lets
// prepare run again within the same transaction.
bool PostgresMeasurementWriter::prepare(QString* error) {
  return archive_.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS staged_measurements "
                                      "(t BIGINT NOT NULL, battery SMALLINT NOT NULL, vals BYTEA NOT NULL) "
                                      "ON COMMIT DROP"),
                       error);
}

bool PostgresMeasurementWriter::beginString(int64_t importId, int64_t stringId, bool empty, QString* error) {
  importId_ = importId;
  stringId_ = stringId;
  rows_ = 0;
  direct_ = empty;
  haveLast_ = false;
  repeats_ = 0;
  conflicts_.clear();
  // Only the staging path needs the previous string's staged rows cleared; the direct path writes
  // into measurements.
  if (!direct_ && !archive_.exec(QStringLiteral("TRUNCATE staged_measurements"), error)) return false;
  PGresult* r = PQexec(pg_, direct_ ? "COPY measurements (string_id, t, battery, vals, import_id) FROM STDIN "
                                      "(FORMAT binary)"
                                    : "COPY staged_measurements (t, battery, vals) FROM STDIN (FORMAT binary)");
  // Only PGRES_COPY_IN means the server is now waiting for COPY data; the connection stays in that
  // state until endCopy.
  const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
  PQclear(r);
  if (!ok) return fail(error);
  buffer_.clear();
  // The 11-byte signature of the binary COPY format, followed by a zero flags word and a zero
  // header-extension length.
  buffer_.append("PGCOPY\n\377\r\n\0", 11);
  putInt32(buffer_, 0);  // flags
  putInt32(buffer_, 0);  // header extension length
  return true;
}

bool PostgresMeasurementWriter::add(int64_t t, int16_t battery, const char* values, int valueBytes, QString* error) {
  if (direct_) {
    // Rows come in time order, so a repeated time follows its first row.
    if (haveLast_ && t == last_.t) {
      if (battery == last_.battery && QByteArrayView(values, valueBytes) == QByteArrayView(last_.values))
        ++repeats_;
      else
        conflicts_.push_back({t, battery, QByteArray(values, valueBytes)});
      return true;
    }
    haveLast_ = true;
    last_.t = t;
    last_.battery = battery;
    last_.values = QByteArray(values, valueBytes);
    // A direct row has 5 fields (string_id, t, battery, vals, import_id); each field is its byte
    // length followed by its bytes.
    putInt16(buffer_, 5);
    putInt32(buffer_, 8);
    putInt64(buffer_, stringId_);
  } else {
    // A staged row has only t, battery and vals; string and import are added when the rows are
    // moved.
    putInt16(buffer_, 3);
  }
  putInt32(buffer_, 8);
  putInt64(buffer_, t);
  putInt32(buffer_, 2);
  putInt16(buffer_, battery);
  putInt32(buffer_, valueBytes);
  buffer_.append(values, valueBytes);
  if (direct_) {
    putInt32(buffer_, 8);
    putInt64(buffer_, importId_);
  }
  ++rows_;
  // rows_ counts only rows sent through COPY, so in the direct case it leaves out repeats and
  // conflicts.
  return buffer_.size() < FlushBytes || flush(error);
}

bool PostgresMeasurementWriter::flush(QString* error) {
  if (buffer_.isEmpty()) return true;
  // PQputCopyData returns 1 when the data was queued; any other value fails with libpq's message.
  if (PQputCopyData(pg_, buffer_.constData(), static_cast<int>(buffer_.size())) != 1) return fail(error);
  buffer_.clear();
  return true;
}

bool PostgresMeasurementWriter::endCopy(QString* error) {
  // A field count of -1 is the binary COPY trailer that ends the data.
  putInt16(buffer_, -1);
  if (!flush(error)) return false;
  if (PQputCopyEnd(pg_, nullptr) != 1) return fail(error);
  bool ok = true;
  QString reason;
  // Every result must be read until libpq returns null before the connection can take another
  // command; the first failure's message is kept.
  while (PGresult* r = PQgetResult(pg_)) {
    if (PQresultStatus(r) != PGRES_COMMAND_OK && ok) {
      ok = false;
      reason = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    }
    PQclear(r);
  }
  if (!ok && error) *error = reason.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg_)).trimmed() : reason;
  return ok;
}

// Runs only after the COPY has ended, since the connection cannot take other statements while it
// is in copy mode. Conflict times are appended until counts holds ListedConflicts of them.
bool PostgresMeasurementWriter::recordConflicts(Counts& counts, QString* error) {
  if (conflicts_.empty()) return true;
  QSqlQuery q(archive_.db());
  q.prepare(QStringLiteral("INSERT INTO conflicts (import_id, string_id, t, battery, vals) VALUES (?, ?, ?, ?, ?)"));
  for (const Row& row : conflicts_) {
    q.addBindValue(qlonglong(importId_));
    q.addBindValue(qlonglong(stringId_));
    q.addBindValue(qlonglong(row.t));
    q.addBindValue(row.battery);
    q.addBindValue(row.values);
    if (!q.exec()) {
      if (error) *error = queryReason(q);
      return false;
    }
    if (counts.conflictTimes.size() < ListedConflicts) counts.conflictTimes.push_back(row.t);
  }
  counts.conflicts += static_cast<int64_t>(conflicts_.size());
  return true;
}

bool PostgresMeasurementWriter::endString(Counts& counts, QString* error) {
  if (!endCopy(error)) return false;
  // In the direct case every row that went through COPY is new, so rows_ is the number added.
  if (direct_) {
    counts.added += rows_;
    counts.repeats += repeats_;
    return recordConflicts(counts, error);
  }

  QSqlQuery q(archive_.db());
  // In time order, as every importer does: two importers of overlapping records take the
  // keys' locks in the same order and so never wait on each other in a circle.
  q.prepare(
      QStringLiteral("INSERT INTO measurements (string_id, t, battery, vals, import_id) "
                     "SELECT ?, t, battery, vals, ? FROM staged_measurements ORDER BY t "
                     "ON CONFLICT DO NOTHING"));
  q.addBindValue(qlonglong(stringId_));
  q.addBindValue(qlonglong(importId_));
  if (!q.exec()) {
    if (error) *error = queryReason(q);
    return false;
  }
  const int64_t added = q.numRowsAffected();
  counts.added += added;
  // Every row went in: nothing can differ from a stored one.
  if (added == rows_) return true;
  // Rows just inserted equal their stored copies and so do not match; only staged rows differing
  // from a stored row of the same time are recorded.
  q.prepare(
      QStringLiteral("INSERT INTO conflicts (import_id, string_id, t, battery, vals) "
                     "SELECT ?, m.string_id, s.t, s.battery, s.vals FROM staged_measurements s "
                     "JOIN measurements m ON m.string_id = ? AND m.t = s.t "
                     "WHERE m.battery <> s.battery OR m.vals <> s.vals RETURNING t"));
  q.addBindValue(qlonglong(importId_));
  q.addBindValue(qlonglong(stringId_));
  if (!q.exec()) {
    if (error) *error = queryReason(q);
    return false;
  }
  int64_t conflicts = 0;
  while (q.next()) {
    ++conflicts;
    if (counts.conflictTimes.size() < ListedConflicts) counts.conflictTimes.push_back(q.value(0).toLongLong());
  }
  counts.conflicts += conflicts;
  // What is neither added nor a conflict is a repeat, e.g. 100 staged rows with 90 added and 3
  // conflicts count 7 repeats.
  counts.repeats += rows_ - added - conflicts;
  return true;
}
