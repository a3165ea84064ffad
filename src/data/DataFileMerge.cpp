/*
 * Merges already parsed data files into one measurement set, then writes it out and reports what
 * was taken. Within each logger, a measurement is identified by its thermal string (serial, type,
 * distances) and its whole second. merge makes two passes. The first registers loggers and strings
 * in input order, which fixes the output order. The second walks the inputs newest first and keeps
 * the first record seen for each second, counting repeats per file. readInputs vets each file and
 * dates it; write streams the result through QSaveFile; reportText and writeFailedText build the
 * Russian messages.
 */
#include "data/DataFileMerge.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "base/AtomicSave.h"
#include "base/Clock.h"
#include "base/NativeFileName.h"
#include "base/SystemErrorText.h"
#include "data/DataFileReader.h"
#include "data/DataFileTexts.h"
#include "data/DataFileWriter.h"

namespace {

// One measurement row. Equality compares the battery and every sensor value, so a re-read of the
// same row is a duplicate and any difference is a conflict.
struct Record {
  int16_t battery = 0;
  std::vector<int16_t> values;
  bool operator==(const Record&) const = default;
};

// A thermal string keyed by serial, type and sensor distances. The records are held in a std::map,
// so writing them out walks them in ascending time.
struct MergedString {
  int16_t serial = 0;
  uint8_t type = 0;
  std::vector<int16_t> distances;
  std::map<int64_t, Record> records;  ///< by time in whole seconds
};

// Comment and firmware stay empty after the first pass and are filled in the second from the
// newest input that has them.
struct MergedLogger {
  QString id;
  QString comment;
  QString firmware;
  std::vector<MergedString> strings;
};

// One logger of an input: its identity and where its strings lie.
struct InputLogger {
  QString id;
  QString comment;
  QString firmware;
  // Points into the DataFileContent it came from, so an InputLogger must not outlive that content;
  // index is the logger row in that set.
  const MeasurementSet* set;
  int index;
};

// A USB file yields at most one logger at row 0, and none when its set has no logger. A radio file
// yields loggers up to the shorter of its logger list and its set.
std::vector<InputLogger> loggersOf(const DataFileContent& c) {
  std::vector<InputLogger> out;
  if (c.usbFile) {
    if (c.usbSet.loggerCount() > 0)
      out.push_back({c.usbHeader.loggerId, QString(), c.usbHeader.firmware, &c.usbSet, 0});
    return out;
  }
  for (size_t i = 0; i < c.radioLoggers.size() && static_cast<int>(i) < c.radioSet.loggerCount(); ++i)
    out.push_back(
        {c.radioLoggers[i].LoggerId, c.radioLoggers[i].Comment, c.radioLoggers[i].Firmware, &c.radioSet, int(i)});
  return out;
}

// Rounding to whole seconds absorbs floating error in the day fraction, so the same time text in
// two files gives the same key. For example, 0.5 days gives 43200.
int64_t secondOf(double dayCount) { return std::llround(dayCount * 86400.0); }

// Linear search that needs all three to match, so equal serials with different sensor distances
// stay separate strings.
MergedString* findString(MergedLogger& logger, int16_t serial, uint8_t type, const std::vector<int16_t>& distances) {
  for (MergedString& s : logger.strings)
    if (s.serial == serial && s.type == type && s.distances == distances) return &s;
  return nullptr;
}

MergedLogger* findLogger(std::vector<MergedLogger>& loggers, const QString& id) {
  for (MergedLogger& l : loggers)
    if (l.id == id) return &l;
  return nullptr;
}

}  // namespace

