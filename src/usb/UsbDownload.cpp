#include "usb/UsbDownload.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include "base/Clock.h"
#include "base/Logging.h"
#include "base/UserPrompt.h"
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

/// Takes the decoder's S-mark and CRC complaints instead of showing them: a damaged record
/// is asked for again, not announced box by box.
class RecordCheck : public UserPrompt {
 public:
  bool show(Kind, const QString&, const QString& text) override {
    complaints << text;
    return false;
  }
  QStringList complaints;
};

}  // namespace

UsbDownload::UsbDownload(UsbConnectionController& controller, THidDataModule1& module, UsbViewInterface& view,
                         UsbHost& host, UserPrompt& prompt, Clock& clock, MeasurementBook& book)
    : controller_(controller), module_(module), view_(view), host_(host), prompt_(prompt), clock_(clock), book_(book) {
  controller_.setCompletionHandler(CMD_GET_DATA_RECORD,
                                   [this](TLoggerHidDevice& device) { return recordAnswer(device); });
}

void UsbDownload::ActionUsbDownloadDataExecute(const Request& req) {
  const TLoggerHidDevice* dev = module_.currentDevice();
  if (controller_.UsbState() != PSUsbReady || !dev || !dev->hidDevice) {
    prompt_.error(UsbConnectionController::kNotReady);
    return;
  }
  if (!req.all && req.from >= req.to) {
    prompt_.error(QStringLiteral("Некорректно задан временной интервал"));
    return;
  }
  if (dev->totalRecCount <= 0) {
    prompt_.warning(QStringLiteral("В логгере отсутствуют данные замеров."));
    return;
  }
  const UsbDownloadRange range =
      req.all ? UsbDownloadRange::all(dev->totalRecCount)
              : UsbDownloadRange::byDates(dev->totalRecCount, dev->measPeriodHours, clock_.now(), req.from, req.to);
  // Checked before anything is cleared: a range after the newest record finds nothing.
  if (range.empty()) {
    prompt_.warning(QStringLiteral("В заданном интервале нет замеров."));
    return;
  }
  if (!host_.ClearUsbData(true, false)) return;
  // The question box may have outlived the logger.
  dev = module_.currentDevice();
  if (controller_.UsbState() != PSUsbReady || !dev || !dev->hidDevice) return;
  std::vector<int16_t> distances(dev->distances.begin(), dev->distances.end());
  book_.PrepareUsbData(dev->tkSerial, dev->tkType, distances);

  range_ = range;
  current_ = range_.first;
  retries_ = 0;
  skipped_ = 0;
  awaitingCancelled_ = false;
  controller_.setUsbState(PSUsbDownloadData);
  controller_.memo2(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
  if (!request()) {
    // Nothing went out: the logger stays idle rather than waiting for an answer that
    // cannot come.
    controller_.setUsbState(PSUsbReady);
    host_.UpdateControls();
    prompt_.error(kReadError);
    return;
  }
  view_.setActionEnabled(UsbAction::DownloadData, false);
  view_.setProgressRange(Bar::Usb, 0, range_.last - range_.first);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, true);
  view_.setActionEnabled(UsbAction::CancelDataLoading, true);
  cancelRequested_ = false;
  executionLabel();
  view_.setProgressStatus(Bar::Usb, QStringLiteral("Идёт приём данных..."));
  view_.showPage(Page::Usb);
  host_.UpdateControls();
}

void UsbDownload::ActionUsbCancelDataLoadingExecute() {
  cancelRequested_ = true;
  if (controller_.UsbState() != PSUsbDownloadData) return;
  controller_.setUsbState(PSUsbReady);
  awaitingCancelled_ = true;
  view_.setProgressStatus(Bar::Usb, kCancelled);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, false);
  view_.setActionEnabled(UsbAction::CancelDataLoading, false);
  view_.setExecutionTitle(Bar::Usb, QString());
  view_.showPage(Page::Usb);
  host_.UpdateControls();
}

void UsbDownload::executionLabel() {
  view_.setExecutionTitle(Bar::Usb,
                          QStringLiteral("Приём замера № ") + QString::number(view_.progressPosition(Bar::Usb) + 1));
}

