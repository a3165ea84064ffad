/*
 * Runs the program's USB side against a simulated logger on a simulated HID bus and checks the
 * whole exchange. Link wires the module over the backend, clock and time-out timer, the controller
 * over the module with the progress timer, and the tasks over the controller, then tears them down
 * in reverse. Each test connects, drains the event queue with pump, fires the manual timers by
 * hand and injects simulator faults. It then checks the controller state, the simulator's command
 * log, the boxes shown and the view's logs, bars and status.
 */
#include <QCoreApplication>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "../usb/UsbTestDoubles.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbAnswerDecoder.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbLoggerTasks.h"

namespace {

using Bar = UsbViewInterface::Bar;

/// Records boxes like RecordingPrompt; a hook set by the test runs once while the next box is
/// "open", where the GUI's box would run a nested event loop.
class HookedPrompt : public RecordingPrompt {
 public:
  // The answer is taken before the hook runs, so what the hook does cannot change what this box
  // returns.
  bool show(Kind kind, const QString& caption, const QString& text) override {
    const bool answer = RecordingPrompt::show(kind, caption, text);
    // std::exchange empties whileOpen before calling it, so a box opened from inside the hook, for
    // example during a reconnect, finds no hook and the hook runs only once.
    if (auto hook = std::exchange(whileOpen, nullptr)) hook();
    return answer;
  }
  std::function<void()> whileOpen;
};

/// Program side and simulated logger on one simulated bus; both time-outs and the progress
/// timer fire only when the test says so.
struct Link {
  SimulatedHidBackend backend;
  // The fixed start, 14:07:09 on 5 March 2024, seeds the demo image. The read chain expects a
  // logger clock of 14:05:56, which is 73 s earlier, and the PC time sync expects 14:07:09 because
  // nothing advances this clock.
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
  UsbLoggerSimulator sim{backend, clock};
  RecordingUsbView view;
  RecordingUsbHost host;
  HookedPrompt prompt;
  // Both timers are handed to the module and the controller as unique_ptr in the constructor,
  // which then own them. These raw pointers let the test fire and inspect the timers while those
  // owners live.
  ManualUsbTimer* timeout = new ManualUsbTimer(true);
  ManualUsbTimer* progress = new ManualUsbTimer(false);
  std::unique_ptr<HidDataModule> module;
  std::unique_ptr<UsbConnectionController> ctl;
  std::unique_ptr<UsbLoggerTasks> tasks;

  // The image is filled and the logger plugged before the module exists; Link(false) leaves it
  // unplugged so a test can plug it later and exercise arrival.
  explicit Link(bool plugged = true) {
    sim.image() = UsbLoggerSimulator::demoImage(clock.now());
    if (plugged) sim.plug();
    module = std::make_unique<HidDataModule>(backend, clock, std::unique_ptr<UsbTimer>(timeout));
    module->setView(&view);
    ctl = std::make_unique<UsbConnectionController>(*module, view, host, prompt, clock,
                                                    std::unique_ptr<UsbTimer>(progress));
    tasks = std::make_unique<UsbLoggerTasks>(*ctl, view, host, prompt, clock);
  }
  // Each object is dropped before the one it was built on, and all of them before the view, host,
  // prompt and simulator they refer to.
  ~Link() {
    tasks.reset();
    ctl.reset();
    module.reset();
  }
  // Handlers post further events, such as an answer that leads to the next command. Twenty rounds
  // let such chains run through before the test looks at the state.
  void pump() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  uint8_t state() const { return ctl->UsbState(); }
  LoggerHidDevice& dev() { return *module->currentDevice(); }
  // from is clamped to the log size, so an index past the end yields an empty vector instead of an
  // iterator out of range.
  std::vector<uint8_t> commandsSince(size_t from) const {
    const auto& log = sim.commandLog();
    return std::vector<uint8_t>(log.begin() + static_cast<long>(std::min(from, log.size())), log.end());
  }
  void connect() {
    ctl->ActionUsbConnectExecute();
    pump();
  }
};

// The commands a connection sends, in order; a finished task is expected to send them again.
const std::vector<uint8_t> kReadChain{CMD_GET_HEADER, CMD_GET_CONFIG, CMD_GET_TIME_ADJUSTMENT, CMD_GET_SW_VERSION,
                                      CMD_GET_DATA_STRUCT};

TEST(UsbLoggerSimulatorIntegrationTest, ReadChainEndToEnd) {
  Link link;
  link.connect();
  ASSERT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.sim.commandLog(), kReadChain);
  EXPECT_TRUE(link.prompt.boxes().empty()) << link.prompt.texts().join("|").toStdString();
  // Asked first, cleared once the logger was found.
  EXPECT_EQ(link.host.questions, 1);
  ASSERT_EQ(link.host.clears.size(), 1u);
  // Connecting reads the logger exactly once, and every decoded field below comes from the demo
  // image.
  EXPECT_EQ(link.host.clears[0], std::make_pair(false, true));
  const LoggerHidDevice& d = link.dev();
  EXPECT_EQ(d.loggerId, "D124SN00042");
  EXPECT_EQ(d.sensorCount, 16);
  EXPECT_EQ(d.totalRecCount, 300);
  EXPECT_EQ(d.measPeriodHours, 8);
  EXPECT_EQ(d.firmwareVersion, "2.1.7");
  EXPECT_EQ(d.gsmSendPeriodHours, 24);
  EXPECT_EQ(d.mqttHost, "mqtt.tundra.local");
  EXPECT_EQ(d.recordSize, 42);
  EXPECT_EQ(d.loggerClock, (UsbClockValue{14, 5, 56, 5, 3, 24})) << "the demo logger is 73 s behind";
  EXPECT_TRUE(link.view.usbLog.contains("Connected to 1155:22352 SN: 205A38743030"));
  EXPECT_TRUE(link.view.usbLog.contains("UsbState: PSUsbNotConnected -> PSUsbInit"));
  EXPECT_TRUE(link.view.usbLog.contains("RunCommand(CMD_GET_DATA_STRUCT)"));
  EXPECT_TRUE(link.view.radioLog.contains("Статус: выполнена"));
  EXPECT_EQ(link.view.page, UsbViewInterface::Page::Usb);
  EXPECT_FALSE(link.timeout->isActive());
}

