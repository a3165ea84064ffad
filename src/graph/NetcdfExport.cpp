/*
 * Writes one thermal string of a MeasurementSet as a NetCDF-4 file. write validates the string and
 * orders its sensors by depth, then has select pick, sort and deduplicate the measurements of the
 * requested period. It then defines dimensions, variables and attributes through NcFile and writes
 * the data in blocks of ChunkTimes. The file is built under a temporary name beside the target,
 * synced and renamed over the target only after every step has succeeded. Any failure removes the
 * partial file and reports the first reason NcFile recorded.
 */
#include "graph/NetcdfExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <netcdf.h>
#include <numeric>
#include <unistd.h>
#include <vector>

#include "Version.h"
#include "base/Clock.h"
#include "base/DateTimeValue.h"
#include "base/SystemErrorText.h"
#include "data/DayCount.h"

namespace {

// This TkType value marks a string that measures other quantities; write refuses such strings.
constexpr uint8_t kOtherQuantities = 4;
constexpr float kFill = NC_FILL_FLOAT;
constexpr int kDeflateLevel = 1;

QString serialText(int16_t serial) {
  // The serial is shown unsigned and zero-padded to 5 digits: 42 becomes 00042, and a stored -1
  // becomes 65535.
  return QStringLiteral("%1").arg(static_cast<uint16_t>(serial), 5, 10, QLatin1Char('0'));
}

/// An open NetCDF file that is closed on every way out, and the first failure's reason.
class NcFile {
 public:
  ~NcFile() {
    // The handle is closed only when creation succeeded and close() was not called, so every early
    // return from write releases it.
    if (open_) nc_close(id_);
  }

  bool create(const QByteArray& path) {
    // errno is cleared before the library call so that statusText sees only what this call set.
    errno = 0;
    // The reserving QTemporaryFile removed its file on leaving its block, so the name is free.
    // NC_NOCLOBBER makes creation fail rather than overwrite anything that took the name since.
    const int status = nc_create(path.constData(), NC_NETCDF4 | NC_CLASSIC_MODEL | NC_NOCLOBBER, &id_);
    open_ = status == NC_NOERR;
    return check(status, "не удалось создать файл NetCDF");
  }

  /// False, with the reason kept, when status tells a failure.
  bool check(int status, const char* stage) {
    if (status == NC_NOERR) return true;
    // Only the first reason is kept, so the close() that follows a failure cannot hide its cause.
    if (reason_.isEmpty()) reason_ = QString::fromUtf8(stage) + QStringLiteral(": ") + statusText(status);
    return false;
  }

  bool close() {
    // open_ is cleared first so the destructor never closes the handle a second time, even when
    // nc_close fails.
    open_ = false;
    errno = 0;
    return check(nc_close(id_), "не удалось завершить файл NetCDF");
  }

  int id() const { return id_; }
  const QString& reason() const { return reason_; }

  bool text(int var, const char* name, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    // The length is taken in UTF-8 bytes, not in QString characters; a Cyrillic letter takes two
    // bytes.
    return check(nc_put_att_text(id_, var, name, static_cast<size_t>(bytes.size()), bytes.constData()),
                 "не удалось описать содержимое файла NetCDF");
  }

 private:
  /// The library's words, and the system's reason when a write of the storage layer failed
  /// for want of room or a failing device (the library then only says its layer failed).
  static QString statusText(int status) {
    // A positive status is the system's error number.
    if (status > 0) return SystemErrorText::fromErrno(status);
    // errno is read before nc_strerror or anything else can change it.
    const int cause = errno;
    QString text = QString::fromUtf8(nc_strerror(status));
    if (status == NC_EHDFERR &&
        (cause == ENOSPC || cause == EFBIG || cause == EDQUOT || cause == EIO || cause == EROFS))
      text += QStringLiteral(" (") + SystemErrorText::fromErrno(cause) + QLatin1Char(')');
    return text;
  }

