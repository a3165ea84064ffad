#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "data/DataFileMerge.h"

class Archive;

/// Takes a logger's record out of an archive as one set: its strings (or one of them) with
/// their measurements in time order, within a period. The result has the form of a merge,
/// so it is written, shown and exported as a merged file is; a logger that only ever came
/// from USB files comes out as a USB logger, as its files would merge.
class ArchiveExtract {
 public:
  struct Selection {
    QString loggerId;
    std::optional<int> serial;        ///< one string by its serial; all strings when empty
    std::optional<int64_t> from;      ///< seconds, inclusive
    std::optional<int64_t> to;        ///< seconds, inclusive
    std::optional<int64_t> stringId;  ///< one string by its row in the archive (the window's choice)
  };

  /// False with error (Russian) when the archive cannot be read or holds no such logger or
  /// string. A selection with no measurement in the period is not an error: the result's
  /// measurements count is 0.
  static bool load(Archive& archive, const Selection& selection, DataFileMerge::Result& result, QString* error);
};
