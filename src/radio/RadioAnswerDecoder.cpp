#include "radio/RadioAnswerDecoder.h"

#include <algorithm>

namespace {
// Header blocks at or below this size are refused before they are decoded.
constexpr int kMinHeaderBytes = 33;
}  // namespace

void RadioAnswerDecoder::clear() {
  recordCount_ = 0;
  results_.clear();
  skipped_.clear();
  earlier_.clear();
  strays_.clear();
}

void RadioAnswerDecoder::reset(int loggers) {
  const auto n = static_cast<size_t>(loggers);
  results_.reset(loggers);
  skipped_.assign(n, 0);
  earlier_.assign(n, {});
  strays_.assign(n, {});
}

bool RadioAnswerDecoder::confirms(const QString& text, const QString& loggerId, QLatin1String goodText) {
  return text == loggerId + goodText;
}

RadioAnswerDecoder::HeaderResult RadioAnswerDecoder::header(int logger, RfLogger& entry, const QString& text,
                                                            const QByteArray& data, int century) {
  HeaderResult result;
  const QString& id = entry.LoggerId;
  // What an earlier visit delivered, before the header shapes the slot anew.
  const RadioVisitRecords before = results_.measurementCount(logger, 0) > 0
                                       ? RadioVisitRecords::take(results_, logger, skipped_[logger])
                                       : RadioVisitRecords{};
  const bool good = text == id + QStringLiteral("START") && data.size() >= kMinHeaderBytes &&
                    HeaderCreator(data, logger, entry, results_, century, &result.header, log_) == HeaderAccepted;
  if (!good) {
    result.check = text == id + QStringLiteral("EMPTY") ? Check::Empty : Check::Damaged;
    return result;
  }
  result.check = Check::Accepted;
  // The header starts this logger over from the oldest record of the window. What an earlier
  // visit delivered stays kept until the request ends, where this visit's records take the
  // place of the same records and the rest join them.
  if (!before.empty()) {
    RadioVisitRecords& kept = earlier_[logger];
    if (kept.empty() || kept.sameString(before)) {
      kept = RadioVisitRecords::merge(kept, before);
    } else {
      strays_[logger].push_back(std::move(kept));
      kept = before;
    }
    result.keptRecords = static_cast<int>(kept.MeasTime.size());
  }
  lastBlock_.clear();
  skipped_[logger] = 0;
  return result;
}

RadioAnswerDecoder::BlockResult RadioAnswerDecoder::dataBlock(int logger, const QString& loggerId, const QString& text,
                                                              const QByteArray& data, int recsPerBlock, int sensorCount,
                                                              int century) {
  BlockResult result;
  // A copy of the block just taken is a late answer to an earlier request (a resend
  // crossed it), not the block asked for now: storing it would keep its records twice and
  // skip the block it stands in for.
  if (!lastBlock_.isEmpty() && data == lastBlock_) {
    result.check = Check::Repeated;
    return result;
  }
  const bool good =
      text == loggerId + QStringLiteral("START") &&
      DataCreator(data, recsPerBlock, sensorCount, logger, results_, century, recordCount_, log_, &result.skipped) > 0;
  if (!good) {
    // A block of the wrong length, or one whose every record is bad, is no answer.
    result.check = text == loggerId + QStringLiteral("EMPTY") ? Check::Empty : Check::Damaged;
    result.skipped = 0;
    return result;
  }
  result.check = Check::Accepted;
  skipped_[logger] += result.skipped;
  result.skippedTotal = skipped_[logger];
  lastBlock_ = data;
  return result;
}

void RadioAnswerDecoder::finish() {
  const int loggers = std::min({results_.loggerCount(), static_cast<int>(earlier_.size())});
  for (int i = 0; i < loggers; ++i) {
    const RadioVisitRecords last = RadioVisitRecords::take(results_, i, skipped_[i]);
    std::vector<RadioVisitRecords> others = std::move(strays_[i]);
    strays_[i].clear();
    RadioVisitRecords kept = std::move(earlier_[i]);
    earlier_[i] = {};
    if (kept.empty() && others.empty()) continue;
    RadioVisitRecords merged = last;
    if (!kept.empty()) {
      if (last.empty() || kept.sameString(last)) {
        merged = RadioVisitRecords::merge(kept, last);
      } else {
        others.push_back(std::move(kept));
      }
    }
    merged.put(results_, i);
    skipped_[i] = merged.skipped;
    // Records of another thermal string than the last visit's go to strings of their own.
    for (const RadioVisitRecords& other : others) {
      if (other.empty()) continue;
      const int tk = results_.addString(i, other.TkSn, other.TkType, other.Distance);
      std::vector<int16_t> values(other.Temp.size());
      for (size_t r = 0; r < other.MeasTime.size(); ++r) {
        for (size_t k = 0; k < values.size(); ++k) values[k] = other.Temp[k][r];
        results_.appendMeasurement(i, tk, other.MeasTime[r], other.BatteryVoltage[r], values.data());
      }
      skipped_[i] += other.skipped;
    }
  }
  int32_t total = 0;
  for (int i = 0; i < results_.loggerCount(); ++i)
    for (int tk = 0; tk < results_.tkCount(i); ++tk) total += results_.measurementCount(i, tk);
  recordCount_ = total;
}
