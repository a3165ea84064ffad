/*
 * Imports the loggers of a data file, or of sets already in memory, into the archive inside one
 * transaction, so a failure at any step rolls everything back and returns a refused report.
 * importFile checks and reads the file, judges its signature and hashes its bytes, then passes its
 * content through loggersOf to importLoggers. importLoggers records the import, upserts each
 * logger, finds or adds each string, and streams that string's measurements in time order through
 * a MeasurementWriter. The writer's counts of added, repeated and conflicting rows are summed into
 * the report, and the string's span is updated when rows were added.
 */
#include "archive/ArchiveImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "archive/Archive.h"
#include "archive/FileDigest.h"
#include "archive/MeasurementWriter.h"
#include "archive/StringSpanUpdate.h"
#include "data/DataFileMerge.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/DataFileTexts.h"
#include "data/DayCount.h"

namespace {

// Seconds from 30.12.1899 (day count 0) to 01.01.1970.
constexpr int64_t EpochOffset = int64_t(25569) * 86400;

// Joins the sensor distances with commas and no spaces, e.g. {0, 50, 100} gives "0,50,100" and an
// empty list gives an empty text; this text is part of the key that tells strings apart.
QString positionsText(const std::vector<int16_t>& distances) {
  QString out;
  for (size_t i = 0; i < distances.size(); ++i) {
    if (i) out += QLatin1Char(',');
    out += QString::number(distances[i]);
  }
  return out;
}

// Prefers the database server's own message and falls back to Qt's text when the server gave none.
QString reasonOf(const QSqlQuery& q) {
  const QSqlError e = q.lastError();
  return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}

// A null QString is bound as SQL NULL; the archive's texts are never NULL.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// A refused report carries no counts, so line() prints only the reason.
ArchiveImportReport refusedReport(const QString& name, const QString& reason) {
  ArchiveImportReport r;
  r.name = name;
  r.refused = true;
  r.reason = reason;
  return r;
}

}  // namespace

// Example: added 10, repeats 2, conflicts 0 gives "name: новых 10, повторов 2, расхождений 0".
QString ArchiveImportReport::line() const {
  if (refused) return QStringLiteral("%1: не импортирован: %2").arg(name, reason);
  return QStringLiteral("%1: новых %2, повторов %3, расхождений %4").arg(name).arg(added).arg(repeats).arg(conflicts);
}

// listed holds at most MeasurementWriter::ListedConflicts entries while conflicts counts all of
// them, e.g. 25 conflicts with 20 listed adds a last line saying 5 more.
QString ArchiveImportReport::conflictLines() const {
  QString out;
  for (const Conflict& c : listed)
    out += QStringLiteral("  расхождение: %1, термокоса %2, %3 (оставлен замер архива)\n")
               .arg(c.loggerId)
               .arg(c.serial)
               .arg(IsoTimeText(ArchiveImport::dayCountOf(c.t)));
  if (conflicts > static_cast<int64_t>(listed.size()))
    out += QStringLiteral("  и ещё расхождений: %1\n").arg(conflicts - static_cast<int64_t>(listed.size()));
  return out;
}

// Rounds to the nearest whole second, so a day count carrying a tiny fraction still gives one key;
// e.g. 25569.5 (noon of 01.01.1970) gives 2209204800 - 2209161600 = 43200.
int64_t ArchiveImport::secondsOf(double dayCount) { return std::llround(dayCount * 86400.0) - EpochOffset; }

// Exact inverse of secondsOf for whole seconds: 43200 gives (43200 + 2209161600) / 86400 =
// 25569.5.
double ArchiveImport::dayCountOf(int64_t seconds) { return static_cast<double>(seconds + EpochOffset) / 86400.0; }

// Falls back from USER to LOGNAME to "?", so the result always has the form "user@machine".
QString ArchiveImport::whoImports() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  if (user.isEmpty()) user = QStringLiteral("?");
  return user + QLatin1Char('@') + QSysInfo::machineHostName();
}

// A USB file gives at most one logger, at index 0 of its set, and none when the set holds no
// logger; a radio file gives one logger per entry, up to the shorter of its logger list and its
// set.
std::vector<ArchiveImport::Logger> ArchiveImport::loggersOf(const DataFileContent& c) {
  std::vector<Logger> out;
  if (c.usbFile) {
    if (c.usbSet.loggerCount() > 0)
      out.push_back({c.usbHeader.loggerId, QString(), c.usbHeader.firmware, false, &c.usbSet, 0});
    return out;
  }
  for (size_t i = 0; i < c.radioLoggers.size() && static_cast<int>(i) < c.radioSet.loggerCount(); ++i)
    out.push_back({c.radioLoggers[i].LoggerId, c.radioLoggers[i].Comment, c.radioLoggers[i].Firmware, true, &c.radioSet,
                   static_cast<int>(i)});
  return out;
}

