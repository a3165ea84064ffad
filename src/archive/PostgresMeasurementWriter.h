#pragma once

#include <QByteArray>

#include "archive/MeasurementWriter.h"

class Archive;
struct pg_conn;

/// PostgreSQL: each string's measurements go to a temporary table through the binary COPY
/// protocol on the connection's own handle, then into the measurements in one statement
/// that leaves stored keys alone (ON CONFLICT DO NOTHING) and one that records the
/// conflicts. Two importers of the same measurements never fail on each other: the second
/// waits for the first's keys to be committed and then finds them stored.
class PostgresMeasurementWriter final : public MeasurementWriter {
 public:
  PostgresMeasurementWriter(Archive& archive, pg_conn* connection) : archive_(archive), pg_(connection) {}

  bool prepare(QString* error);
  bool beginString(int64_t importId, int64_t stringId, QString* error) override;
  bool add(int64_t t, int16_t battery, const char* values, int valueBytes, QString* error) override;
  bool endString(Counts& counts, QString* error) override;

 private:
  bool flush(QString* error);
  bool fail(QString* error) const;

  Archive& archive_;
  pg_conn* pg_;
  int64_t importId_ = 0;
  int64_t stringId_ = 0;
  int64_t rows_ = 0;
  QByteArray buffer_;
};