TEST(UsbLoggerSimulatorIntegrationTest, ArrivalConnectsAndNoLoggerDoesNothing) {
  Link link(false);
  link.connect();
  EXPECT_EQ(link.state(), PSUsbNotConnected);
  EXPECT_TRUE(link.prompt.boxes().empty());

  // With the unsaved-data question answered No, an arrival must neither connect nor send any
  // command.
  link.host.clearAnswer = false;  // "No" to the unsaved-data question
  link.sim.plug();
  link.pump();
  EXPECT_EQ(link.state(), PSUsbNotConnected);
  EXPECT_TRUE(link.sim.commandLog().empty());

  link.host.clearAnswer = true;
  link.sim.unplug();
  link.pump();
  // Unplugging and plugging again with the answer Yes gives a second arrival, and this one
  // connects.
  link.sim.plug();  // arrival while no device is current connects
  link.pump();
  EXPECT_EQ(link.state(), PSUsbReady);
}

TEST(UsbLoggerSimulatorIntegrationTest, ReadCommandTimeoutsResendWhileConnecting) {
  Link link;
  // Only the first three CMD_GET_CONFIG requests go unanswered; every time-out fires at 600 ms and
  // resends the command.
  link.sim.injectFault(UsbSimFault::NoAnswer, 3, CMD_GET_CONFIG);
  link.connect();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(link.state(), PSUsbInit);
    EXPECT_EQ(link.timeout->interval(), 600);
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
  }
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.view.usbLog.filter("Resending last command CmdCode=0xCE").size(), 3);
  // One original request plus three resends gives four CMD_GET_CONFIG entries.
  EXPECT_EQ(std::count(link.sim.commandLog().begin(), link.sim.commandLog().end(), CMD_GET_CONFIG), 4);
  EXPECT_TRUE(link.prompt.boxes().empty());
}

