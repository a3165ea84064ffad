#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Archive;

/// Writes the measurements of one import into the archive, string after string, inside the
/// import's transaction, the fastest way the database offers. A measurement whose key
/// (string, time) is stored already is a repeat when its battery and values are the same,
/// otherwise a conflict: kept out of the measurements, recorded in the conflicts table.
class MeasurementWriter {
 public:
  struct Counts {
    int64_t added = 0;
    int64_t repeats = 0;
    int64_t conflicts = 0;
    std::vector<int64_t> conflictTimes;  ///< the times of the conflicts, at most ListedConflicts
  };
  static constexpr size_t ListedConflicts = 20;

  virtual ~MeasurementWriter() = default;

  /// Starts the measurements of string stringId for import importId; rows follow in time
  /// order. empty: the string holds no measurement yet and no one else can write it until
  /// the import ends (the import holds its logger's row), so every row is new unless the
  /// import itself repeats a time.
  virtual bool beginString(int64_t importId, int64_t stringId, bool empty, QString* error) = 0;
  /// One measurement: its time in seconds, battery and the values (sensorCount of them, as
  /// 16-bit little-endian bytes).
  virtual bool add(int64_t t, int16_t battery, const char* values, int valueBytes, QString* error) = 0;
  /// Ends the string, adding what it brought to counts.
  virtual bool endString(Counts& counts, QString* error) = 0;

  /// The writer for archive's database.
  static std::unique_ptr<MeasurementWriter> create(Archive& archive, QString* error);
};