  int id_ = -1;
  bool open_ = false;
  QString reason_;
};

/// The measurements of the string to write: set indices in time order, each second once.
struct Selection {
  std::vector<int> order;
  std::vector<double> seconds;  ///< of each set index
  QString problem;
};

// Seconds are computed for every measurement, not only those in range, because later code indexes
// them by set index.
Selection select(const MeasurementSet& set, int logger, int tk, const NetcdfExport::Options& options) {
  Selection s;
  const auto& times = set.MeasTime[logger][tk];
  const auto& battery = set.BatteryVoltage[logger][tk];
  const auto& temp = set.Temp[logger][tk];
  s.seconds.resize(times.size());
  for (size_t m = 0; m < times.size(); ++m) s.seconds[m] = NetcdfExport::secondsSince1970(times[m]);
  const auto bound = [](const QDateTime& t, double open) {
    return t.isValid() ? NetcdfExport::secondsSince1970(DateTimeValue::fromQDateTime(t)) : open;
  };
  // An invalid end becomes an infinite bound, so every time passes on that side.
  const double from = bound(options.from, -INFINITY);
  const double to = bound(options.to, INFINITY);
  s.order.reserve(times.size());
  for (size_t m = 0; m < times.size(); ++m)
    if (s.seconds[m] >= from && s.seconds[m] <= to) s.order.push_back(static_cast<int>(m));
  // The stable sort keeps the set's order among equal seconds, so the first of a duplicate pair in
  // the set is the one kept.
  std::stable_sort(s.order.begin(), s.order.end(), [&](int a, int b) { return s.seconds[a] < s.seconds[b]; });

  // A time coordinate holds each time once. The same measurement delivered twice is one;
  // two that disagree would have to lose one of them, which is not this file's choice.
  const auto same = [&](int a, int b) {
    // Two measurements count as the same when the battery value and every sensor's temperature
    // match.
    if (battery[a] != battery[b]) return false;
    return std::all_of(temp.begin(), temp.end(), [&](const std::vector<int16_t>& v) { return v[a] == v[b]; });
  };
  size_t kept = 0;
  for (size_t k = 0; k < s.order.size(); ++k) {
    const int m = s.order[k];
    // After sorting, equal seconds are adjacent, so comparing with the last kept entry finds every
    // duplicate. Seconds 10, 20, 20, 30 with a matching pair keep three rows.
    if (kept > 0 && s.seconds[s.order[kept - 1]] == s.seconds[m]) {
      if (!same(s.order[kept - 1], m)) {
        s.problem = QStringLiteral("два замера %1 с разными значениями").arg(IsoTimeText(times[m]));
        return s;
      }
      continue;
    }
    // The order vector is compacted in place, and kept never passes k.
    s.order[kept++] = m;
  }
  s.order.resize(kept);
  return s;
}

bool fail(QString* error, const QString& reason) {
  // error may be null; the caller then gets only false.
  if (error) *error = reason;
  return false;
}

}  // namespace

double NetcdfExport::secondsSince1970(double dayCount) {
  const DayCount t = DayCount::split(dayCount);
  // Whole days are converted to seconds and the second of day is added. A date 2 days past the
  // epoch at second 3600 gives 2 × 86400 + 3600 = 176400.
  return static_cast<double>(QDate(1970, 1, 1).daysTo(t.date)) * 86400.0 + t.secondOfDay;
}

bool NetcdfExport::write(const MeasurementSet& set, int logger, int tk, const QString& loggerId,
                         const QString& fileName, QString* error) {
  return write(set, logger, tk, loggerId, fileName, error, Options());
}