TEST(UsbLoggerSimulatorIntegrationTest, TaskCompletionReReadsTheLogger) {
  // Per task: the action to run, the command it sends, the busy state, the bar maximum, the bar
  // title, the final status text, and whether the Settings bar is shown too.
  struct Case {
    void (UsbLoggerTasks::*action)();
    uint8_t code;
    uint8_t busy;
    int maximum;
    QString title, result;
    bool both;
  };
  for (const Case& c : {Case{&UsbLoggerTasks::ActionUsbStartMeasExecute, CMD_START_TK_POLL, PSUsbStartMeas, 20,
                             "Выполнение замера", "Замер выполнен", false},
                        Case{&UsbLoggerTasks::ActionUsbClearLoggerDataExecute, CMD_CLEAR_MEM, PSUsbClearMem, 60,
                             "Удаление данных", "Данные удалены", false},
                        Case{&UsbLoggerTasks::ActionUsbStartGsmSendingExecute, CMD_START_GSM_SEND, PSUsbGsmSend, 120,
                             "Отправка по GSM", "Задача выполнена", false},
                        Case{&UsbLoggerTasks::ActionUsbPcTimeSyncExecute, CMD_SET_TIME, PSUsbPcTimeSync, 2,
                             "Синхр. времени с ПК", "Время установлено", true},
                        Case{&UsbLoggerTasks::ActionUsbGsmTimeSyncExecute, CMD_SYNC_TIME, PSUsbGsmTimeSync, 260,
                             "Синхр. времени по GSM", "Задача выполнена", true}}) {
    Link link;
    link.connect();
    ASSERT_EQ(link.state(), PSUsbReady);
    // A task lasting a minute of simulated time is held by the simulator until releaseHeld, so the
    // busy state can be checked first.
    link.sim.setTaskDurationMs(60000);  // the test ends the task itself
    const size_t before = link.sim.commandLog().size();
    (link.tasks.get()->*c.action)();
    ASSERT_EQ(link.state(), c.busy) << c.title.toStdString();
    const auto& bar = link.view.bars[Bar::Usb];
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.maximum, c.maximum);
    EXPECT_EQ(bar.title, c.title);
    EXPECT_EQ(link.view.bars[Bar::Settings].visible, c.both);
    EXPECT_TRUE(link.progress->isActive());
    // One progress tick moves the USB bar to 1.
    link.progress->fire();
    EXPECT_EQ(link.view.progressPosition(Bar::Usb), 1);
    EXPECT_TRUE(link.ctl->actionEnabled(UsbAction::Disconnect));

    link.pump();
    // The held completion arrives; the program then reads the logger again and goes back to Ready.
    link.sim.releaseHeld();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady) << c.title.toStdString();
    std::vector<uint8_t> expected{c.code};
    // For CMD_CLEAR_MEM, for example, the expected list is CMD_CLEAR_MEM, then CMD_GET_HEADER,
    // CMD_GET_CONFIG, CMD_GET_TIME_ADJUSTMENT, CMD_GET_SW_VERSION and CMD_GET_DATA_STRUCT.
    expected.insert(expected.end(), kReadChain.begin(), kReadChain.end());
    EXPECT_EQ(link.commandsSince(before), expected) << "the logger is read again";
    EXPECT_EQ(link.view.bars[Bar::Usb].status, c.result);
    EXPECT_FALSE(link.view.bars[Bar::Usb].visible);
    EXPECT_FALSE(link.progress->isActive());
    if (c.both) {
      EXPECT_EQ(link.view.bars[Bar::Settings].status, c.result);
    }
    if (c.code == CMD_CLEAR_MEM) {
      // Clearing takes the demo's 300 records to 0 and is confirmed by exactly one box.
      EXPECT_EQ(link.dev().totalRecCount, 0);
      EXPECT_EQ(link.host.clears.back(), std::make_pair(false, false));
      EXPECT_EQ(link.prompt.texts(),
                QStringList{"Стереть все данные из памяти приборов? Это может занять несколько минут."});
    }
    if (c.code == CMD_START_TK_POLL) {
      // One measurement adds a record: 300 becomes 301.
      EXPECT_EQ(link.dev().totalRecCount, 301);
    }
    if (c.code == CMD_SET_TIME) {
      // The logger clock now equals the manual clock, 14:07:09 on 5.3.24.
      EXPECT_EQ(link.dev().loggerClock, (UsbClockValue{14, 7, 9, 5, 3, 24}));
    }
  }
}

TEST(UsbLoggerSimulatorIntegrationTest, TaskTimeoutAbortsToReady) {
  Link link;
  link.connect();
  // From here on no command is answered, so only the time-out can end the task.
  link.sim.injectFault(UsbSimFault::NoAnswer);
  link.tasks->ActionUsbStartMeasExecute();
  link.pump();
  ASSERT_EQ(link.state(), PSUsbStartMeas);
  // The expiry ends the task with one box, hides the bar and stops progress.
  ASSERT_TRUE(link.timeout->fire());
  link.pump();
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.prompt.texts(), QStringList{"Истёк таймаут ожидания!"});
  EXPECT_TRUE(link.view.radioLog.contains("Истёк таймаут ожидания подтверждения приёма команды"));
  EXPECT_FALSE(link.view.bars[Bar::Usb].visible);
  EXPECT_FALSE(link.progress->isActive());
}

