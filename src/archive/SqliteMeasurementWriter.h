#pragma once

#include "archive/MeasurementWriter.h"

struct sqlite3;
struct sqlite3_stmt;

/// SQLite: one prepared insert per measurement on the connection's own handle (the driver
/// would copy every value through a variant); a row that was not inserted is compared with
/// the stored one.
class SqliteMeasurementWriter final : public MeasurementWriter {
 public:
  explicit SqliteMeasurementWriter(sqlite3* db) : db_(db) {}
  ~SqliteMeasurementWriter() override;

  bool prepare(QString* error);
  bool beginString(int64_t importId, int64_t stringId, bool empty, QString* error) override;
  bool add(int64_t t, int16_t battery, const char* values, int valueBytes, QString* error) override;
  bool endString(Counts& counts, QString* error) override;

 private:
  bool fail(QString* error) const;

  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* stored_ = nullptr;
  sqlite3_stmt* conflict_ = nullptr;
  int64_t importId_ = 0;
  int64_t stringId_ = 0;
  Counts counts_;
};
