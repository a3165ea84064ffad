/*
 * Writes measurements one row at a time through three prepared statements: an insert that skips
 * keys already stored, a lookup of the stored row, and an insert into the conflicts. prepare must
 * succeed before add is called. beginString sets the import and string and clears the per-string
 * counts. add sorts each row into added, repeat or conflict, and endString adds those counts into
 * the caller's totals.
 */
#include "archive/SqliteMeasurementWriter.h"

#include <cstring>
#include <sqlite3.h>

// sqlite3_finalize does nothing for a statement that was never prepared, so this also holds after
// a failed prepare.
SqliteMeasurementWriter::~SqliteMeasurementWriter() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(stored_);
  sqlite3_finalize(conflict_);
}

bool SqliteMeasurementWriter::fail(QString* error) const {
  if (error) *error = QString::fromUtf8(sqlite3_errmsg(db_));
  return false;
}

bool SqliteMeasurementWriter::prepare(QString* error) {
  const char* insert =
      "INSERT INTO measurements (string_id, t, battery, vals, import_id) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT DO NOTHING";
  const char* stored = "SELECT battery, vals FROM measurements WHERE string_id = ?1 AND t = ?2";
  const char* conflict = "INSERT INTO conflicts (import_id, string_id, t, battery, vals) VALUES (?1, ?2, ?3, ?4, ?5)";
  // When a later prepare fails, the earlier statements stay prepared until the destructor
  // finalizes them.
  if (sqlite3_prepare_v2(db_, insert, -1, &insert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, stored, -1, &stored_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, conflict, -1, &conflict_, nullptr) != SQLITE_OK)
    return fail(error);
  return true;
}

// The empty flag and error are not used: every string takes the same insert-then-compare path.
bool SqliteMeasurementWriter::beginString(int64_t importId, int64_t stringId, bool, QString*) {
  importId_ = importId;
  stringId_ = stringId;
  counts_ = {};
  return true;
}

bool SqliteMeasurementWriter::add(int64_t t, int16_t battery, const char* values, int valueBytes, QString* error) {
  sqlite3_bind_int64(insert_, 1, stringId_);
  sqlite3_bind_int64(insert_, 2, t);
  sqlite3_bind_int(insert_, 3, battery);
  // SQLITE_STATIC leaves values uncopied, so it only has to live until the step below.
  sqlite3_bind_blob(insert_, 4, values, valueBytes, SQLITE_STATIC);
  sqlite3_bind_int64(insert_, 5, importId_);
  const int rc = sqlite3_step(insert_);
  // The reset comes before the result is checked so the statement can be used again even after a
  // failure.
  sqlite3_reset(insert_);
  if (rc != SQLITE_DONE) return fail(error);
  // No change means the conflict clause skipped the row.
  if (sqlite3_changes(db_) > 0) {
    ++counts_.added;
    return true;
  }
  sqlite3_bind_int64(stored_, 1, stringId_);
  sqlite3_bind_int64(stored_, 2, t);
  bool same = false;
  // When no stored row comes back, same stays false and the row counts as a conflict.
  if (sqlite3_step(stored_) == SQLITE_ROW) {
    const int storedBytes = sqlite3_column_bytes(stored_, 1);
    // A row is a repeat only when the battery and every byte match. With zero bytes memcmp is
    // skipped, since the stored blob pointer may then be null.
    same = sqlite3_column_int(stored_, 0) == battery && storedBytes == valueBytes &&
           (valueBytes == 0 || std::memcmp(sqlite3_column_blob(stored_, 1), values, size_t(valueBytes)) == 0);
  }
  sqlite3_reset(stored_);
  if (same) {
    ++counts_.repeats;
    return true;
  }
  sqlite3_bind_int64(conflict_, 1, importId_);
  sqlite3_bind_int64(conflict_, 2, stringId_);
  sqlite3_bind_int64(conflict_, 3, t);
  sqlite3_bind_int(conflict_, 4, battery);
  sqlite3_bind_blob(conflict_, 5, values, valueBytes, SQLITE_STATIC);
  const int crc = sqlite3_step(conflict_);
  sqlite3_reset(conflict_);
  if (crc != SQLITE_DONE) return fail(error);
  ++counts_.conflicts;
  // Only the first ListedConflicts times are listed; counts_.conflicts keeps the full number.
  if (counts_.conflictTimes.size() < ListedConflicts) counts_.conflictTimes.push_back(t);
  return true;
}

bool SqliteMeasurementWriter::endString(Counts& counts, QString*) {
  counts.added += counts_.added;
  counts.repeats += counts_.repeats;
  counts.conflicts += counts_.conflicts;
  // The merged list is capped as well, so the times of strings ended earlier take its places
  // first.
  for (const int64_t t : counts_.conflictTimes)
    if (counts.conflictTimes.size() < ListedConflicts) counts.conflictTimes.push_back(t);
  return true;
}