DataFileMerge::Result DataFileMerge::merge(const std::vector<Input>& inputs) {
  Result result;
  std::vector<MergedLogger> loggers;
  // Loggers and strings in the order the inputs list them.
  bool allUsb = !inputs.empty();
  // Starts true only for a non-empty list, so no inputs never gives the USB form.
  for (const Input& in : inputs) {
    allUsb = allUsb && in.content.usbFile;
    for (const InputLogger& l : loggersOf(in.content)) {
      MergedLogger* m = findLogger(loggers, l.id);
      if (!m) {
        loggers.push_back({l.id, QString(), QString(), {}});
        // The pointer stays valid until the next push_back, which only happens for a later logger.
        m = &loggers.back();
      }
      for (int k = 0; k < l.set->tkCount(l.index); ++k) {
        const auto serial = l.set->TkSn[l.index][k];
        const auto type = l.set->TkType[l.index][k];
        const auto& distances = l.set->Distance[l.index][k];
        if (!findString(*m, serial, type, distances)) m->strings.push_back({serial, type, distances, {}});
      }
    }
  }

  // Newest first: what a newer file says of a time stands.
  std::vector<size_t> byAge(inputs.size());
  std::iota(byAge.begin(), byAge.end(), 0);
  // Valid dates come before invalid ones and newer before older; otherwise the later list position
  // comes first. Example: A (dated), B (undated), C (undated) gives A, C, B.
  std::stable_sort(byAge.begin(), byAge.end(), [&](size_t a, size_t b) {
    const QDateTime& wa = inputs[a].written;
    const QDateTime& wb = inputs[b].written;
    if (wa.isValid() != wb.isValid()) return wa.isValid();
    if (wa.isValid() && wa != wb) return wa > wb;
    return a > b;
  });
  result.files.resize(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) result.files[i].name = inputs[i].name;
  for (const size_t f : byAge) {
    FileReport& report = result.files[f];
    for (const InputLogger& l : loggersOf(inputs[f].content)) {
      // Always found: the first pass registered every logger and string that loggersOf and the
      // same keys yield here.
      MergedLogger& m = *findLogger(loggers, l.id);
      if (m.comment.isEmpty()) m.comment = l.comment;
      // "n/a" is what the parser stores when a logger line has no firmware, so an older file's
      // real firmware replaces it.
      if (m.firmware.isEmpty() || m.firmware == QStringLiteral("n/a")) m.firmware = l.firmware;
      const MeasurementSet& set = *l.set;
      for (int k = 0; k < set.tkCount(l.index); ++k) {
        MergedString& s = *findString(m, set.TkSn[l.index][k], set.TkType[l.index][k], set.Distance[l.index][k]);
        const auto& series = set.Temp[l.index][k];
        for (int j = 0; j < set.measurementCount(l.index, k); ++j) {
          Record r;
          r.battery = set.BatteryVoltage[l.index][k][j];
          r.values.reserve(series.size());
          for (const auto& sensor : series) r.values.push_back(sensor[j]);
          const int64_t second = secondOf(set.MeasTime[l.index][k][j]);
          // Inputs run newest first, so an existing record came from a newer file, or from an
          // earlier row of this one. The kept values stay, and the count goes to the file being
          // read.
          const auto it = s.records.find(second);
          if (it == s.records.end()) {
            s.records.emplace(second, std::move(r));
            ++report.taken;
          } else if (it->second == r) {
            ++report.duplicates;
          } else {
            ++report.conflicts;
          }
        }
      }
    }
  }

  // The USB form needs every input to be USB and exactly one merged logger id; anything else is
  // written as radio.
  result.usb = allUsb && loggers.size() == 1;
  const size_t n = loggers.size();
  MeasurementSet& out = result.set;
  // One empty row per merged logger, so set row i matches result.loggers[i].
  out.TkSn.assign(n, {});
  out.TkType.assign(n, {});
  out.Distance.assign(n, {});
  out.MeasTime.assign(n, {});
  out.BatteryVoltage.assign(n, {});
  out.Temp.assign(n, {});
  for (size_t i = 0; i < n; ++i) {
    const MergedLogger& m = loggers[i];
    RfLogger entry;
    entry.LoggerId = m.id;
    entry.Comment = m.comment;
    // An empty firmware leaves the RfLogger default in place.
    if (!m.firmware.isEmpty()) entry.Firmware = m.firmware;
    result.loggers.push_back(entry);
    for (const MergedString& s : m.strings) {
      const int tk = out.addString(static_cast<int>(i), s.serial, s.type, s.distances);
      for (const auto& [second, r] : s.records) {
        // Whole seconds go back to a day count: 43200 becomes 0.5.
        out.appendMeasurement(static_cast<int>(i), tk, static_cast<double>(second) / 86400.0, r.battery,
                              r.values.data());
        ++result.measurements;
      }
    }
  }
  for (const FileReport& f : result.files) {
    result.duplicates += f.duplicates;
    result.conflicts += f.conflicts;
  }
  return result;
}

QDateTime DataFileMerge::writtenTime(const QByteArray& firstLine) {
  // After the prefix an optional "(USB) " may follow, then 17 characters in the form "dd.MM.yy
  // HH:mm:ss".
  static const QByteArray kPrefix("//[tmd] Created by Tundrabase ");
  if (!firstLine.startsWith(kPrefix)) return {};
  QByteArray rest = firstLine.mid(kPrefix.size()).trimmed();
  if (rest.startsWith("(USB) ")) rest = rest.mid(6);
  // Qt reads the two-digit year as 19yy. Adding 100 * ((base - 1900) / 100) years with base 2000
  // gives +100, so "05" becomes 2005.
  const QDateTime t = QDateTime::fromString(QString::fromLatin1(rest.left(17)), QStringLiteral("dd.MM.yy HH:mm:ss"));
  // Two-digit years are read in this century, as the data-file reader reads them.
  return t.isValid() ? t.addYears(100 * ((DataFileParser::currentCenturyBase() - 1900) / 100)) : QDateTime();
}

