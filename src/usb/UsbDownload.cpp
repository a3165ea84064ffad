/*
 * Downloads a chosen range of the logger's measurement records, one request per record, into the
 * MeasurementBook. The constructor registers completion and failure handlers for
 * CMD_GET_DATA_RECORD and a disconnect handler, so every answer reaches recordAnswer or
 * requestFailed. ActionUsbDownloadDataExecute checks the state and range and clears old data, then
 * begins at range_.first or first waits on the drain timer for a late answer to an earlier
 * request. Each stored answer steps the bar and asks for current_ + 1 until range_.last, then
 * finish returns to PSUsbReady, and stop ends with an error box. owed_, owedRecord_ and owedSince_
 * track the request in flight across downloads, and awaitingCancelled_ keeps the answer a Cancel
 * left in flight apart from the others.
 */
#include "usb/UsbDownload.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/Logging.h"
#include "data/MeasurementBook.h"
#include "usb/HidDataModule.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbAnswerDecoder.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbHost.h"
#include "usb/UsbPayloads.h"
#include "usb/UsbState.h"
#include "usb/UsbViewInterface.h"

namespace {

using Bar = UsbViewInterface::Bar;
using Page = UsbViewInterface::Page;

// Writes through WriteLogLine only while LoggingOn() is true, unlike controller_.usbLog, which
// goes to the view's trace.
void log(const QString& line) {
  if (LoggingOn()) WriteLogLine(line);
}

}  // namespace

UsbDownload::UsbDownload(UsbConnectionController& controller, HidDataModule& module, UsbViewInterface& view,
                         UsbHost& host, Clock& clock, MeasurementBook& book, std::unique_ptr<UsbTimer> drainTimer)
    : controller_(controller),
      module_(module),
      view_(view),
      host_(host),
      clock_(clock),
      book_(book),
      drain_(std::move(drainTimer)) {
  // With no timer injected, a QtUsbTimer is made; its expiry ends the wait for a late answer.
  if (!drain_) drain_ = std::make_unique<QtUsbTimer>(true);
  drain_->onTimeout = [this] { lateAnswerGivenUp(); };
  // A false return from recordAnswer ends the controller's handling of the answer.
  controller_.setCompletionHandler(CMD_GET_DATA_RECORD,
                                   [this](LoggerHidDevice& device) { return recordAnswer(device); });
  controller_.setFailureHandler(CMD_GET_DATA_RECORD,
                                [this](LoggerHidDevice&, bool timeout) { return requestFailed(timeout); });
  controller_.addDisconnectHandler([this](uint8_t ended) { disconnected(ended); });
}

// The callback captures this, so it is detached before drain_ is destroyed.
UsbDownload::~UsbDownload() { drain_->onTimeout = nullptr; }

void UsbDownload::ActionUsbDownloadDataExecute(const Request& req) {
  const LoggerHidDevice* dev = module_.currentDevice();
  if (controller_.UsbState() != PSUsbReady || !dev || !dev->hidDevice) {
    controller_.tellError(UsbConnectionController::kNotReady);
    return;
  }
  // The dates are checked only for a date range; equal dates count as empty too.
  if (!req.all && req.from >= req.to) {
    controller_.tellError(QStringLiteral("Некорректно задан временной интервал"));
    return;
  }
  if (dev->totalRecCount <= 0) {
    controller_.tellWarning(QStringLiteral("В логгере отсутствуют данные замеров."));
    return;
  }
  // Per the summary and the bar, first 10 and last 14 means five records (10 to 14) and a bar from
  // 0 to 4.
  const UsbDownloadRange range =
      req.all ? UsbDownloadRange::all(dev->totalRecCount)
              : UsbDownloadRange::byDates(dev->totalRecCount, dev->measPeriodHours, clock_.now(), req.from, req.to);
  // Checked before anything is cleared: a range after the newest record finds nothing.
  if (range.empty()) {
    controller_.tellWarning(QStringLiteral("В заданном интервале нет замеров."));
    return;
  }
  // A false return means nothing was cleared, and no download starts.
  if (!host_.ClearUsbData(true, false)) return;
  // The question box may have outlived the logger.
  dev = module_.currentDevice();
  if (controller_.UsbState() != PSUsbReady || !dev || !dev->hidDevice) return;
  // The distances are copied into an int16_t vector, the form PrepareUsbData takes.
  std::vector<int16_t> distances(dev->distances.begin(), dev->distances.end());
  book_.PrepareUsbData(dev->loggerId, dev->tkSerial, dev->tkType, distances);

  range_ = range;
  current_ = range_.first;
  retries_ = 0;
  skipped_ = 0;
  awaitingCancelled_ = false;
  cancelRequested_ = false;
  controller_.clearSettingsResult();
  // The state is set before any request, so the handlers treat the answers as this download's.
  controller_.setUsbState(PSUsbDownloadData);
  // With nothing owed, waited equals kLateAnswerMs, the test fails and the download begins at
  // once. With a request owed for 300 ms and kLateAnswerMs at 2000, the timer runs for the
  // remaining 1700 ms. A negative value (the clock went back) skips the wait.
  const qint64 waited = owed_ ? owedSince_.msecsTo(clock_.now()) : kLateAnswerMs;
  if (waited >= 0 && waited < kLateAnswerMs) {
    // The logger may still answer the earlier request: that answer would be taken for this
    // download's first record and file every record one place late.
    draining_ = true;
    controller_.usbLog(QStringLiteral("Waiting for the late answer to record %1").arg(owedRecord_));
    drain_->start(static_cast<int>(kLateAnswerMs - waited));
    showRunning(kWaitingLate);
    return;
  }
  // The window has passed, so the earlier answer is taken as lost.
  owed_ = false;
  begin();
}