TEST(UsbLoggerSimulatorIntegrationTest, FaultModes) {
  struct Case {
    const char* name;
    UsbSimFault fault;
    uint8_t onlyCode;
    uint8_t endState;
    QStringList boxes;
    QString usbLog;
  };
  // The wrong-size and wrong-echo cases are asked for again and reach Ready without a box. Bad S
  // mark and bad CRC reach Ready with one box, and the midway unplug ends disconnected.
  const std::vector<Case> cases = {
      {"wrong size header",
       UsbSimFault::WrongSizeHeader,
       0,
       PSUsbReady,
       {},
       "Resending last command CMD_GET_HEADER (wrong data size) CB"},
      {"wrong size configuration",
       UsbSimFault::WrongSizeConfig,
       0,
       PSUsbReady,
       {},
       "Resending last command (wrong data size) CE"},
      {"bad S mark", UsbSimFault::BadSMark, 0, PSUsbReady, {UsbConnectionController::kBadSMark}, "S symbol = X"},
      {"bad CRC", UsbSimFault::BadCrc, 0, PSUsbReady, {UsbConnectionController::kBadCrc}, "Sensor count = 16"},
      // A garbled answer is asked for again, so connecting does not stall.
      {"wrong echo",
       UsbSimFault::WrongEcho,
       CMD_GET_CONFIG,
       PSUsbReady,
       {},
       "Resending last command (wrong answer) CmdCode=0x" + Hex2(CMD_GET_CONFIG)},
      {"unplug in the middle",
       UsbSimFault::UnplugMidway,
       CMD_GET_CONFIG,
       PSUsbNotConnected,
       {},
       "In function \"HidCtlDeviceUnplug\""},
  };
  for (const Case& c : cases) {
    Link link;
    link.sim.injectFault(c.fault, 1, c.onlyCode);
    link.connect();
    // States are compared by name, so a failure prints readable states instead of numbers.
    EXPECT_EQ(UsbStateName(link.state()), UsbStateName(c.endState)) << c.name;
    EXPECT_EQ(link.prompt.texts(), c.boxes) << c.name;
    EXPECT_TRUE(link.view.usbLog.contains(c.usbLog)) << c.name;
    if (c.fault == UsbSimFault::WrongEcho) {
      EXPECT_TRUE(link.view.radioLog.contains("Статус: ошибка"));
    }
    if (c.fault == UsbSimFault::UnplugMidway) {
      EXPECT_EQ(link.view.usbStatusText, "USB-логгер был отключен");
      EXPECT_TRUE(link.ctl->actionEnabled(UsbAction::Connect));
    }
  }
}

TEST(UsbLoggerSimulatorIntegrationTest, TaskFaults) {
  {  // A late acknowledgement times out; the late echo afterwards is only traced.
    Link link;
    link.connect();
    link.sim.injectFault(UsbSimFault::LateAcknowledgement);
    // The echo stays held past the time-out; releasing it after the time-out must only be traced,
    // not raise a second box.
    link.sim.setLateDelayMs(600000);  // held until the test releases it, past the time-out it fires
    link.tasks->ActionUsbStartMeasExecute();
    link.pump();
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    link.sim.releaseHeld();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.prompt.texts(), QStringList{"Истёк таймаут ожидания!"}) << "one box, not two";
  }
  // A wrong status byte or a wrong echo fails the task: nothing else would end it, so it
  // ends at once with a box, idle again, its progress gone.
  for (const UsbSimFault fault : {UsbSimFault::WrongStatus, UsbSimFault::WrongEcho}) {
    Link link;
    link.connect();
    link.sim.injectFault(fault);
    link.tasks->ActionUsbStartMeasExecute();
    // The faulty answer is delivered, and the task fails at once with one box.
    link.sim.releaseHeld();
    link.pump();
    EXPECT_EQ(link.dev().verdict, UsbVerdict::Failed);
    EXPECT_EQ(link.state(), PSUsbReady) << UsbLoggerSimulator::faultName(fault).toStdString();
    EXPECT_EQ(link.prompt.texts(), QStringList{UsbConnectionController::kWrongAnswerBox});
    EXPECT_FALSE(link.progress->isActive());
    EXPECT_FALSE(link.view.bars[Bar::Usb].visible);
    // A later expiry of the failed command adds neither a state change nor a box.
    link.timeout->fire();  // a late expiry of the failed command changes nothing more
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.prompt.texts().size(), 1);
  }
  {  // A short record answer is refused by the size rule.
    Link link;
    link.connect();
    link.sim.injectFault(UsbSimFault::WrongSizeRecord);
    // The short answer still finishes the command as Done, but the size rule rejects it; the next
    // request, without the fault, is accepted.
    ASSERT_TRUE(link.module->RunCommand(CMD_GET_DATA_RECORD, UsbPayloads::recordNumber(1)));
    link.pump();
    EXPECT_EQ(link.dev().verdict, UsbVerdict::Done);
    EXPECT_FALSE(UsbAnswerDecoder::recordSizeAccepted(link.dev()));
    ASSERT_TRUE(link.module->RunCommand(CMD_GET_DATA_RECORD, UsbPayloads::recordNumber(1)));
    link.pump();
    EXPECT_TRUE(UsbAnswerDecoder::recordSizeAccepted(link.dev()));
  }
}

