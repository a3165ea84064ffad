#pragma once

#include <QByteArray>

#include <vector>

#include "archive/MeasurementWriter.h"

class Archive;
struct pg_conn;

/// PostgreSQL, through the binary COPY protocol on the connection's own handle. A string with
/// nothing stored takes its rows straight into the measurements (the import's own repeated
/// times sorted out on the way); any other string's go to a temporary table first, then into
/// the measurements in one statement that leaves stored keys alone (ON CONFLICT DO NOTHING)
/// and one that records the conflicts. Two importers of the same measurements never fail on
/// each other: the second waits for the first's keys to be committed, then finds them.
class PostgresMeasurementWriter final : public MeasurementWriter {
 public:
  PostgresMeasurementWriter(Archive& archive, pg_conn* connection) : archive_(archive), pg_(connection) {}

  bool prepare(QString* error);
  bool beginString(int64_t importId, int64_t stringId, bool empty, QString* error) override;
  bool add(int64_t t, int16_t battery, const char* values, int valueBytes, QString* error) override;
  bool endString(Counts& counts, QString* error) override;

 private:
  bool flush(QString* error);
  bool fail(QString* error) const;
  bool endCopy(QString* error);
  bool recordConflicts(Counts& counts, QString* error);

  struct Row {
    int64_t t = 0;
    int16_t battery = 0;
    QByteArray values;
  };

  Archive& archive_;
  pg_conn* pg_;
  int64_t importId_ = 0;
  int64_t stringId_ = 0;
  int64_t rows_ = 0;
  QByteArray buffer_;
  bool direct_ = false;
  // Straight into the measurements: the last row sent, to tell the import's own repeats.
  bool haveLast_ = false;
  Row last_;
  int64_t repeats_ = 0;
  std::vector<Row> conflicts_;
};