void UsbDownload::begin() {
  controller_.usbLog(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
  if (!request()) {
    // Nothing went out: the logger stays idle rather than waiting for an answer that
    // cannot come.
    controller_.setUsbState(PSUsbReady);
    // The bar is reset here because showRunning has not yet been reached.
    view_.setProgressPosition(Bar::Usb, 0);
    view_.setProgressVisible(Bar::Usb, false);
    view_.setActionEnabled(UsbAction::CancelDataLoading, false);
    view_.setExecutionTitle(Bar::Usb, QString());
    view_.setProgressStatus(Bar::Usb, QString());
    host_.UpdateControls();
    controller_.tellError(kReadError);
    return;
  }
  showRunning(QStringLiteral("Идёт приём данных..."));
}

// Used both while waiting for a late answer and once requests run; the bar's range comes from
// range_.
void UsbDownload::showRunning(const QString& status) {
  view_.setActionEnabled(UsbAction::DownloadData, false);
  view_.setProgressRange(Bar::Usb, 0, range_.last - range_.first);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, true);
  view_.setActionEnabled(UsbAction::CancelDataLoading, true);
  executionLabel();
  view_.setProgressStatus(Bar::Usb, status);
  view_.showPage(Page::Usb);
  host_.UpdateControls();
}

// Runs on the drain timer's expiry and on a wrong report during the wait. The draining_ guard
// makes a stale or repeated call do nothing. It begins only if no Cancel or Disconnect has moved
// the state off PSUsbDownloadData.
void UsbDownload::lateAnswerGivenUp() {
  if (!draining_) return;
  draining_ = false;
  owed_ = false;
  controller_.usbLog(QStringLiteral("No late answer to record %1").arg(owedRecord_));
  if (controller_.UsbState() == PSUsbDownloadData) begin();
}

void UsbDownload::ActionUsbCancelDataLoadingExecute() {
  cancelRequested_ = true;
  if (controller_.UsbState() != PSUsbDownloadData) return;
  controller_.setUsbState(PSUsbReady);
  if (std::exchange(draining_, false)) {
    // Nothing of this download is in flight; the earlier request's answer is still dropped
    // by the next download.
    drain_->stop();
    cancelRequested_ = false;
    view_.setActionEnabled(UsbAction::DownloadData, true);
  } else {
    // A request of this download is in flight; recordAnswer stores its answer as the cancelled one
    // and then reports.
    awaitingCancelled_ = true;
  }
  // report runs before the bar and title are cleared, and the line it writes stays as the bar's
  // status.
  report(kCancelled);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, false);
  view_.setActionEnabled(UsbAction::CancelDataLoading, false);
  view_.setExecutionTitle(Bar::Usb, QString());
  view_.showPage(Page::Usb);
  host_.UpdateControls();
}

// The number comes from the bar position plus one, so position 0 shows "№ 1"; it counts within the
// range, not the logger's record number.
void UsbDownload::executionLabel() {
  view_.setExecutionTitle(Bar::Usb,
                          QStringLiteral("Приём замера № ") + QString::number(view_.progressPosition(Bar::Usb) + 1));
}

// Owed bookkeeping is recorded only when RunCommand accepted the command.
bool UsbDownload::request() {
  if (!module_.RunCommand(CMD_GET_DATA_RECORD, UsbPayloads::recordNumber(static_cast<uint32_t>(current_))))
    return false;
  owed_ = true;
  owedRecord_ = current_;
  owedSince_ = clock_.now();
  return true;
}