bool NetcdfExport::write(const MeasurementSet& set, int logger, int tk, const QString& loggerId,
                         const QString& fileName, QString* error, const Options& options) {
  // The indices are checked before any use of the set's nested arrays.
  if (logger < 0 || logger >= set.loggerCount() || tk < 0 || tk >= set.tkCount(logger))
    return fail(error, QStringLiteral("нет такой термокосы"));
  if (set.TkType[logger][tk] == kOtherQuantities)
    return fail(error, QStringLiteral("термокоса измеряет другие величины, а не температуру по глубине"));
  const auto& distances = set.Distance[logger][tk];
  if (distances.empty()) return fail(error, QStringLiteral("у термокосы нет датчиков"));

  // The depth axis runs down from the shallowest sensor, whatever the string's own order.
  std::vector<int> sensors(distances.size());
  std::iota(sensors.begin(), sensors.end(), 0);
  std::stable_sort(sensors.begin(), sensors.end(), [&](int a, int b) { return distances[a] < distances[b]; });
  std::vector<double> depths;
  for (const int s : sensors) {
    // The distance is divided by 100 to give metres; 150 becomes 1.5.
    const double depth = distances[s] / 100.0;
    // Because depths are sorted, two sensors at one position end up adjacent, and this check
    // catches them.
    if (!depths.empty() && depths.back() == depth)
      return fail(error, QStringLiteral("два датчика термокосы на одной глубине (%1 м)").arg(depth));
    depths.push_back(depth);
  }

  const Selection chosen = select(set, logger, tk, options);
  if (!chosen.problem.isEmpty()) return fail(error, chosen.problem);
  const auto count = chosen.order.size();

  // The file goes to a fresh name beside the target and takes its place only when whole.
  const QFileInfo target(fileName);
  QString partName;
  {
    // The temporary file is placed in the target's directory so that the final rename stays within
    // one filesystem.
    QTemporaryFile reserve(
        target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!reserve.open())
      return fail(error, QStringLiteral("нельзя создать файл в папке %1: %2")
                             .arg(QDir::toNativeSeparators(target.absolutePath()),
                                  SystemErrorText::translated(reserve.errorString())));
    // Only the name survives this block; the reserved file itself is removed when reserve is
    // destroyed.
    partName = reserve.fileName();
  }
  const QByteArray partPath = QFile::encodeName(partName);
  // From here on every failure removes the partial file before reporting.
  const auto discard = [&](const QString& reason) {
    QFile::remove(partName);
    return fail(error, reason);
  };

  const auto sensorCount = depths.size();
  const QString serial = serialText(set.TkSn[logger][tk]);
  const QString program = QStringLiteral("Tundrabase " TUNDRA_VERSION_TEXT);
  const QByteArray idBytes = loggerId.toUtf8();
  {
    NcFile nc;
    if (!nc.create(partPath)) return discard(nc.reason());
    const char* const defining = "не удалось описать содержимое файла NetCDF";
    const int f = nc.id();
    // A fixed time dimension lets the reader know its length at once; a dimension of length 0
    // is the unlimited one, which an empty string gets.
    int timeDim = 0, depthDim = 0, nameDim = 0;
    // A count of 0 defines the unlimited dimension, as the comment above describes.
    bool ok = nc.check(nc_def_dim(f, "time", count, &timeDim), defining) &&
              nc.check(nc_def_dim(f, "depth", sensorCount, &depthDim), defining) &&
              nc.check(nc_def_dim(f, "name_strlen", std::max<size_t>(1, static_cast<size_t>(idBytes.size())), &nameDim),
                       defining);

    int timeVar = 0, depthVar = 0, tempVar = 0, batteryVar = 0, idVar = 0;
    const int tempDims[] = {timeDim, depthDim};
    // The clamp keeps the chunk between 1 and ChunkTimes: 10000 times give 4096, and 0 times give
    // 1, since a chunk cannot be empty.
    const size_t timeChunk = std::clamp<size_t>(count, 1, ChunkTimes);
    const size_t tempChunks[] = {timeChunk, sensorCount};
    // Shuffled and deflated at a low level: ground temperatures change slowly, so most of
    // the gain comes at the first level, at little cost in time. Each chunk is written whole
    // once, so a cache of two chunks is enough; the library's default would keep the chunks
    // of a long string in memory until the file is closed.
    const auto compressed = [&](int var, const size_t* chunks, size_t chunkBytes) {
      return nc.check(nc_def_var_chunking(f, var, NC_CHUNKED, chunks), defining) &&
             nc.check(nc_def_var_deflate(f, var, 1, 1, kDeflateLevel), defining) &&
             nc.check(nc_set_var_chunk_cache(f, var, 2 * chunkBytes, 7, 1.0f), defining);
    };
    // The && chain stops at the first failing step, so no later definition runs and that step's
    // reason is the one kept.
    ok = ok && nc.check(nc_def_var(f, "time", NC_DOUBLE, 1, &timeDim, &timeVar), defining) &&
         compressed(timeVar, &timeChunk, timeChunk * sizeof(double)) &&
         nc.text(timeVar, "standard_name", QStringLiteral("time")) &&
         nc.text(timeVar, "long_name", QStringLiteral("время замера")) &&
         nc.text(timeVar, "units", QStringLiteral("seconds since 1970-01-01 00:00:00")) &&
         nc.text(timeVar, "calendar", QStringLiteral("standard")) && nc.text(timeVar, "axis", QStringLiteral("T")) &&
         nc.text(timeVar, "comment",
                 QStringLiteral("местное время по часам логгера, без перевода в UTC: часовой пояс не известен"));
    ok = ok && nc.check(nc_def_var(f, "depth", NC_DOUBLE, 1, &depthDim, &depthVar), defining) &&
         nc.text(depthVar, "standard_name", QStringLiteral("depth")) &&
         nc.text(depthVar, "long_name", QStringLiteral("глубина датчика")) &&
         nc.text(depthVar, "units", QStringLiteral("m")) && nc.text(depthVar, "positive", QStringLiteral("down")) &&
         nc.text(depthVar, "axis", QStringLiteral("Z"));
    ok = ok && nc.check(nc_def_var(f, "temperature", NC_FLOAT, 2, tempDims, &tempVar), defining) &&
         compressed(tempVar, tempChunks, timeChunk * sensorCount * sizeof(float)) &&
         nc.text(tempVar, "standard_name", QStringLiteral("temperature_in_ground")) &&
         nc.text(tempVar, "long_name", QStringLiteral("температура грунта")) &&
         nc.text(tempVar, "units", QStringLiteral("degree_Celsius")) &&
         nc.check(nc_put_att_float(f, tempVar, "_FillValue", NC_FLOAT, 1, &kFill), defining) &&
         nc.check(nc_put_att_float(f, tempVar, "missing_value", NC_FLOAT, 1, &kFill), defining) &&
         nc.text(tempVar, "coordinates", QStringLiteral("time depth station_id"));
    ok = ok && nc.check(nc_def_var(f, "battery_voltage", NC_FLOAT, 1, &timeDim, &batteryVar), defining) &&
         compressed(batteryVar, &timeChunk, timeChunk * sizeof(float)) &&
         nc.text(batteryVar, "long_name", QStringLiteral("напряжение батареи логгера")) &&
         nc.text(batteryVar, "units", QStringLiteral("V")) &&
         nc.text(batteryVar, "coordinates", QStringLiteral("time station_id"));
    ok = ok && nc.check(nc_def_var(f, "station_id", NC_CHAR, 1, &nameDim, &idVar), defining) &&
         nc.text(idVar, "cf_role", QStringLiteral("timeseries_id")) &&
         nc.text(idVar, "long_name", QStringLiteral("идентификатор логгера"));

    std::vector<double> positions;
    // The positions keep the string's own sensor order, unlike depths, which are sorted.
    for (const int16_t d : distances) positions.push_back(d / 100.0);
    const int type = set.TkType[logger][tk];
    const QDateTime now = (options.clock ? *options.clock : Clock::system()).now();
    ok = ok && nc.text(NC_GLOBAL, "Conventions", QStringLiteral("CF-1.8")) &&
         nc.text(NC_GLOBAL, "featureType", QStringLiteral("timeSeriesProfile")) &&
         nc.text(NC_GLOBAL, "standard_name_vocabulary", QStringLiteral("CF Standard Name Table v78")) &&
         nc.text(NC_GLOBAL, "title",
                 QStringLiteral("Температура грунта: логгер %1, термокоса %2").arg(loggerId, serial)) &&
         nc.text(NC_GLOBAL, "source", program) && nc.text(NC_GLOBAL, "logger_id", loggerId) &&
         nc.text(NC_GLOBAL, "string_serial", serial) &&
         nc.check(nc_put_att_int(f, NC_GLOBAL, "string_type", NC_INT, 1, &type), defining) &&
         nc.check(nc_put_att_double(f, NC_GLOBAL, "sensor_positions_m", NC_DOUBLE, positions.size(), positions.data()),
                  defining) &&
         nc.text(NC_GLOBAL, "history",
                 now.toUTC().toString(Qt::ISODate) + QStringLiteral(" записан программой ") + program) &&
         (options.comment.isEmpty() || nc.text(NC_GLOBAL, "comment", options.comment)) &&
         nc.check(nc_enddef(f), defining);

    const char* const writing = "не удалось записать замеры в файл NetCDF";
    ok = ok && nc.check(nc_put_var_double(f, depthVar, depths.data()), writing) &&
         nc.check(nc_put_var_text(f, idVar, idBytes.isEmpty() ? " " : idBytes.constData()), writing);

    const auto& battery = set.BatteryVoltage[logger][tk];
    const auto& temp = set.Temp[logger][tk];
    std::vector<double> times;
    std::vector<float> volts;
    std::vector<float> block;
    // ok is part of the loop condition, so the first failed block ends the writing.
    for (size_t first = 0; ok && first < count; first += ChunkTimes) {
      const size_t n = std::min<size_t>(ChunkTimes, count - first);
      times.resize(n);
      volts.resize(n);
      block.resize(n * sensorCount);
      for (size_t k = 0; k < n; ++k) {
        // Row first + k of the file takes set index m. seconds, battery and temp are all indexed
        // by set index.
        const int m = chosen.order[first + k];
        times[k] = chosen.seconds[m];
        // The stored battery value is in hundredths of a volt: 365 gives 3.65 V.
        volts[k] = static_cast<float>(battery[m] / 100.0);
        for (size_t i = 0; i < sensorCount; ++i) {
          // temp is indexed sensor first, and sensors[i] picks the sensor of depth column i.
          const int16_t v = temp[sensors[i]][m];
          block[k * sensorCount + i] = v == NoTempValue ? kFill : static_cast<float>(v / 100.0);
        }
      }
      // errno is reset before each block so statusText can tell why this block's write failed.
      errno = 0;
      // The same start and extent serve the one-dimensional time and battery variables, which use
      // only their first element.
      const size_t start[] = {first, 0};
      const size_t extent[] = {n, sensorCount};
      ok = nc.check(nc_put_vara_double(f, timeVar, start, extent, times.data()), writing) &&
           nc.check(nc_put_vara_float(f, batteryVar, start, extent, volts.data()), writing) &&
           nc.check(nc_put_vara_float(f, tempVar, start, extent, block.data()), writing);
    }
    // close() runs even after a failure so the handle is released. It also runs before ok is
    // tested, so a failure while finishing counts too.
    if (!nc.close() || !ok) return discard(nc.reason());
  }

  // The file reaches the disk before it takes the earlier one's place.
  const int fd = ::open(partPath.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int cause = errno;
    // The cause is captured before close() can change errno.
    if (fd >= 0) ::close(fd);
    return discard(QStringLiteral("не удалось сохранить файл на диск: ") + SystemErrorText::fromErrno(cause));
  }
  ::close(fd);
  // std::rename replaces an existing target in a single step, so a reader sees either the old file
  // or the whole new one.
  if (std::rename(partPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    const int cause = errno;
    return discard(QStringLiteral("не удалось заменить файл %1: %2")
                       .arg(QDir::toNativeSeparators(target.absoluteFilePath()), SystemErrorText::fromErrno(cause)));
  }
  return true;
}