// Checks run cheapest first: the name, then a full parse, then the signature, and only then the
// hash of the bytes.
ArchiveImportReport ArchiveImport::importFile(const QString& fileName, bool acceptUnsigned) {
  if (!DataFileTexts::IsDataFileName(fileName))
    return refusedReport(fileName, QStringLiteral("не файл данных (*.tmd)"));
  DataFileContent content;
  QString reason;
  if (!DataFileReader(DataFileParser::currentCenturyBase()).readFile(fileName, content, reason))
    return refusedReport(fileName, QStringLiteral("не открывается: ") + reason);
  // No logger line at all means the parser read something that is not a data file.
  if (content.loggerLines == 0) return refusedReport(fileName, QStringLiteral("это не файл данных"));
  if (!content.endReached)
    return refusedReport(fileName, QStringLiteral("не читается до конца (строка %1)").arg(content.errorLine));
  Source source;
  source.name = fileName;
  // The content is moved into a merge input only so that unsignedReason can judge it; from here on
  // it is read through probe.content.
  DataFileMerge::Input probe;
  probe.content = std::move(content);
  const QString problem = DataFileMerge::unsignedReason(probe);
  if (!problem.isEmpty() && !acceptUnsigned) return refusedReport(fileName, problem);
  // The signature column records either that the file is signed or why it was taken without a
  // signature.
  source.signature = problem.isEmpty() ? QStringLiteral("подписан") : QStringLiteral("принят: ") + problem;

  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return refusedReport(fileName, QStringLiteral("не открывается: ") + file.errorString());
  // The written time comes from the file's first line (read up to 256 bytes); the file's
  // modification time is used when that line gives none.
  source.written = DataFileMerge::writtenTime(file.readLine(256));
  if (!source.written.isValid()) source.written = QFileInfo(fileName).lastModified();
  // readLine moved the position forward and sha256 hashes from the current position, so without
  // this seek the first line would be left out of the digest.
  file.seek(0);
  source.sha256 = FileDigest::sha256(file, &reason);
  // An empty digest means the read failed; the import is refused before the transaction starts.
  if (source.sha256.isEmpty()) return refusedReport(fileName, QStringLiteral("не читается: ") + reason);
  return importContent(probe.content, source);
}

ArchiveImportReport ArchiveImport::importContent(const DataFileContent& content, const Source& source) {
  return importLoggers(loggersOf(content), source);
}