bool UsbDownload::request() {
  return module_.RunCommand(CMD_GET_DATA_RECORD, UsbPayloads::recordNumber(static_cast<uint32_t>(current_)));
}

bool UsbDownload::recordAnswer(TLoggerHidDevice& dev) {
  controller_.memo2(UsbAnswerDecoder::dataRecordTitle(dev));
  const bool downloading = controller_.UsbState() == PSUsbDownloadData;
  // Only an answer that was asked for is stored: the running download's, or the one a
  // Cancel left in flight.
  const bool cancelledAnswer = !downloading && awaitingCancelled_ && controller_.UsbState() == PSUsbReady;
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
    if (retries_ >= kMaxRetries) {
      stop(
          QStringLiteral("Логгер не выдал замер № %1: ответ неполный (%2 байт из %3). Уже принятые замеры не потеряны.")
              .arg(current_)
              .arg(got, want));
      return false;
    }
    ++retries_;
    controller_.memo2(resend);
    controller_.memo2(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
    if (!request()) stop(kReadError);
    return false;
  }
  if (!downloading && !cancelledAnswer) {
    host_.UpdateControls();
    return true;
  }

  RecordCheck check;
  const UsbAnswerDecoder::Trace trace =
      recordTrace_ ? UsbAnswerDecoder::Trace([this](const QString& line) { controller_.memo2(line); })
                   : UsbAnswerDecoder::Trace([](const QString&) {});
  const UsbDataRecord record = UsbAnswerDecoder::decodeDataRecord(dev, trace, check);
  // A clock that is no date would file the measurement under 30.12.1899.
  if (!record.time) check.complaints << QStringLiteral("Invalid measurement time");
  const bool damaged = !check.complaints.isEmpty();
  if (damaged) {
    controller_.memo2(QStringLiteral("Damaged record %1: ").arg(current_) + check.complaints.join(QLatin1Char(' ')));
    if (downloading && retries_ < kMaxRetries) {
      ++retries_;
      controller_.memo2(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
      if (!request()) stop(kReadError);
      return false;
    }
    ++skipped_;
  } else {
    std::vector<int16_t> values(static_cast<size_t>(book_.UsbSet.sensorCount(0, 0)), NoTempValue);
    std::copy_n(record.temps.begin(), std::min(record.temps.size(), values.size()), values.begin());
    book_.addUsbRecord(record.time.value_or(0.0), record.battery, values.data());
  }
  retries_ = 0;

  if (cancelledAnswer) {
    awaitingCancelled_ = false;
    cancelRequested_ = false;
    view_.setActionEnabled(UsbAction::DownloadData, true);
    view_.showPage(Page::Usb);
    host_.UpdateControls();
    return true;
  }
  view_.stepProgress(Bar::Usb);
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
  controller_.memo2(QStringLiteral("RunCommand(CMD_GET_DATA_RECORD)"));
  if (!request()) stop(kReadError);
}

void UsbDownload::finish(bool cancelled) {
  controller_.setUsbState(PSUsbReady);
  view_.setProgressStatus(Bar::Usb, cancelled ? kCancelled : QString());
  view_.setActionEnabled(UsbAction::DownloadData, true);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, false);
  view_.setActionEnabled(UsbAction::CancelDataLoading, false);
  cancelRequested_ = false;
  view_.setExecutionTitle(Bar::Usb, QString());
  view_.showPage(Page::Usb);
  host_.UpdateControls();
  if (skipped_ > 0)
    prompt_.warning(
        QStringLiteral("Повреждённых замеров пропущено: %1 (ошибка контрольной суммы). Остальные замеры приняты.")
            .arg(skipped_));
  // The box may have let the logger go; the re-read only runs when it is still idle.
  controller_.UsbReadSettings();
}

void UsbDownload::stop(const QString& error) {
  // The state changes before the box: a Disconnect inside it must not be undone afterwards.
  controller_.setUsbState(PSUsbReady);
  cancelRequested_ = false;
  view_.setProgressStatus(Bar::Usb, kCancelled);
  view_.setProgressPosition(Bar::Usb, 0);
  view_.setProgressVisible(Bar::Usb, false);
  view_.setActionEnabled(UsbAction::CancelDataLoading, false);
  view_.setExecutionTitle(Bar::Usb, QString());
  host_.UpdateControls();
  prompt_.error(error);
}
