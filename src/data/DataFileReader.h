#pragma once

#include <QString>

#include "data/DataFileParser.h"
#include "data/DataFileSource.h"

class QIODevice;

/// Reads a data file from disk in one pass through a reused buffer: the file is never held
/// whole in memory, each line is parsed and its check value run while it is in cache, and
/// the results are exactly those of DataFileParser::parse on the whole file. A line longer
/// than the buffer grows it to that line's length, up to DataFileSource::MaxLineBytes: a
/// longer line ends the reading as an input error would.
class DataFileReader {
 public:
  /// Small enough to stay in the processor's second-level cache between the system's copy
  /// into it and the parser's pass over it, large enough to make the reads few.
  static constexpr qint64 DefaultBufferSize = qint64(128) << 10;

  /// centuryBase as for DataFileParser; bufferSize > 0.
  explicit DataFileReader(int centuryBase, qint64 bufferSize = DefaultBufferSize);

  /// Opens fileName through DataFileSource and reads it. False when the file is refused
  /// (refusal says why). An input error after opening ends the reading with endReached false
  /// and the reason in errorText.
  bool readFile(const QString& fileName, DataFileContent& content, DataFileSource::Refusal& refusal);
  /// The same, with the refusal's reason alone.
  bool readFile(const QString& fileName, DataFileContent& content, QString& openError);

  /// Bytes the decoded data may take; 0 (the default) means DataFileSource::DefaultMemoryLimit().
  void setMemoryLimit(uint64_t bytes) { memoryLimit_ = bytes; }

  /// Reads an open device from its current position to its end.
  DataFileContent read(QIODevice& device);

 private:
  int centuryBase_;
  qint64 bufferSize_;
  uint64_t memoryLimit_ = 0;
};
