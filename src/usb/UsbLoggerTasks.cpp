/*
 * Runs the five one-command logger tasks. The constructor gives the controller a completion
 * handler per command; each Action…Execute checks UsbState, then fills a Task that start() sends
 * before it sets up state, action and progress bars. When a handler sees its task done, complete()
 * undoes that display, returns to PSUsbReady and reads the logger again. The controller's progress
 * timer runs from start() to complete().
 */
#include "usb/UsbLoggerTasks.h"

#include "base/Clock.h"
#include "base/UserPrompt.h"
#include "usb/HidDataModule.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbHost.h"
#include "usb/UsbPayloads.h"
#include "usb/UsbViewInterface.h"

namespace {
using Bar = UsbViewInterface::Bar;
using Page = UsbViewInterface::Page;
}  // namespace

/// One logger task: what starts it and what its progress display shows.
struct UsbLoggerTasks::Task {
  uint8_t code;
  QByteArray payload;
  uint8_t state;
  UsbAction action;
  bool usbBar;
  bool settingsBar;
  // Top of the progress range, one step per second of the progress timer.
  int maximum;
  QString title;
  QString startName;  ///< empty: no start line
  QString errorBox;
  bool alwaysUsbPage;  ///< false: switch to the USB page only away from the radio page
};

UsbLoggerTasks::UsbLoggerTasks(UsbConnectionController& controller, UsbViewInterface& view, UsbHost& host,
                               UserPrompt& prompt, Clock& clock)
    : controller_(controller), view_(view), host_(host), prompt_(prompt), clock_(clock) {
  // Most tasks report done with the status byte of their echo; setting the clock is done
  // once its answer is there.
  for (uint8_t code : {CMD_START_TK_POLL, CMD_CLEAR_MEM, CMD_START_GSM_SEND, CMD_SYNC_TIME}) {
    // The four echoed tasks complete only when the echo carries USB_STATUS_DONE; other echoes
    // leave the task running.
    controller_.setCompletionHandler(code, [this, code](LoggerHidDevice& dev) {
      if (dev.statusByte() == USB_STATUS_DONE) complete(code);
      return true;
    });
  }
  // Any answer to CMD_SET_TIME completes it, whatever its status byte.
  controller_.setCompletionHandler(CMD_SET_TIME, [this](LoggerHidDevice&) {
    complete(CMD_SET_TIME);
    return true;
  });
}

void UsbLoggerTasks::start(const Task& t) {
  controller_.usbLog(QStringLiteral("RunCommand(") + UsbCommandName(t.code) + QLatin1Char(')'));
  // When the command cannot be sent, only the error box shows: state, actions and bars stay as
  // they were.
  if (!controller_.send(t.code, t.payload)) {
    controller_.tellError(t.errorBox);
    return;
  }
  // The state is set before UpdateControls at the end, so the refreshed commands see the task
  // running.
  controller_.setUsbState(t.state);
  view_.setActionEnabled(t.action, false);
  controller_.clearSettingsResult();
  // Each bar the task uses is reset to 0..maximum with the task's title and no status; the clock
  // synchronisations use both bars, the rest only the USB one.
  for (const auto& [bar, used] : {std::pair{Bar::Usb, t.usbBar}, std::pair{Bar::Settings, t.settingsBar}}) {
    if (!used) continue;
    view_.setProgressRange(bar, 0, t.maximum);
    view_.setProgressPosition(bar, 0);
    view_.setProgressVisible(bar, true);
    view_.setExecutionTitle(bar, t.title);
    view_.setProgressStatus(bar, QString());
  }
  controller_.timerProgress().start();
  if (!t.startName.isEmpty()) controller_.usbLog(controller_.stampedNow(t.startName + QStringLiteral(" started ...")));
  if (t.alwaysUsbPage)
    view_.showPage(Page::Usb);
  else
    controller_.toUsbPageFromRadio();
  host_.UpdateControls();
}

void UsbLoggerTasks::ActionUsbStartMeasExecute() {
  if (controller_.UsbState() != PSUsbReady) {
    controller_.tellWarning(UsbConnectionController::kNotReady);
    return;
  }
  start({CMD_START_TK_POLL,
         {},
         PSUsbStartMeas,
         UsbAction::StartMeas,
         true,
         false,
         20,
         QStringLiteral("Выполнение замера"),
         QString(),
         QStringLiteral("Ошибка запуска измерения!"),
         true});
}

void UsbLoggerTasks::ActionUsbClearLoggerDataExecute() {
  // Unlike the measurement, erase and GSM sending give a box only when no logger is connected; a
  // busy logger is passed over silently.
  if (controller_.UsbState() == PSUsbNotConnected) {
    controller_.tellError(QStringLiteral("Подключение к USB-логгеру не установлено!"));
    return;
  }
  if (controller_.UsbState() != PSUsbReady) return;
  if (!prompt_.question(QStringLiteral("Стереть все данные из памяти приборов? Это может занять несколько минут.")))
    return;
  // The erase empties the USB set when it is done: unsaved records are given up here or not
  // at all. The boxes may have outlived the logger.
  if (!host_.confirmUsbDataLoss() || controller_.UsbState() != PSUsbReady) return;
  start({CMD_CLEAR_MEM,
         {},
         PSUsbClearMem,
         UsbAction::ClearLoggerData,
         true,
         false,
         60,
         QStringLiteral("Удаление данных"),
         QStringLiteral("CMD_CLEAR_MEM"),
         QStringLiteral("Ошибка удаления данных!"),
         true});
}

