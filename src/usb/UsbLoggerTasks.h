#pragma once

#include <cstdint>

class Clock;
class UsbConnectionController;
class UsbHost;
class UsbViewInterface;
class UserPrompt;

/// The logger tasks: a measurement, the erase, GSM sending and the two clock
/// synchronisations. Each sends one command from PSUsbReady, puts the controller in its task
/// state and shows a progress bar stepped once a second, until the logger reports the task
/// done; then the bar shows the result, the state is PSUsbReady again and the logger is read
/// once more. A task that fails or times out is ended by the controller.
///
/// It plugs into the connection controller, which owns UsbState and the progress timer and
/// passes it the completion of its commands. Each Action…Execute is what the main window's
/// QAction of that name triggers. Main thread only.
class UsbLoggerTasks {
 public:
  UsbLoggerTasks(UsbConnectionController& controller, UsbViewInterface& view, UsbHost& host, UserPrompt& prompt,
                 Clock& clock);

  void ActionUsbStartMeasExecute();
  void ActionUsbClearLoggerDataExecute();
  void ActionUsbStartGsmSendingExecute();
  void ActionUsbPcTimeSyncExecute();
  void ActionUsbGsmTimeSyncExecute();

 private:
  struct Task;
  void start(const Task& task);
  void complete(uint8_t code);

  UsbConnectionController& controller_;
  UsbViewInterface& view_;
  UsbHost& host_;
  UserPrompt& prompt_;
  Clock& clock_;
};
