/*
 * Loads one logger's strings from an archive into a merge result. The first query reads the
 * logger, the second picks its strings by serial or id and adds them to the set, and the third
 * streams each string's measurements within an optional time range.
 */
#include "archive/ArchiveExtract.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include "archive/Archive.h"
#include "archive/ArchiveCatalog.h"
#include "archive/ArchiveImport.h"

namespace {

// Uses the server's text when it has one, else Qt's combined error text. Always returns false, so
// callers can return its result directly.
bool failed(Archive& archive, const QSqlQuery& q, QString* error) {
  if (error) {
    const QSqlError e = q.lastError();
    *error = archive.failure(e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed());
  }
  return false;
}

}  // namespace

bool ArchiveExtract::load(Archive& archive, const Selection& selection, DataFileMerge::Result& result, QString* error) {
  result = DataFileMerge::Result();
  QSqlQuery q(archive.db());
  q.prepare(QStringLiteral("SELECT comment, firmware, radio FROM loggers WHERE id = ?"));
  q.addBindValue(selection.loggerId);
  if (!q.exec()) return failed(archive, q, error);
  if (!q.next()) {
    if (error) *error = archive.failure(QStringLiteral("нет логгера %1").arg(selection.loggerId));
    return false;
  }
  RfLogger logger;
  logger.LoggerId = selection.loggerId;
  logger.Comment = q.value(0).toString();
  if (!q.value(1).toString().isEmpty()) logger.Firmware = q.value(1).toString();
  // A logger stored without the radio flag is marked as USB data.
  result.usb = q.value(2).toInt() == 0;
  result.loggers.push_back(logger);
  // One logger slot is created and all its per-string arrays are emptied, so strings added below
  // start at index 0.
  result.set.reset(1);
  result.set.TkSn[0].clear();
  result.set.TkType[0].clear();
  result.set.Distance[0].clear();
  result.set.MeasTime[0].clear();
  result.set.BatteryVoltage[0].clear();
  result.set.Temp[0].clear();

  q.prepare(
      QStringLiteral("SELECT id, serial, type, positions, measurements FROM strings WHERE logger_id = ? ORDER BY id"));
  q.addBindValue(selection.loggerId);
  if (!q.exec()) return failed(archive, q, error);
  struct Wanted {
    int64_t id;
    int tk;
    int64_t count;
  };
  std::vector<Wanted> wanted;
  while (q.next()) {
    const int serial = q.value(1).toInt();
    // Each given filter must match; with neither serial nor stringId set, every string of the
    // logger is taken.
    if ((selection.serial && *selection.serial != serial) ||
        (selection.stringId && *selection.stringId != q.value(0).toLongLong()))
      continue;
    // addString returns the string's index in the set; that index, not the archive id, addresses
    // its arrays below.
    const int tk = result.set.addString(0, static_cast<int16_t>(serial), static_cast<uint8_t>(q.value(2).toInt()),
                                        ArchiveCatalog::parsePositions(q.value(3).toString()));
    wanted.push_back({q.value(0).toLongLong(), tk, q.value(4).toLongLong()});
  }
  // The message names the serial when one was asked for, else says the logger has no strings at
  // all.
  if (wanted.empty()) {
    if (error)
      *error = archive.failure(
          selection.serial
              ? QStringLiteral("у логгера %1 нет термокосы %2").arg(selection.loggerId).arg(*selection.serial)
              : QStringLiteral("у логгера %1 нет термокос").arg(selection.loggerId));
    return false;
  }

  QSqlQuery rows(archive.db());
  rows.setForwardOnly(true);
  // One prepared query is reused for every string; its three values are bound again on each pass.
  rows.prepare(
      QStringLiteral("SELECT t, battery, vals FROM measurements WHERE string_id = ? AND t >= ? AND t <= ? "
                     "ORDER BY t"));
  std::vector<int16_t> values;
  for (const Wanted& w : wanted) {
    rows.addBindValue(qlonglong(w.id));
    // An unset bound becomes the int64 extreme, so "t >= min" and "t <= max" leave that side open.
    rows.addBindValue(qlonglong(selection.from.value_or(std::numeric_limits<int64_t>::min())));
    rows.addBindValue(qlonglong(selection.to.value_or(std::numeric_limits<int64_t>::max())));
    if (!rows.exec()) return failed(archive, rows, error);
    const size_t sensors = result.set.Distance[0][size_t(w.tk)].size();
    values.assign(sensors, 0);
    auto& times = result.set.MeasTime[0][size_t(w.tk)];
    // The string's kept measurement count is used to reserve space for the times, voltages and
    // each sensor column.
    times.reserve(size_t(w.count));
    result.set.BatteryVoltage[0][size_t(w.tk)].reserve(size_t(w.count));
    for (auto& column : result.set.Temp[0][size_t(w.tk)]) column.reserve(size_t(w.count));
    while (rows.next()) {
      const QByteArray bytes = rows.value(2).toByteArray();
      // A row of another sensor count would shift values between sensors.
      if (static_cast<size_t>(bytes.size()) != 2 * sensors) {
        if (error)
          *error = archive.failure(QStringLiteral("повреждён замер %1 термокосы %2: %3 значений вместо %4")
                                       .arg(ArchiveCatalog::timeText(rows.value(0).toLongLong()))
                                       .arg(result.set.TkSn[0][size_t(w.tk)])
                                       .arg(bytes.size() / 2)
                                       .arg(sensors));
        return false;
      }
      // Each value is two little-endian bytes in sensor order: 3 sensors occupy 6 bytes, and
      // sensor 1 is read from bytes 2 and 3.
      for (size_t s = 0; s < sensors; ++s) values[s] = qFromLittleEndian<int16_t>(bytes.constData() + 2 * s);
      // Archive seconds are converted to the set's day count; the battery value is narrowed to
      // int16.
      result.set.appendMeasurement(0, w.tk, ArchiveImport::dayCountOf(rows.value(0).toLongLong()),
                                   static_cast<int16_t>(rows.value(1).toInt()), values.data());
      ++result.measurements;
    }
  }
  return true;
}
