#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "radio/RadioBlockDecoder.h"
#include "radio/RadioPacketAssembler.h"
#include "radio/RadioVisitRecords.h"

/// Reads the loggers' answers of one request into the request's results: the answer text
/// and blocks are checked and decoded here, and what each found is returned; the polling
/// engine decides what follows (a resend, the next logger) and what is logged.
///
/// A logger visited again within a request starts over from its header; what earlier
/// visits delivered is kept aside and merged with the last visit's records at finish().
class RadioAnswerDecoder {
 public:
  /// What an answer turned out to be.
  enum class Check : uint8_t {
    Accepted,  ///< decoded and stored
    Empty,     ///< the logger has nothing to give
    Repeated,  ///< a copy of the block taken last: a late answer to an earlier request
    Damaged,   ///< another text, or a block that fails its length or check values
  };

  struct HeaderResult {
    Check check = Check::Damaged;
    RadioHeader header;  ///< the decoded values when accepted
    /// Records kept from earlier visits, when this header starts a logger over.
    std::optional<int> keptRecords;
  };

  struct BlockResult {
    Check check = Check::Damaged;
    int skipped = 0;       ///< bad records of this block
    int skippedTotal = 0;  ///< bad records of the logger in this visit
  };

  explicit RadioAnswerDecoder(RadioLogSink log = {}) : log_(std::move(log)) {}

  /// Forgets everything of the last request.
  void clear();
  /// Empty results for loggers loggers.
  void reset(int loggers);

  /// The answer to the header command of logger (entry is the request's copy, filled when
  /// the header is accepted). century: see RadioCentury.
  HeaderResult header(int logger, RfLogger& entry, const QString& text, const QByteArray& data, int century);
  /// The answer to a data block command of recsPerBlock records of sensorCount sensors.
  BlockResult dataBlock(int logger, const QString& loggerId, const QString& text, const QByteArray& data,
                        int recsPerBlock, int sensorCount, int century);
  /// Whether text is the logger's confirmation goodText ("READY", "ERASE").
  static bool confirms(const QString& text, const QString& loggerId, QLatin1String goodText);

  /// Folds what earlier visits of each logger delivered into the last visit's records.
  void finish();

  const MeasurementSet& results() const { return results_; }
  const std::vector<int32_t>& skipped() const { return skipped_; }
  /// Records decoded so far; after finish(), the records the results hold.
  int32_t recordCount() const { return recordCount_; }

 private:
  RadioLogSink log_;
  MeasurementSet results_;
  int32_t recordCount_ = 0;
  std::vector<int32_t> skipped_;
  QByteArray lastBlock_;  ///< the current logger's last accepted data block
  /// Per logger: records of earlier visits of this request, kept when a later visit starts
  /// the logger over, until the request ends and they are merged with that visit's records.
  std::vector<RadioVisitRecords> earlier_;
  /// Per logger: records of an earlier visit whose header differed from the last one (the
  /// thermal string was changed in between); they go to a thermal string of their own.
  std::vector<std::vector<RadioVisitRecords>> strays_;
};
