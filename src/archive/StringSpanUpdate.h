#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class Archive;

/// Keeps a string's span, count, period and gaps in the archive in step with its
/// measurements, inside the caller's transaction.
class StringSpanUpdate {
 public:
  /// times: when given, every time the string holds, ascending (an import that made the
  /// string knows them and spares reading them back).
  static bool update(Archive& archive, int64_t stringId, QString* error, const std::vector<int64_t>* times = nullptr);
  /// Every string of the archive.
  static bool updateAll(Archive& archive, QString* error);
};
