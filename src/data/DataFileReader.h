#pragma once

#include <QString>

#include "data/DataFileParser.h"

class QIODevice;

/// Reads a data file from disk in one pass through a reused buffer: the file is never held
/// whole in memory, each line is parsed and its check value run while it is in cache, and
/// the results are exactly those of DataFileParser::parse on the whole file. A line longer
/// than the buffer grows it to that line's length.
class DataFileReader {
 public:
  /// Small enough to stay in the processor's second-level cache between the system's copy
  /// into it and the parser's pass over it, large enough to make the reads few.
  static constexpr qint64 DefaultBufferSize = qint64(128) << 10;

  /// centuryBase as for DataFileParser; bufferSize > 0.
  explicit DataFileReader(int centuryBase, qint64 bufferSize = DefaultBufferSize);

  /// Opens and reads fileName. False when it cannot be opened (openError receives the
  /// reason). An input error after opening ends the reading with endReached false and the
  /// reason in errorText.
  bool readFile(const QString& fileName, DataFileContent& content, QString& openError);

  /// Reads an open device from its current position to its end.
  DataFileContent read(QIODevice& device);

 private:
  int centuryBase_;
  qint64 bufferSize_;
};
