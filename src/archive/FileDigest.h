#pragma once

#include <QString>

class QIODevice;

/// The SHA-256 of a file's bytes, by the system's cryptographic library (several times
/// faster than Qt's own on large data files).
class FileDigest {
 public:
  /// Hex digest of device from its current position to its end; empty with error (the
  /// system's reason) when reading fails.
  static QString sha256(QIODevice& device, QString* error);
};
