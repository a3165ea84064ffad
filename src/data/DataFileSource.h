#pragma once

#include <QString>

#include <cstdint>

class QFile;
class QIODevice;

/// Opens a data file for the reader and decides, before a byte of data is decoded, whether it
/// may be read at all: only a regular file (after following links) is opened, so a device
/// that never ends or a pipe that never delivers cannot hold the reading up, and only a file
/// whose decoded data fit the memory bound, so a small file crafted to decode into much more
/// than its size is refused instead of running the machine out of memory.
class DataFileSource {
 public:
  /// Why a file was not opened.
  struct Refusal {
    enum class Kind { None, Missing, CannotOpen, NotAFile, TooLarge };
    Kind kind = Kind::None;
    QString reason;            ///< the system's words, or what the file is instead of a file
    uint64_t neededBytes = 0;  ///< TooLarge: the estimate of the decoded data
    uint64_t limitBytes = 0;   ///< TooLarge: the memory bound
  };

  /// Longest line the reader takes, in bytes. The writer's longest line (255 sensors with
  /// their widest fields) is a few kilobytes; anything far beyond is not a data file.
  static constexpr int64_t MaxLineBytes = int64_t(4) << 20;

  /// memoryLimit: bytes the decoded data may take; 0 means DefaultMemoryLimit().
  explicit DataFileSource(uint64_t memoryLimit = 0);

  /// Opens fileName (a NativeFileName form) into file, read-only and unbuffered, after the
  /// checks above. False with refusal filled when it is not to be read.
  bool open(const QString& fileName, QFile& file, Refusal& refusal) const;

  uint64_t memoryLimit() const { return memoryLimit_; }

  /// The share of memory decoded data may take: the environment variable
  /// TUNDRABASE_MEMORY_LIMIT_MB when it holds a positive number of MiB; otherwise half the
  /// physical memory, and no more than half the process's address-space limit when it has one.
  static uint64_t DefaultMemoryLimit();

  /// bytes in MiB, rounded up, as decimal text.
  static QString MebibytesText(uint64_t bytes);

  /// Bytes the reader takes to decode a file of size bytes, whatever its content; a file
  /// whose bound fits is opened without looking into it.
  static uint64_t WorstCaseBytes(uint64_t size);
  /// Bytes the reader takes to decode the file in device, from the layout of its lines: the
  /// values, the strings and loggers around them, the room reserved ahead and the line
  /// buffer. Reads the device from its start to its end and seeks back to the start.
  static uint64_t EstimateDecodedBytes(QIODevice& device);

 private:
  uint64_t memoryLimit_;
};
