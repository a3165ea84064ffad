#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

#include "usb/UsbDownloadRange.h"

class Clock;
class MeasurementBook;
class THidDataModule1;
class UsbConnectionController;
class UsbHost;
class UsbViewInterface;
class UserPrompt;
struct TLoggerHidDevice;

/// The USB data download: records requested one at a time (CMD_GET_DATA_RECORD) into the
/// USB set of the book, for a date range or the whole memory, with Cancel. It plugs into the
/// connection controller, which passes it every record answer and owns UsbState.
///
/// A record that arrives short or damaged (S mark or CRC-8 wrong) is never stored: it is
/// asked for again, up to kMaxRetries times. A record that stays short ends the download
/// (the logger cannot deliver it); one that stays damaged is left out and counted, and the
/// download goes on. Records received before any failure stay in the set.
///
/// Main thread only.
class UsbDownload {
 public:
  static constexpr int kMaxRetries = 3;

  UsbDownload(UsbConnectionController& controller, THidDataModule1& module, UsbViewInterface& view, UsbHost& host,
              UserPrompt& prompt, Clock& clock, MeasurementBook& book);

  /// What the download page offers: "Все данные", or the two date pickers.
  struct Request {
    bool all = false;
    QDateTime from;
    QDateTime to;
  };

  /// ActionUsbDownloadData.
  void ActionUsbDownloadDataExecute(const Request& request);
  /// ActionUsbCancelDataLoading: the answer already in flight is still stored.
  void ActionUsbCancelDataLoadingExecute();

  /// Per-field trace lines of every record to Memo2. Off, a record costs one line; the
  /// window turns them on with the diagnostic switch.
  void setRecordTrace(bool on) { recordTrace_ = on; }

  int firstRecord() const { return range_.first; }
  int lastRecord() const { return range_.last; }
  int currentRecord() const { return current_; }
  bool cancelRequested() const { return cancelRequested_; }
  /// Records left out of the last download because they stayed damaged.
  int skippedRecords() const { return skipped_; }

  static inline const QString kReadError = QStringLiteral("Ошибка чтения данных!");
  static inline const QString kCancelled = QStringLiteral("Приём данных прерван");

 private:
  bool recordAnswer(TLoggerHidDevice& device);
  bool retry(const QString& reason);
  void next();
  bool request();
  void finish(bool cancelled);
  void stop(const QString& error);
  void executionLabel();

  UsbConnectionController& controller_;
  THidDataModule1& module_;
  UsbViewInterface& view_;
  UsbHost& host_;
  UserPrompt& prompt_;
  Clock& clock_;
  MeasurementBook& book_;
  UsbDownloadRange range_;
  int current_ = 0;
  int retries_ = 0;
  int skipped_ = 0;
  bool cancelRequested_ = false;
  /// Cancel left a request unanswered: its answer is still stored.
  bool awaitingCancelled_ = false;
  bool recordTrace_ = true;
};