// Returns true in every case, so the controller's own failure reaction never follows for this
// code.
bool UsbDownload::requestFailed(bool timeout) {
  // A report that did not fit is the logger's answer, wrong as it is: nothing more is owed.
  // After a time-out the answer may still come.
  if (!timeout) owed_ = false;
  // While draining, a time-out leaves the drain timer to end the wait, and a wrong report ends it
  // at once.
  if (draining_) {
    if (!timeout) lateAnswerGivenUp();
    return true;
  }
  if (controller_.UsbState() == PSUsbDownloadData) {
    log(QStringLiteral("%1! CmdCode=0x").arg(timeout ? QStringLiteral("Timeout") : QStringLiteral("Wrong answer")) +
        Hex2(CMD_GET_DATA_RECORD));
    stop(timeout ? UsbConnectionController::kTimeoutBox : UsbConnectionController::kWrongAnswerBox,
         timeout ? kTimedOut : kWrongAnswer);
    return true;
  }
  // The answer a Cancel left in flight never came, or came wrong: the download was over
  // already and the user waits for nothing, so no box.
  if (std::exchange(awaitingCancelled_, false)) {
    cancelRequested_ = false;
    controller_.usbLog(QStringLiteral("No answer to the cancelled request for record %1").arg(owedRecord_));
    host_.UpdateControls();
  }
  return true;
}

void UsbDownload::disconnected(uint8_t endedState) {
  drain_->stop();
  draining_ = false;
  owed_ = false;  // a new connection starts with nothing in flight
  awaitingCancelled_ = false;
  cancelRequested_ = false;
  // The records received so far stay in the set, unsaved, and the user is told so.
  if (endedState == PSUsbDownloadData) {
    view_.setActionEnabled(UsbAction::CancelDataLoading, false);
    view_.setExecutionTitle(Bar::Usb, QString());
    report(kUnplugged);
  }
}

// An empty range counts as 0 records expected; first 10 and last 14 gives "из 5".
QString UsbDownload::summary(const QString& outcome) const {
  return outcome + QStringLiteral(". Принято замеров: %1 из %2, пропущено: %3")
                       .arg(book_.UsbReceivedCount)
                       .arg(range_.empty() ? 0 : range_.last - range_.first + 1)
                       .arg(skipped_);
}

void UsbDownload::report(const QString& outcome) {
  const QString line = summary(outcome);
  view_.setProgressStatus(Bar::Usb, line);
  controller_.usbLog(controller_.stampedNow(book_.UsbLoggerId + QStringLiteral(": ") + line));
}

