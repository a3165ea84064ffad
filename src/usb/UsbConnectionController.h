#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/UserPrompt.h"
#include "usb/UsbState.h"
#include "usb/UsbTimer.h"
#include "usb/UsbViewInterface.h"

class Clock;
class HidDataModule;
class UsbHost;
struct LoggerHidDevice;
enum class UsbAnswerCheck;

/// Drives the USB logger: the connection state UsbState, connect and disconnect, the read
/// chain (header, configuration, clock correction, firmware version, memory structure), the
/// progress display, and the reaction to every finished command. The logger tasks
/// (UsbLoggerTasks), the data download (UsbDownload) and the settings write chain plug in
/// here with their own codes.
/// It reaches the window only through UsbViewInterface, UsbHost and UserPrompt.
///
/// Main thread only; one command at a time. Each Action…Execute is what the main window's
/// QAction of that name triggers.
///
/// Boxes: a box runs a nested event loop in the GUI, in which the logger may be pulled out
/// and another connected, which rebuilds the device list. So no box opens while a finished
/// command is handled: the boxes its handling calls for (the chains plugged in here
/// included, through tell()) wait until the handling is over, device state settled and no
/// device in use, and are then shown in the order they were called for.
class UsbConnectionController : public QObject {
  Q_OBJECT
 public:
  /// progressTimer: steps the progress bars (a repeating 1000 ms QTimer when none is given).
  UsbConnectionController(HidDataModule& module, UsbViewInterface& view, UsbHost& host, UserPrompt& prompt,
                          Clock& clock, std::unique_ptr<UsbTimer> progressTimer = nullptr, QObject* parent = nullptr);
  ~UsbConnectionController() override;

  uint8_t UsbState() const { return state_; }
  /// For the data-file reader (PSUsbFileData) and the later chains; traces nothing.
  void setUsbState(uint8_t state) { state_ = state; }

  /// The enabled state of an action now (the action table, with the current logger's GSM
  /// module). The page refresh applies it to every USB action.
  bool actionEnabled(UsbAction action) const;

  /// Connects the first logger found; with none found it says so in the status bar only,
  /// as the start-up connect and scripts want.
  void ActionUsbConnectExecute();
  /// The user's Connect: the same, and a logger that is not there is said in a box.
  void connectByUser();
  void ActionUsbDisconnectExecute();
  void ActionUsbReadSettingsExecute();
  /// Re-reads the logger (header to memory structure) when it is idle in PSUsbReady.
  void UsbReadSettings();

  /// The progress timer (1000 ms): each expiry steps both bars.
  UsbTimer& timerProgress() { return *progress_; }

  /// Completion reaction for one echoed code, run for a Done command.
  /// Returns false when it ended the handling (the data dump is then skipped). The data
  /// download and the settings write chain register their codes here.
  using CompletionHandler = std::function<bool(LoggerHidDevice& device)>;
  void setCompletionHandler(uint8_t code, CompletionHandler handler);
  /// Reaction to a failed command of one pending code: timeout tells a time-out from a report
  /// that did not fit. Returns true when it dealt with the failure; otherwise the controller's
  /// own reaction follows.
  using FailureHandler = std::function<bool(LoggerHidDevice& device, bool timeout)>;
  void setFailureHandler(uint8_t code, FailureHandler handler);
  /// Called after every Disconnect (the action or an unplug) with the state it ended.
  using DisconnectHandler = std::function<void(uint8_t endedState)>;
  void addDisconnectHandler(DisconnectHandler handler);
  /// Clears the settings page's result label: a result ("Настройки записаны") stays only until
  /// the next operation on the logger starts.
  void clearSettingsResult() { view_.setProgressStatus(UsbViewInterface::Bar::Settings, QString()); }

  /// Sends a command to the current logger; false when it could not go out.
  bool send(uint8_t code, const QByteArray& payload = QByteArray());
  /// Empties and hides a progress bar.
  void hideBar(UsbViewInterface::Bar bar);
  /// Shows the USB page when the radio page is in front; any other page stays.
  void toUsbPageFromRadio();

  /// Trace helpers for the chains that plug in here.
  void radioLog(const QString& line) { view_.addRadioLogLine(line); }
  void usbLog(const QString& line) { view_.addUsbLogLine(line); }
  /// The stamp of now followed by ": " and the text.
  QString stampedNow(const QString& text) const;

  /// Shows a box now, or, while a finished command is being handled, once that handling is
  /// over. Every box of the USB chains but the questions (which only the user's actions ask)
  /// goes through here.
  void tell(UserPrompt::Kind kind, const QString& text);
  void tellError(const QString& text) { tell(UserPrompt::Kind::Error, text); }
  void tellWarning(const QString& text) { tell(UserPrompt::Kind::Warning, text); }
  void tellPlain(const QString& text) { tell(UserPrompt::Kind::Plain, text); }
  /// What a failed answer check is called in its box and in the trace.
  static QString checkText(UsbAnswerCheck check);

  static inline const QString kNotReady = QStringLiteral("Предыдущая команда не завершена или логгер не подключен!");
  static inline const QString kTimeoutBox = QStringLiteral("Истёк таймаут ожидания!");
  static inline const QString kWrongAnswerBox = QStringLiteral("Логгер ответил неверно, команда не выполнена.");
  static inline const QString kBadSMark = QStringLiteral("Неверный формат заголовка данных логгера (S)!");
  static inline const QString kBadCrc = QStringLiteral("Ошибка CRC в заголовке данных логгера!");
  static inline const QString kIdMismatch = QStringLiteral("Идентификатор логгера не совпадает с полученным ранее!");

 private:
  /// A finished command (Done or Failed): its handling, then the boxes it called for.
  void commandDone();
  void handleCommand();
  void deviceArrived();
  void progressTick();
  void tellChecks(const std::vector<UsbAnswerCheck>& failed);
  bool afterHeader();
  void chainStep(uint8_t next, const QString& errorBox);
  void chainDone();
  bool wrongSize(uint8_t code);
  void handleTimeout(LoggerHidDevice& dev);
  void handleWrongReport(LoggerHidDevice& dev);
  /// Ends a task or download that cannot complete: PSUsbReady, then the error box.
  void abortToReady(const QString& box);
  void stopProgress();
  LoggerHidDevice* connectedDevice() const;

  HidDataModule& module_;
  UsbViewInterface& view_;
  UsbHost& host_;
  UserPrompt& prompt_;
  Clock& clock_;
  std::unique_ptr<UsbTimer> progress_;
  uint8_t state_ = PSUsbNotConnected;
  bool noLoggerFound_ = false;  ///< the last connect found no logger
  /// A finished command is being handled: boxes wait in held_.
  bool handling_ = false;
  struct HeldBox {
    UserPrompt::Kind kind;
    QString text;
  };
  std::vector<HeldBox> held_;
  std::map<uint8_t, CompletionHandler> handlers_;
  std::map<uint8_t, FailureHandler> failureHandlers_;
  std::vector<DisconnectHandler> disconnectHandlers_;
};
