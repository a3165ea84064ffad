/*
 * Reads an archive's catalogue and renders it as JSON or Russian text. read makes one joined pass
 * over loggers and their strings, then fills in gaps from a second query through an id-to-string
 * map. toJson and toText format times through timeText and render positions as depths.
 */
#include "archive/ArchiveCatalog.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

#include <map>

#include "archive/Archive.h"
#include "archive/ArchiveImport.h"
#include "data/DayCount.h"

// Archive seconds are turned into the data files' day count, then into ISO text.
QString ArchiveCatalog::timeText(int64_t seconds) { return IsoTimeText(ArchiveImport::dayCountOf(seconds)); }

std::vector<int16_t> ArchiveCatalog::parsePositions(const QString& text) {
  std::vector<int16_t> out;
  // An empty string gives no positions; without this check, split would yield one empty part, read
  // as 0. Otherwise "0,50,100" gives {0, 50, 100}, and a non-numeric part becomes 0.
  if (text.isEmpty()) return out;
  for (const QString& part : text.split(QLatin1Char(','))) out.push_back(static_cast<int16_t>(part.toInt()));
  return out;
}

std::optional<ArchiveCatalog> ArchiveCatalog::read(Archive& archive, QString* error) {
  ArchiveCatalog c;
  QSqlQuery q(archive.db());
  q.setForwardOnly(true);
  // The LEFT JOIN keeps loggers without strings as one row with a null string id. Ordering by l.id
  // keeps each logger's rows together, so comparing against back() detects a new logger.
  if (!q.exec(QStringLiteral("SELECT l.id, l.comment, l.firmware, l.radio, s.id, s.serial, s.type, s.positions, "
                             "s.first_t, s.last_t, s.measurements, s.period_s "
                             "FROM loggers l LEFT JOIN strings s ON s.logger_id = l.id ORDER BY l.id, s.id"))) {
    if (error) *error = archive.failure(q.lastError().text());
    return std::nullopt;
  }
  std::map<int64_t, String*> byId;
  while (q.next()) {
    const QString id = q.value(0).toString();
    if (c.loggers.empty() || c.loggers.back().id != id)
      c.loggers.push_back({id, q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0, {}});
    // A logger with no strings still gets its entry, with an empty string list.
    if (q.value(4).isNull()) continue;
    String s;
    s.id = q.value(4).toLongLong();
    s.serial = q.value(5).toInt();
    s.type = q.value(6).toInt();
    s.positions = parsePositions(q.value(7).toString());
    s.span.first = q.value(8).toLongLong();
    s.span.last = q.value(9).toLongLong();
    s.span.count = q.value(10).toLongLong();
    s.span.period = q.value(11).toLongLong();
    c.loggers.back().strings.push_back(std::move(s));
  }
  // Pointers are collected only after all push_backs have finished, because growing a vector may
  // move its elements.
  for (Logger& l : c.loggers)
    for (String& s : l.strings) byId[s.id] = &s;
  // Rows come ordered by from_t, so each string's gaps are kept in time order. Gaps whose string
  // is not in the map are skipped.
  if (!q.exec(QStringLiteral("SELECT string_id, from_t, to_t FROM gaps ORDER BY string_id, from_t"))) {
    if (error) *error = archive.failure(q.lastError().text());
    return std::nullopt;
  }
  while (q.next()) {
    const auto it = byId.find(q.value(0).toLongLong());
    if (it != byId.end()) it->second->span.gaps.push_back({q.value(1).toLongLong(), q.value(2).toLongLong()});
  }
  return c;
}

// A linear search; returns null for an unknown id.
const ArchiveCatalog::Logger* ArchiveCatalog::logger(const QString& id) const {
  for (const Logger& l : loggers)
    if (l.id == id) return &l;
  return nullptr;
}

QJsonObject ArchiveCatalog::toJson() const {
  QJsonArray list;
  for (const Logger& l : loggers) {
    QJsonArray strings;
    for (const String& s : l.strings) {
      QJsonArray depths;
      // Hundredths of a metre become metres: 50 gives 0.5.
      for (const int16_t p : s.positions) depths.append(p / 100.0);
      QJsonArray gaps;
      for (const StringSpan::Gap& g : s.span.gaps)
        gaps.append(QJsonObject{{"from", timeText(g.from)}, {"to", timeText(g.to)}});
      // A string with no measurements gets null first and last values instead of formatting an
      // empty span.
      const bool any = s.span.count > 0;
      strings.append(QJsonObject{{"serial", s.serial},
                                 {"type", s.type},
                                 {"depths_m", depths},
                                 {"first", any ? QJsonValue(timeText(s.span.first)) : QJsonValue()},
                                 {"last", any ? QJsonValue(timeText(s.span.last)) : QJsonValue()},
                                 {"measurements", qint64(s.span.count)},
                                 {"gaps", gaps}});
    }
    list.append(QJsonObject{{"id", l.id}, {"comment", l.comment}, {"strings", strings}});
  }
  return QJsonObject{{"loggers", list}};
}

QString ArchiveCatalog::toText() const {
  if (loggers.empty()) return QStringLiteral("архив пуст\n");
  QString out;
  for (const Logger& l : loggers) {
    out += l.comment.isEmpty() ? l.id + QLatin1Char('\n') : QStringLiteral("%1 (%2)\n").arg(l.id, l.comment);
    for (const String& s : l.strings) {
      out += QStringLiteral("  термокоса %1, тип %2, датчиков %3: ").arg(s.serial).arg(s.type).arg(s.positions.size());
      // A string with no measurements prints no span and no gaps.
      if (s.span.count == 0) {
        out += QStringLiteral("замеров нет\n");
        continue;
      }
      out +=
          QStringLiteral("%1 .. %2, замеров %3\n").arg(timeText(s.span.first), timeText(s.span.last)).arg(s.span.count);
      for (const StringSpan::Gap& g : s.span.gaps)
        out += QStringLiteral("    пропуск: %1 .. %2\n").arg(timeText(g.from), timeText(g.to));
    }
  }
  return out;
}