// Lists damaged lines and a failed signature, joined by commas; the result is empty when neither
// applies.
QString DataFileMerge::unsignedReason(const Input& input) {
  QStringList problems;
  if (input.content.damagedCount > 0)
    problems << QStringLiteral("повреждено строк: %1").arg(input.content.damagedCount);
  if (!input.content.signatureOk) problems << QStringLiteral("нет электронной подписи");
  return problems.join(QStringLiteral(", "));
}

bool DataFileMerge::readInputs(const QStringList& names, const std::function<bool(const QString&)>& acceptUnsigned,
                               std::vector<Input>& inputs, QString& error) {
  // On refusal, inputs keeps the files accepted before the failing one.
  inputs.clear();
  for (const QString& name : names) {
    if (!DataFileTexts::IsDataFileName(name)) {
      error = QStringLiteral("Файл ") + name + QStringLiteral(" не поддерживается!");
      return false;
    }
    Input in;
    in.name = name;
    QString reason;
    if (!DataFileReader(DataFileParser::currentCenturyBase()).readFile(name, in.content, reason)) {
      error = QStringLiteral("Файл %1 не открывается: %2").arg(name, reason);
      return false;
    }
    // Reaching the end without any logger line means the file is not a data file. A file that
    // stopped early falls to the next check instead.
    if (in.content.loggerLines == 0 && in.content.endReached) {
      error = DataFileTexts::NotDataFileText(name) + QStringLiteral(" Объединение отменено.");
      return false;
    }
    if (!in.content.endReached) {
      error = QStringLiteral("Файл %1 не читается до конца (строка %2): объединение отменено.")
                  .arg(name)
                  .arg(in.content.errorLine);
      return false;
    }
    const QString problem = unsignedReason(in);
    // An empty acceptUnsigned refuses every file with a problem.
    if (!problem.isEmpty() && !(acceptUnsigned && acceptUnsigned(name))) {
      error = QStringLiteral("Файл %1: %2. Объединение отменено.").arg(name, problem);
      return false;
    }
    QFile file(name);
    // The date comes from up to 256 bytes of the first line; if there is none, the file's
    // modification time is used.
    if (file.open(QIODevice::ReadOnly)) in.written = writtenTime(file.readLine(256));
    if (!in.written.isValid()) in.written = QFileInfo(name).lastModified();
    inputs.push_back(std::move(in));
  }
  return true;
}

bool DataFileMerge::write(const Result& result, const QString& fileName, const QDateTime& written, QString* error) {
  // Streamed to the file: a decade of hourly data never stands in memory a second time.
  if (!NativeFileName::qtCanName(fileName)) {
    if (error) *error = NativeFileName::notUtf8Text();
    return false;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = SystemErrorText::translated(file.errorString());
    return false;
  }
  DataFileWriter writer(file);
  // front() exists here, because usb is only set when there is exactly one logger.
  const bool written_ = result.usb ? writer.writeUsb(result.set, result.loggers.front().LoggerId, written)
                                   : writer.writeRadio(result.set, result.loggers, written);
  if (!written_) {
    // A write cut short (a full disk) may come back without a reason.
    if (error)
      *error = file.errorString().isEmpty() ? QStringLiteral("запись прервана")
                                            : SystemErrorText::translated(file.errorString());
    // Drops the temporary file, so the target file keeps its old content.
    file.cancelWriting();
    return false;
  }
  // Only the commit replaces fileName; on its failure, error receives the reason.
  return CommitSaveFile(file, error);
}

QString DataFileMerge::writeFailedText(const QString& fileName, const QString& reason) {
  return QStringLiteral("Не удалось записать файл %1 (%2)").arg(fileName, reason);
}

// One line per input in input order, then the totals for the merged file.
QString DataFileMerge::reportText(const Result& result, const QString& outName) {
  QString text;
  for (const FileReport& f : result.files)
    text += QStringLiteral("%1: взято замеров %2, повторов %3, расхождений %4\n")
                .arg(f.name)
                .arg(f.taken)
                .arg(f.duplicates)
                .arg(f.conflicts);
  text += QStringLiteral("итого в %1: замеров %2, повторов %3, расхождений %4 (оставлены значения более нового файла)")
              .arg(outName)
              .arg(result.measurements)
              .arg(result.duplicates)
              .arg(result.conflicts);
  return text;
}