bool UsbDownload::recordAnswer(LoggerHidDevice& dev) {
  controller_.usbLog(UsbAnswerDecoder::dataRecordTitle(dev));
  // Whatever it holds, this is the answer to the request in flight.
  owed_ = false;
  if (draining_) {
    draining_ = false;
    drain_->stop();
    controller_.usbLog(QStringLiteral("Late answer to record %1 dropped").arg(owedRecord_));
    if (controller_.UsbState() == PSUsbDownloadData) begin();
    return false;
  }
  const bool downloading = controller_.UsbState() == PSUsbDownloadData;
  // Only an answer that was asked for is stored: the running download's, or the one a
  // Cancel left in flight.
  const bool cancelledAnswer = !downloading && awaitingCancelled_ && controller_.UsbState() == PSUsbReady;
  // A wrong size means the command is sent again, not that the record is skipped. Outside a
  // download, the cancelled request's answer is given up.
  if (!UsbAnswerDecoder::recordSizeAccepted(dev)) {
    if (!downloading) {
      awaitingCancelled_ = false;
      host_.UpdateControls();
      return false;
    }
    const QString got = QString::number(dev.dataLen);
    const QString want = QString::number(dev.answerLength());
    const QString resend = QStringLiteral("Resending last command (wrong data size) ") + Hex2(CMD_GET_DATA_RECORD) +
                           QStringLiteral("; currUsbMeasNum = ") + QString::number(current_);
    if (LoggingOn()) {
      view_.setWindowCaption(QStringLiteral("CMD_GET_DATA_RECORD WRONG SIZE: ") + got + QStringLiteral(" Must be ") +
                             want);
      WriteLogLine(QStringLiteral("!!!CMD_GET_DATA_RECORD WRONG SIZE!!! ") + got + QStringLiteral(" Must be ") + want +
                   QStringLiteral("\r\n") + resend);
    }
    // retries_ is shared with the damaged-record path and reset for each stored record, so
    // kMaxRetries bounds the resends of one record.
    if (retries_ >= kMaxRetries) {
      stop(
          QStringLiteral("Логгер не выдал замер № %1: ответ неполный (%2 байт из %3). Уже принятые замеры не потеряны.")
              .arg(current_)
              .arg(got, want));
      return false;
    }
    ++retries_;
    controller_.usbLog(resend);
    controller_.usbLog(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
    if (!request()) stop(kReadError);
    return false;
  }
  // An answer nobody asked for is not stored, but true lets the controller's handling go on.
  if (!downloading && !cancelledAnswer) {
    host_.UpdateControls();
    return true;
  }

  const UsbAnswerDecoder::Trace trace =
      recordTrace_ ? UsbAnswerDecoder::Trace([this](const QString& line) { controller_.usbLog(line); })
                   : UsbAnswerDecoder::Trace([](const QString&) {});
  const UsbDataRecord record = UsbAnswerDecoder::decodeDataRecord(dev, trace);
  // A damaged record is asked for again, not announced box by box.
  if (!record.failed.empty()) {
    QStringList complaints;
    for (const UsbAnswerCheck check : record.failed) complaints << UsbConnectionController::checkText(check);
    controller_.usbLog(QStringLiteral("Damaged record %1: ").arg(current_) + complaints.join(QLatin1Char(' ')));
    // A damaged cancelled answer is never asked for again; it only counts as skipped.
    if (downloading && retries_ < kMaxRetries) {
      ++retries_;
      controller_.usbLog(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
      if (!request()) stop(kReadError);
      return false;
    }
    ++skipped_;
  } else {
    // The vector is sized by the set's sensor count: missing temperatures stay NoTempValue, and
    // extra ones are dropped.
    std::vector<int16_t> values(static_cast<size_t>(book_.UsbSet.sensorCount(0, 0)), NoTempValue);
    std::copy_n(record.temps.begin(), std::min(record.temps.size(), values.size()), values.begin());
    // A record without a time is stored with 0.0.
    book_.addUsbRecord(record.time.value_or(0.0), record.battery, values.data());
  }
  retries_ = 0;

  // The cancelled answer is stored, and only then is the Cancel reported, so the count includes
  // it.
  if (cancelledAnswer) {
    awaitingCancelled_ = false;
    cancelRequested_ = false;
    report(kCancelled);
    view_.setActionEnabled(UsbAction::DownloadData, true);
    view_.showPage(Page::Usb);
    host_.UpdateControls();
    return true;
  }
  view_.stepProgress(Bar::Usb);
  // A pending cancel request or the last record ends the download once this record is stored.
  if (cancelRequested_ || current_ >= range_.last) {
    finish(cancelRequested_);
    return true;
  }
  next();
  return true;
}

void UsbDownload::next() {
  ++current_;
  executionLabel();
  controller_.usbLog(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
  if (!request()) stop(kReadError);
}

// Also ends a download that was cancelled while a record was being handled; the counts come from
// the book and skipped_.
void UsbDownload::finish(bool cancelled) {
  controller_.setUsbState(PSUsbReady);
  report(cancelled ? kCancelled : kDone);
  view_.setActionEnabled(UsbAction::DownloadData, true);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, false);
  view_.setActionEnabled(UsbAction::CancelDataLoading, false);
  cancelRequested_ = false;
  view_.setExecutionTitle(Bar::Usb, QString());
  view_.showPage(Page::Usb);
  host_.UpdateControls();
  // The warning goes through tell, so it waits for the end of the answer's handling.
  if (skipped_ > 0)
    controller_.tellWarning(
        QStringLiteral("Повреждённых замеров пропущено: %1 (ошибка контрольной суммы). Остальные замеры приняты.")
            .arg(skipped_));
  // The warning waits for the end of the answer's handling, so the re-read goes out first.
  controller_.UsbReadSettings();
}

// Ends a running download on an error; the records received so far stay in the book.
void UsbDownload::stop(const QString& error, const QString& outcome) {
  // The state changes before the box: a Disconnect inside it must not be undone afterwards.
  controller_.setUsbState(PSUsbReady);
  cancelRequested_ = false;
  report(outcome);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, false);
  view_.setActionEnabled(UsbAction::CancelDataLoading, false);
  view_.setExecutionTitle(Bar::Usb, QString());
  host_.UpdateControls();
  // tellError holds the box until the handling is over, when called while an answer is being
  // handled.
  controller_.tellError(error);
}