TEST(UsbLoggerSimulatorIntegrationTest, RebootNoticeAndSettingsCommandsChangeTheImage) {
  Link link;
  link.connect();
  // The notice arrives after the read chain is over; the state stays Ready and no box opens.
  link.sim.sendRebootNotice();  // unsolicited: fails the finished command, changes nothing
  link.pump();
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_TRUE(link.prompt.boxes().empty());

  UsbGsmTexts texts;
  texts.apn = QStringLiteral("new.apn");
  texts.mqttPort = QStringLiteral("8883");
  // Only apn and mqttPort are set, so the configuration written leaves mqttHost empty, as the
  // read-back below shows.
  ASSERT_TRUE(link.module->RunCommand(CMD_SET_GSM_CONFIG, UsbPayloads::gsmConfig(texts)));
  link.pump();
  // The status byte carries the channel the simulator set, 23, and the read-back reports the same
  // value as rfChannel.
  ASSERT_TRUE(link.module->RunCommand(CMD_SET_RF_CHANNEL, UsbPayloads::oneByte(30)));
  link.pump();
  EXPECT_EQ(link.dev().statusByte(), 23) << "the logger answers with the channel it set";
  ASSERT_TRUE(link.module->RunCommand(CMD_SET_TK_POLL_PERIOD, UsbPayloads::oneByte(12)));
  link.pump();
  // Reading the settings again pulls the changed image back into the device fields.
  link.ctl->UsbReadSettings();
  link.pump();
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.dev().apn, "new.apn");
  EXPECT_EQ(link.dev().mqttPort, "8883");
  EXPECT_EQ(link.dev().mqttHost, "");
  EXPECT_EQ(link.dev().rfChannel, 23);
  EXPECT_EQ(link.dev().measPeriodHours, 12);
}

// A box runs a nested event loop in the GUI. A logger pulled out and put back while the
// box of a damaged header is open reconnects inside that loop, which rebuilds the device
// list: so the box opens only once the header's step is over and no device is in use.
TEST(UsbLoggerSimulatorIntegrationTest, ReconnectWhileADecoderBoxIsOpen) {
  Link link;
  // Only the first CMD_GET_HEADER answer is damaged, so the reconnect inside the hook reads the
  // logger cleanly.
  link.sim.injectFault(UsbSimFault::BadSMark, 1, CMD_GET_HEADER);
  int reconnects = 0;
  // The hook runs while the box is open and checks that the configuration was already asked for.
  // It then unplugs, which disconnects, and plugs again, which reconnects and reads the logger.
  link.prompt.whileOpen = [&] {
    EXPECT_EQ(link.sim.commandLog(), (std::vector<uint8_t>{CMD_GET_HEADER, CMD_GET_CONFIG}))
        << "the configuration is asked for before the box";
    link.sim.unplug();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbNotConnected) << "the unplug disconnects";
    link.sim.plug();
    link.pump();
    ++reconnects;
  };
  link.connect();
  ASSERT_EQ(reconnects, 1);
  EXPECT_EQ(link.prompt.texts(), QStringList{UsbConnectionController::kBadSMark});
  EXPECT_EQ(link.state(), PSUsbReady) << "the reconnection read the logger";
  ASSERT_NE(link.module->currentDevice(), nullptr);
  EXPECT_EQ(link.dev().loggerId, "D124SN00042");
  EXPECT_EQ(link.dev().firmwareVersion, "2.1.7");
  // After the reconnect only one device is listed and opened, so the device it replaced was
  // released.
  EXPECT_EQ(link.module->devices().size(), 1u);
  EXPECT_EQ(link.backend.openCount(&link.sim), 1) << "the replaced device is released";
}

}  // namespace