// Every step after begin() either succeeds or goes through abort, which rolls the transaction
// back, so a refused report always means nothing was written.
ArchiveImportReport ArchiveImport::importLoggers(const std::vector<Logger>& given, const Source& source) {
  ArchiveImportReport report;
  report.name = source.name;
  QString why;
  const auto abort = [&](const QString& reason) {
    archive_.rollback();
    return refusedReport(source.name,
                         archive_.failure(QStringLiteral("импорт прерван, ничего не записано: ") + reason));
  };
  // Loggers in the order of their identifiers: two importers sharing loggers lock them in
  // the same order, so neither can wait for the other in a circle.
  std::vector<Logger> loggers = given;
  std::stable_sort(loggers.begin(), loggers.end(), [](const Logger& a, const Logger& b) { return a.id < b.id; });

  // The transaction starts before the writer is created because the PostgreSQL writer makes its
  // staging table inside it.
  if (!archive_.begin(&why)) return abort(why);
  auto writer = MeasurementWriter::create(archive_, &why);
  if (!writer) return abort(why);

  QSqlQuery q(archive_.db());
  // RETURNING gives the new import's id, which every measurement and conflict row of this import
  // refers to.
  q.prepare(
      QStringLiteral("INSERT INTO imports (file_name, sha256, imported_at, imported_by, file_written, signature) "
                     "VALUES (?, ?, ?, ?, ?, ?) RETURNING id"));
  q.addBindValue(text(source.name));
  q.addBindValue(text(source.sha256));
  q.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
  q.addBindValue(whoImports());
  // An unknown file date is stored as NULL rather than as an empty text.
  q.addBindValue(source.written.isValid() ? QVariant(source.written.toString(Qt::ISODate)) : QVariant());
  q.addBindValue(text(source.signature));
  if (!q.exec() || !q.next()) return abort(reasonOf(q));
  const int64_t importId = q.value(0).toLongLong();
  // The query is finished so its result does not stay open while the following statements run.
  q.finish();

  QSqlQuery upsertLogger(archive_.db());
  // An existing logger keeps its stored comment and firmware when the new ones are empty (or
  // firmware is 'n/a'), and radio never goes back from 1 to 0; e.g. a USB file imported after a
  // radio file leaves the logger marked as radio.
  upsertLogger.prepare(QStringLiteral(
      "INSERT INTO loggers (id, comment, firmware, radio) VALUES (?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
      "comment = CASE WHEN excluded.comment <> '' THEN excluded.comment ELSE loggers.comment END, "
      "firmware = CASE WHEN excluded.firmware NOT IN ('', 'n/a') THEN excluded.firmware ELSE loggers.firmware END, "
      "radio = CASE WHEN excluded.radio <> 0 THEN 1 ELSE loggers.radio END"));
  QSqlQuery addString(archive_.db());
  // DO NOTHING makes a known string a no-op; findString then reads its id whether it was just
  // added or already stored.
  addString.prepare(
      QStringLiteral("INSERT INTO strings (logger_id, serial, type, positions) VALUES (?, ?, ?, ?) "
                     "ON CONFLICT (logger_id, serial, type, positions) DO NOTHING"));
  QSqlQuery findString(archive_.db());
  findString.prepare(
      QStringLiteral("SELECT id, measurements FROM strings WHERE logger_id = ? AND serial = ? AND type = ? AND "
                     "positions = ?"));

  // These buffers are reused from string to string, so they are not allocated again for each one.
  std::vector<char> values;
  std::vector<int> order;
  std::vector<int64_t> keys;
  for (const Logger& l : loggers) {
    upsertLogger.addBindValue(text(l.id));
    upsertLogger.addBindValue(text(l.comment));
    upsertLogger.addBindValue(text(l.firmware));
    upsertLogger.addBindValue(l.radio ? 1 : 0);
    // The upsert also takes this logger's row for the rest of the transaction, which the writer's
    // empty case relies on.
    if (!upsertLogger.exec()) return abort(reasonOf(upsertLogger));
    const MeasurementSet& set = *l.set;
    for (int k = 0; k < set.tkCount(l.index); ++k) {
      // The serial is taken as an unsigned 16-bit number, so it always lies between 0 and 65535.
      const int serial = static_cast<uint16_t>(set.TkSn[l.index][k]);
      const int type = set.TkType[l.index][k];
      const QString positions = positionsText(set.Distance[l.index][k]);
      // Both queries get the same four values; the insert runs first so the select always finds
      // the row.
      for (QSqlQuery* s : {&addString, &findString}) {
        s->addBindValue(text(l.id));
        s->addBindValue(serial);
        s->addBindValue(type);
        s->addBindValue(text(positions));
        if (!s->exec()) return abort(reasonOf(*s));
      }
      if (!findString.next()) return abort(QStringLiteral("термокоса не записалась"));
      const int64_t stringId = findString.value(0).toLongLong();
      // A string with nothing stored yet holds exactly this import's times afterwards. (A
      // second importer of a new string waits for the first to commit the string's row, so
      // it sees the first one's count.)
      const bool wasEmpty = findString.value(1).toLongLong() == 0;
      findString.finish();

      const int n = set.measurementCount(l.index, k);
      const auto& times = set.MeasTime[l.index][k];
      const auto& temp = set.Temp[l.index][k];
      const auto& battery = set.BatteryVoltage[l.index][k];
      const size_t sensors = temp.size();
      // Sorts indices rather than rows; the stable sort keeps equal times in file order, and
      // writers need rows in time order to pair repeated times.
      order.resize(static_cast<size_t>(n));
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(),
                       [&times](int a, int b) { return times[size_t(a)] < times[size_t(b)]; });
      // Two bytes per sensor; measurements of one string all have the same number of sensors.
      values.resize(sensors * 2);
      if (!writer->beginString(importId, stringId, wasEmpty, &why)) return abort(why);
      keys.clear();
      for (const int j : order) {
        const int64_t t = secondsOf(times[size_t(j)]);
        // For a string that was empty, the distinct times are collected (adjacent equal times
        // once) and handed to the span update.
        if (wasEmpty && (keys.empty() || keys.back() != t)) keys.push_back(t);
        // Sensor s goes to bytes 2s and 2s+1, little-endian, as the archive stores values.
        for (size_t s = 0; s < sensors; ++s) qToLittleEndian<int16_t>(temp[s][size_t(j)], values.data() + 2 * s);
        if (!writer->add(t, battery[size_t(j)], values.data(), static_cast<int>(values.size()), &why))
          return abort(why);
      }
      MeasurementWriter::Counts counts;
      if (!writer->endString(counts, &why)) return abort(why);
      report.added += counts.added;
      report.repeats += counts.repeats;
      report.conflicts += counts.conflicts;
      for (const int64_t t : counts.conflictTimes)
        if (report.listed.size() < MeasurementWriter::ListedConflicts) report.listed.push_back({l.id, serial, t});
      // The span is updated only when the string actually gained rows; a string that was empty
      // passes its collected times.
      if (counts.added > 0 && !StringSpanUpdate::update(archive_, stringId, &why, wasEmpty ? &keys : nullptr))
        return abort(why);
    }
  }
  writer.reset();
  // A failed commit is handled like any other failure: rolled back and reported as refused.
  if (!archive_.commit(&why)) return abort(why);
  return report;
}
