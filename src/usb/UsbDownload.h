#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

#include "usb/UsbDownloadRange.h"
#include "usb/UsbTimer.h"

class Clock;
class MeasurementBook;
class HidDataModule;
class UsbConnectionController;
class UsbHost;
class UsbViewInterface;
struct LoggerHidDevice;

/// The USB data download: records requested one at a time (CMD_GET_DATA_RECORD) into the
/// USB set of the book, for a date range or the whole memory, with Cancel. It plugs into the
/// connection controller, which passes it every record answer and owns UsbState.
///
/// A record that arrives short or damaged (S mark or CRC-8 wrong) is never stored: it is
/// asked for again, up to kMaxRetries times. A record that stays short ends the download
/// (the logger cannot deliver it); one that stays damaged is left out and counted, and the
/// download goes on. Records received before any failure stay in the set.
///
/// A record answer does not say which record it is: it belongs to the request it answers
/// only because the logger answers one request at a time, in order. A request left without
/// its answer (by Cancel or a time-out) may still be answered late, so a new download first
/// waits for that answer, up to kLateAnswerMs after the request, and drops it; only then does
/// it ask for its own first record.
///
/// After every download the progress box and the USB trace say in one line how it ended and what
/// arrived (summary()).
///
/// Main thread only.
class UsbDownload {
 public:
  static constexpr int kMaxRetries = 3;
  /// The longest a request's late answer is waited for, counted from the request.
  static constexpr int kLateAnswerMs = 3000;

  /// drainTimer: the wait for a late answer (a single-shot QTimer when none is given).
  /// Its boxes go through the controller's tell().
  UsbDownload(UsbConnectionController& controller, HidDataModule& module, UsbViewInterface& view, UsbHost& host,
              Clock& clock, MeasurementBook& book, std::unique_ptr<UsbTimer> drainTimer = nullptr);
  ~UsbDownload();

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

  /// Per-field trace lines of every record to the USB trace. Off, a record costs one line; the
  /// window turns them on with the diagnostic switch.
  void setRecordTrace(bool on) { recordTrace_ = on; }

  int firstRecord() const { return range_.first; }
  int lastRecord() const { return range_.last; }
  int currentRecord() const { return current_; }
  bool cancelRequested() const { return cancelRequested_; }
  /// Records left out of the last download because they stayed damaged.
  int skippedRecords() const { return skipped_; }
  /// The download waits for the late answer to an earlier request before its first one.
  bool waitingForLateAnswer() const { return draining_; }
  /// "<how it ended>. Принято замеров: N из M, пропущено: K".
  QString summary(const QString& outcome) const;

  static inline const QString kReadError = QStringLiteral("Ошибка чтения данных!");
  static inline const QString kCancelled = QStringLiteral("Приём данных прерван");
  static inline const QString kDone = QStringLiteral("Приём данных завершён");
  static inline const QString kUnplugged = QStringLiteral("Приём данных прерван: логгер отключен");
  static inline const QString kTimedOut = QStringLiteral("Приём данных прерван: истёк таймаут ожидания");
  static inline const QString kWrongAnswer = QStringLiteral("Приём данных прерван: логгер ответил неверно");
  static inline const QString kWaitingLate = QStringLiteral("Ожидание ответа на прерванный запрос...");

 private:
  bool recordAnswer(LoggerHidDevice& device);
  bool requestFailed(bool timeout);
  void disconnected(uint8_t endedState);
  void begin();
  void showRunning(const QString& status);
  void lateAnswerGivenUp();
  void next();
  bool request();
  void finish(bool cancelled);
  void stop(const QString& error, const QString& outcome = kCancelled);
  void report(const QString& outcome);
  void executionLabel();

  UsbConnectionController& controller_;
  HidDataModule& module_;
  UsbViewInterface& view_;
  UsbHost& host_;
  Clock& clock_;
  MeasurementBook& book_;
  std::unique_ptr<UsbTimer> drain_;
  UsbDownloadRange range_;
  int current_ = 0;
  int retries_ = 0;
  int skipped_ = 0;
  bool cancelRequested_ = false;
  /// Cancel left a request unanswered: its answer is still stored.
  bool awaitingCancelled_ = false;
  /// A request went out whose answer has not come (it may still come late): its record
  /// number and when it was written.
  bool owed_ = false;
  int owedRecord_ = 0;
  QDateTime owedSince_;
  /// The download waits for that answer before it asks for its first record.
  bool draining_ = false;
  bool recordTrace_ = true;
};
