#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "usb/LoggerHidDevice.h"

struct MeasurementSet;

/// A check an answer failed. Decoding goes on past it: what the answer holds is still taken.
enum class UsbAnswerCheck {
  SMark,     ///< the S mark after the fields is not 'S'
  Crc,       ///< the CRC-8 over the fields and the S mark does not match
  LoggerId,  ///< the configuration names another logger than the header did
  NoDate,    ///< a record's clock bytes form no date
};
/// The checks an answer failed, in the order they were made; empty when it passed them all.
using UsbAnswerChecks = std::vector<UsbAnswerCheck>;

/// One decoded data record.
struct UsbDataRecord {
  std::optional<double> time;  ///< days since 30.12.1899; empty when the bytes form no date
  int16_t battery = 0;         ///< hundredths of a volt
  std::vector<int16_t> temps;  ///< hundredths of °C, one per header sensor
  UsbAnswerChecks failed;      ///< the checks the answer failed
};

/// Decoders of the answers in a device's data buffer into its logger image. Each writes
/// its title line with the announced length (except the data record, whose title the
/// download step writes before the size check) and one line per field to the USB trace, and
/// returns the checks the answer failed; decoding always goes on. What the user is told of
/// a failed check is the caller's decision. Reads stay inside the data buffer whatever the
/// answer holds.
class UsbAnswerDecoder {
 public:
  using Trace = std::function<void(const QString&)>;

  static void decodeSwVersion(LoggerHidDevice& device, const Trace& trace);
  static void decodeTimeAdjustment(LoggerHidDevice& device, const Trace& trace);
  static void decodeDataStruct(LoggerHidDevice& device, const Trace& trace);

  /// Data length at least the announced length and at least 2N + 31 (N from the answer).
  static bool headerSizeAccepted(const LoggerHidDevice& device);
  [[nodiscard]] static UsbAnswerChecks decodeHeader(LoggerHidDevice& device, const Trace& trace);

  /// Data length at least the announced length and at least 496.
  static bool configSizeAccepted(const LoggerHidDevice& device);
  [[nodiscard]] static UsbAnswerChecks decodeConfig(LoggerHidDevice& device, const Trace& trace);

  /// "DATA RECORD: Len = " + announced length.
  static QString dataRecordTitle(const LoggerHidDevice& device);
  /// Data length at least the announced length and at least 2N + 10 (N from the header).
  static bool recordSizeAccepted(const LoggerHidDevice& device);
  static UsbDataRecord decodeDataRecord(const LoggerHidDevice& device, const Trace& trace);
  /// Appends the record to thermal string 0 of logger 0; a missing time stays 0, sensors
  /// the set has but the record lacks get NoTempValue.
  static void appendRecord(MeasurementSet& set, const UsbDataRecord& record);

  static constexpr int kConfigSize = 496;
};
