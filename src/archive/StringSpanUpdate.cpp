/*
 * Brings a string's stored summary up to date. It reads the string's times or takes the given
 * ones, computes a StringSpan, writes it into the strings row and replaces the string's gaps rows.
 * updateAll does this for each string id and stops at the first failure.
 */
#include "archive/StringSpanUpdate.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

#include "archive/Archive.h"
#include "archive/StringSpan.h"

namespace {

// The database's own text is preferred; Qt's general text is used only when that is empty.
bool failed(const QSqlQuery& q, QString* error) {
  if (error) *error = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
  return false;
}

}  // namespace

bool StringSpanUpdate::update(Archive& archive, int64_t stringId, QString* error, const std::vector<int64_t>* known) {
  std::vector<int64_t> times;
  if (!known) {
    QSqlQuery q(archive.db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT t FROM measurements WHERE string_id = ? ORDER BY t"));
    q.addBindValue(qlonglong(stringId));
    if (!q.exec()) return failed(q, error);
    while (q.next()) times.push_back(q.value(0).toLongLong());
  }
  const StringSpan span = StringSpan::of(known ? *known : times);

  QSqlQuery u(archive.db());
  u.prepare(QStringLiteral("UPDATE strings SET first_t = ?, last_t = ?, measurements = ?, period_s = ? WHERE id = ?"));
  // A string with no measurements stores NULL for first and last, and 0 for the count and the
  // period.
  u.addBindValue(span.count ? QVariant(qlonglong(span.first)) : QVariant(QMetaType(QMetaType::LongLong)));
  u.addBindValue(span.count ? QVariant(qlonglong(span.last)) : QVariant(QMetaType(QMetaType::LongLong)));
  u.addBindValue(qlonglong(span.count));
  u.addBindValue(qlonglong(span.period));
  u.addBindValue(qlonglong(stringId));
  if (!u.exec()) return failed(u, error);
  // All old gaps are deleted first, so fewer gaps than before leave none of the old ones behind.
  u.prepare(QStringLiteral("DELETE FROM gaps WHERE string_id = ?"));
  u.addBindValue(qlonglong(stringId));
  if (!u.exec()) return failed(u, error);
  // With no gaps there is nothing to insert after the delete.
  if (span.gaps.empty()) return true;
  u.prepare(QStringLiteral("INSERT INTO gaps (string_id, from_t, to_t) VALUES (?, ?, ?)"));
  for (const StringSpan::Gap& g : span.gaps) {
    u.addBindValue(qlonglong(stringId));
    u.addBindValue(qlonglong(g.from));
    u.addBindValue(qlonglong(g.to));
    if (!u.exec()) return failed(u, error);
  }
  return true;
}

bool StringSpanUpdate::updateAll(Archive& archive, QString* error) {
  QSqlQuery q(archive.db());
  // All ids are read before any update runs, so no update is interleaved with this open result.
  if (!q.exec(QStringLiteral("SELECT id FROM strings ORDER BY id"))) return failed(q, error);
  std::vector<int64_t> ids;
  while (q.next()) ids.push_back(q.value(0).toLongLong());
  for (const int64_t id : ids)
    if (!update(archive, id, error)) return false;
  return true;
}