void UsbLoggerTasks::ActionUsbStartGsmSendingExecute() {
  if (controller_.UsbState() == PSUsbNotConnected) {
    controller_.tellError(QStringLiteral("Подключение к USB-логгеру не установлено!"));
    return;
  }
  if (controller_.UsbState() != PSUsbReady) return;
  start({CMD_START_GSM_SEND,
         {},
         PSUsbGsmSend,
         UsbAction::StartGsmSending,
         true,
         false,
         120,
         QStringLiteral("Отправка по GSM"),
         QStringLiteral("CMD_START_GSM_SEND"),
         QStringLiteral("Ошибка запуска отправки по GSM!"),
         true});
}

void UsbLoggerTasks::ActionUsbPcTimeSyncExecute() {
  if (controller_.UsbState() != PSUsbReady) {
    controller_.tellWarning(UsbConnectionController::kNotReady);
    return;
  }
  // The payload is taken from the clock when the action runs, so the logger gets the PC time of
  // the request.
  start({CMD_SET_TIME, UsbPayloads::setTime(clock_.now()), PSUsbPcTimeSync, UsbAction::PcTimeSync, true, true, 2,
         QStringLiteral("Синхр. времени с ПК"), QStringLiteral("CMD_SET_TIME"),
         QStringLiteral("Ошибка установки времени!"), false});
}

void UsbLoggerTasks::ActionUsbGsmTimeSyncExecute() {
  if (controller_.UsbState() != PSUsbReady) {
    controller_.tellWarning(UsbConnectionController::kNotReady);
    return;
  }
  start({CMD_SYNC_TIME,
         {},
         PSUsbGsmTimeSync,
         UsbAction::GsmTimeSync,
         true,
         true,
         260,
         QStringLiteral("Синхр. времени по GSM"),
         QStringLiteral("CMD_SYNC_TIME by GSM"),
         QStringLiteral("Ошибка установки времени по GSM!"),
         false});
}

void UsbLoggerTasks::complete(uint8_t code) {
  struct Completion {
    QString line;  ///< after the stamp; empty: none
    UsbAction action;
    QString result;
    bool both;
  };
  Completion c;
  // Only the five codes given handlers in the constructor reach here, so the default case is
  // CMD_SYNC_TIME.
  switch (code) {
    case CMD_START_TK_POLL:
      c = {QString(), UsbAction::StartMeas, QStringLiteral("Замер выполнен"), false};
      break;
    case CMD_CLEAR_MEM:
      c = {QStringLiteral("CMD_CLEAR_MEM ended"), UsbAction::ClearLoggerData, QStringLiteral("Данные удалены"), false};
      break;
    case CMD_START_GSM_SEND:
      c = {QStringLiteral("CMD_START_GSM_SEND ended"), UsbAction::StartGsmSending, QStringLiteral("Задача выполнена"),
           false};
      break;
    case CMD_SET_TIME:
      c = {QStringLiteral("CMD_SET_TIME ended"), UsbAction::PcTimeSync, QStringLiteral("Время установлено"), true};
      break;
    default:  // CMD_SYNC_TIME
      c = {QStringLiteral("CMD_SYNC_TIME by GSM ended ..."), UsbAction::GsmTimeSync, QStringLiteral("Задача выполнена"),
           true};
      break;
  }
  if (!c.line.isEmpty()) controller_.usbLog(controller_.stampedNow(c.line));
  view_.setActionEnabled(c.action, true);
  view_.setProgressStatus(Bar::Usb, c.result);
  controller_.hideBar(Bar::Usb);
  view_.setExecutionTitle(Bar::Usb, QString());
  // both matches the tasks that started both bars: the two clock synchronisations clear the
  // settings bar too.
  if (c.both) {
    view_.setProgressStatus(Bar::Settings, c.result);
    controller_.hideBar(Bar::Settings);
    view_.setExecutionTitle(Bar::Settings, QString());
  }
  // The state returns to PSUsbReady before UpdateControls, which enables commands by state, and
  // before the logger is read again.
  controller_.setUsbState(PSUsbReady);
  controller_.timerProgress().stop();
  // Only the erase empties the USB set, without asking, since the question came before the task,
  // and keeping the one-logger shape.
  if (code == CMD_CLEAR_MEM) host_.ClearUsbData(false, false);
  if (c.both)
    controller_.toUsbPageFromRadio();
  else
    view_.showPage(Page::Usb);
  host_.UpdateControls();
  // The logger is read again last, once the task's display and state are settled.
  controller_.UsbReadSettings();
}
