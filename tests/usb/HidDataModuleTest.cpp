/*
 * Drives HidDataModule through a simulated HID backend, a scripted logger peer, a manual clock and
 * a manual timer, so every report, time-out and log line can be provoked in a fixed order. Each
 * test runs a command, then feeds reports or fires the timer by hand, and checks the device's
 * verdict, the number of usbCommandDone posts, the timer state and the texts the view recorded.
 * pump() follows each stimulus so queued signals are delivered before the checks read their
 * results.
 */
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ManualClock.h"
#include "UsbTestDoubles.h"
#include "base/Clock.h"
#include "usb/HidDataModule.h"
#include "usb/UsbCommands.h"

namespace {

// Five passes of the event loop let signals queued by the backend, and work they queue in turn, be
// handled before the caller checks anything.
void pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Common fixture that ends its constructor with one logger plugged in, found and current.
struct Rig {
  SimulatedHidBackend backend;
  ScriptedHidPeer peer{backend};
  // The clock never moves unless a test advances it, so log timestamps can be matched literally.
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
  // The raw pointer stays usable for inspection after the module takes ownership of the timer.
  ManualUsbTimer* timer = new ManualUsbTimer(true);
  // Members are built in declaration order, so backend, clock and timer exist before the module
  // that uses them.
  HidDataModule module{backend, clock, std::unique_ptr<UsbTimer>(timer)};
  RecordingUsbView view;
  // Counts usbCommandDone posts from the moment the fixture is built.
  QSignalSpy done{&module, &HidDataModule::usbCommandDone};

  // The view is attached before the peer is plugged in. The pump delivers the arrival, and the
  // search must then succeed.
  Rig() {
    module.setView(&view);
    backend.plug(&peer);
    pump();
    EXPECT_TRUE(module.SearchDevices());
  }
  // Dereferences without a null check, so it is valid only after a successful search.
  LoggerHidDevice& dev() { return *module.currentDevice(); }
};

// Commands from the four completion classes named A to D in the case texts, each fed a report
// sequence and checked for its final verdict, post count and timer state.
TEST(HidDataModuleTest, CompletionClasses) {
  // Data is a 64-byte report with ID 4, the echoes are Cmd answers with status 0x55 or 0x88 or for
  // another code, and WrongId uses report ID 9.
  enum Step { Data, Echo, Echo55, Echo88, EchoOther55, WrongId };
  struct Case {
    const char* name;
    uint8_t code;
    std::vector<Step> reports;
    UsbVerdict verdict;
    // Expected number of usbCommandDone posts, which can exceed one when a finished command is
    // followed by a failure.
    int posts;
    bool timerRunning;
  };
  // For example, "a third echo fails" expects 2 posts: Echo88 acknowledges, Echo55 completes and
  // posts, and the extra echo fails and posts again.
  const std::vector<Case> cases = {
      {"A: 8 Data packets then the echo",
       CMD_GET_CONFIG,
       {Data, Data, Data, Data, Data, Data, Data, Data, Echo},
       UsbVerdict::Done,
       1,
       false},
      {"A: Data packets keep it acknowledged", CMD_GET_HEADER, {Data, Data}, UsbVerdict::Acknowledged, 0, true},
      {"A: a wrong report ID fails", CMD_GET_HEADER, {Data, WrongId}, UsbVerdict::Failed, 1, false},
      {"A: another code's echo fails", CMD_GET_HEADER, {EchoOther55}, UsbVerdict::Failed, 1, false},
      {"B: echo", CMD_SET_TIME, {Echo}, UsbVerdict::Done, 1, false},
      {"B: wrong echo fails even with 0x55", CMD_SET_TIME, {EchoOther55}, UsbVerdict::Failed, 1, false},
      {"C: first echo acknowledges whatever its status",
       CMD_START_TK_POLL,
       {Echo88},
       UsbVerdict::Acknowledged,
       0,
       true},
      {"C: a 0x55 first is only an acknowledgement", CMD_START_TK_POLL, {Echo55}, UsbVerdict::Acknowledged, 0, true},
      {"C: accepted then done", CMD_START_TK_POLL, {Echo88, Echo55}, UsbVerdict::Done, 1, false},
      {"C: a third echo fails", CMD_SYNC_TIME, {Echo88, Echo55, Echo55}, UsbVerdict::Failed, 2, false},
      {"C: second echo without 0x55 fails", CMD_START_GSM_SEND, {Echo88, Echo88}, UsbVerdict::Failed, 1, false},
      {"D: 0x88 then 0x55", CMD_CLEAR_MEM, {Echo88, Echo55}, UsbVerdict::Done, 1, false},
      {"D: wrong echo fails, timer keeps running", CMD_CLEAR_MEM, {EchoOther55}, UsbVerdict::Failed, 1, true},
  };
  // A fresh Rig for each case keeps spy counts and timer starts from leaking between cases.
  for (const Case& c : cases) {
    Rig rig;
    // The payload is as long as the command table requires for that code, all zeros.
    ASSERT_TRUE(rig.module.RunCommand(c.code, QByteArray(FindUsbCommand(c.code)->payloadBytes, '\0'))) << c.name;
    // The starts counted so far come from the write itself, so later differences count only the
    // restarts caused by reports.
    const int startsAfterWrite = rig.timer->starts();
    // Right after the write the timer runs with the command's first time-out from the table.
    EXPECT_EQ(rig.timer->interval(), FindUsbCommand(c.code)->timeout1Ms) << c.name;
    int dataPackets = 0;
    for (Step s : c.reports) {
      switch (s) {
        case Data:
          rig.peer.send(4, QByteArray(64, 'x')), ++dataPackets;
          break;
        case Echo:
          // A raw echo of the command's own code with 0xF0 in its second byte, which is neither
          // 0x55 nor 0x88.
          rig.peer.send(6, ScriptedHidPeer::raw({c.code, 0xF0, 1, 0, 0}));
          break;
        case Echo55:
          rig.peer.cmd(c.code, 0x55);
          break;
        case Echo88:
          rig.peer.cmd(c.code, 0x88);
          break;
        case EchoOther55:
          // Flipping the low bit yields a different command code, so the echo belongs to another
          // command.
          rig.peer.cmd(c.code ^ 1, 0x55);
          break;
        case WrongId:
          rig.peer.send(9, QByteArray(64, '\0'));
          break;
      }
      // Each report is handled before the next one is sent.
      pump();
    }
    EXPECT_EQ(rig.dev().verdict, c.verdict) << c.name;
    EXPECT_EQ(rig.done.count(), c.posts) << c.name;
    EXPECT_EQ(rig.timer->isActive(), c.timerRunning) << c.name;
    // Eight Data packets restart the timer eight times with 600 ms. Every log line carries the
    // same instant because the clock is never advanced, and 8 × 64 = 512 bytes are collected.
    if (c.code == CMD_GET_CONFIG) {
      EXPECT_EQ(rig.timer->starts() - startsAfterWrite, 8) << "every Data packet restarts timeout2";
      EXPECT_EQ(rig.timer->interval(), 600);
      EXPECT_EQ(rig.view.radioLog.filter("Data packet received at 05/03/2024 14:07:09.000").size(), 8);
      EXPECT_TRUE(rig.view.radioLog.contains("Cmd packet received at 05/03/2024 14:07:09.000"));
      EXPECT_EQ(rig.dev().dataLen, 8 * 64);
    }
    // An acknowledged class C command still waiting for completion is supervised with 40000 ms.
    if (c.code == CMD_START_TK_POLL && c.timerRunning) {
      EXPECT_EQ(rig.timer->interval(), 40000) << c.name;
    }
    // A failure caused by a wrong report leaves errorText empty, unlike the time-outs checked in
    // TimeoutTexts.
    if (c.verdict == UsbVerdict::Failed) {
      EXPECT_TRUE(rig.dev().errorText.isEmpty()) << c.name;
    }
  }
}

// Lets the timer expire either with no answer at all or after one acknowledgement, and checks
// which text the failure gets: the acknowledgement text or the answer text, as each case lists.
TEST(HidDataModuleTest, TimeoutTexts) {
  struct Case {
    uint8_t code;
    bool acknowledgeFirst;
    QString text;
  };
  const QString ack = QStringLiteral("Истёк таймаут ожидания подтверждения приёма команды");
  const QString answer = QStringLiteral("Истёк таймаут ожидания ответа");
  for (const Case& c :
       {Case{CMD_GET_HEADER, false, ack}, Case{CMD_START_TK_POLL, false, ack}, Case{CMD_CLEAR_MEM, false, ack},
        Case{CMD_SET_TIME, false, answer}, Case{CMD_SET_RF_CHANNEL, false, answer},
        Case{CMD_START_TK_POLL, true, answer}, Case{CMD_GET_CONFIG, true, answer}}) {
    Rig rig;
    // Eight zero bytes serve as the payload for every command here.
    ASSERT_TRUE(rig.module.RunCommand(c.code, QByteArray(8, '\0')));
    if (c.acknowledgeFirst) {
      // Acknowledging 100 ms after sending makes the send-to-timeout interval 700 ms and the
      // acknowledgement-to-timeout interval 600 ms.
      rig.clock.advanceMs(100);
      // CMD_GET_CONFIG is acknowledged by a Data packet, and the other commands by a 0x88 echo.
      if (c.code == CMD_GET_CONFIG)
        rig.peer.send(4, QByteArray(64, '\0'));
      else
        rig.peer.cmd(c.code, 0x88);
      pump();
    }
    rig.clock.advanceMs(600);
    // fire() must return true, which it does only while the timer is active.
    ASSERT_TRUE(rig.timer->fire());
    pump();
    EXPECT_EQ(rig.dev().errorText, c.text) << UsbCommandName(c.code).toStdString();
    EXPECT_EQ(rig.dev().verdict, UsbVerdict::Failed);
    EXPECT_EQ(rig.done.count(), 1);
    // The time-out is logged at +600 ms without an acknowledgement and at +700 ms with one.
    EXPECT_TRUE(rig.view.radioLog.contains("TimerTimeout: 05/03/2024 14:07:09.700") ||
                rig.view.radioLog.contains("TimerTimeout: 05/03/2024 14:07:09.600"));
    EXPECT_TRUE(rig.view.radioLog.contains(QStringLiteral("Интервал после отправки: ") +
                                           QString::number(c.acknowledgeFirst ? 700 : 600)));
    if (c.acknowledgeFirst) {
      EXPECT_TRUE(rig.view.radioLog.contains(QStringLiteral("Интервал после подтверждения: 600")));
    }
  }
}

// The 428-byte text payload goes out as seven ID-5 reports of up to 63 bytes each, followed by an
// ID-7 command report, and both time-outs are 6000 ms.
TEST(HidDataModuleTest, GsmConfigGoesAsSevenDataReportsThenTheCommand) {
  Rig rig;
  QByteArray payload(428, '\0');
  // Values run from 1 to 251 and are never zero, so misplaced or shifted bytes differ from the
  // zero padding.
  for (int i = 0; i < 428; ++i) payload[i] = static_cast<char>(i % 251 + 1);
  ASSERT_TRUE(rig.module.RunCommand(CMD_SET_GSM_CONFIG, payload));
  ASSERT_EQ(rig.peer.written.size(), 8u);
  for (int r = 0; r < 7; ++r) {
    const QByteArray& rep = rig.peer.written[static_cast<size_t>(r)];
    // Each report is 65 bytes: the report ID plus a 64-byte body.
    ASSERT_EQ(rep.size(), 65);
    EXPECT_EQ(rep[0], 5);
    // Six reports carry 63 bytes each (378), and the seventh carries the remaining 428 − 378 = 50.
    const int count = r < 6 ? 63 : 50;
    EXPECT_EQ(rep.mid(1, count), payload.mid(r * 63, count)) << r;
    EXPECT_EQ(rep.mid(1 + count), QByteArray(64 - count, '\0')) << r;
  }
  const QByteArray& cmd = rig.peer.written[7];
  // The command report carries only its ID and code 0xCA; the texts have already gone out as data.
  EXPECT_EQ(cmd.left(2), ScriptedHidPeer::raw({7, 0xCA}));
  EXPECT_EQ(cmd.mid(2), QByteArray(63, '\0'));
  EXPECT_EQ(rig.dev().timeout1, 6000);
  EXPECT_EQ(rig.dev().timeout2, 6000);
  EXPECT_EQ(rig.timer->interval(), 6000);
  rig.peer.cmd(CMD_SET_GSM_CONFIG);
  pump();
  EXPECT_EQ(rig.dev().verdict, UsbVerdict::Done);
}

// A command report is the report ID, the command code and then the payload, zero-padded to 65
// bytes.
TEST(HidDataModuleTest, CommandReportLayout) {
  Rig rig;
  ASSERT_TRUE(rig.module.RunCommand(CMD_SET_TIME, ScriptedHidPeer::raw({0x0E, 7, 9, 5, 3, 0x18})));
  ASSERT_EQ(rig.peer.written.size(), 1u);
  // left(26) covers the first nine bytes in spaced hex, since 9 × 3 − 1 = 26.
  EXPECT_EQ(rig.peer.written[0].toHex(' ').left(26), "07 bd 0e 07 09 05 03 18 00");
  EXPECT_EQ(rig.peer.written[0].size(), 65);
  EXPECT_EQ(rig.dev().sendTime, rig.clock.now());
  EXPECT_EQ(rig.dev().verdict, UsbVerdict::Sent);
  // A refused code writes nothing, so the written count stays at one.
  EXPECT_FALSE(rig.module.RunCommand(0x42)) << "codes outside the table are refused";
  EXPECT_EQ(rig.peer.written.size(), 1u);
}

// A second logger with serial SN2 is found alongside the first, but reports from it must not touch
// the current device.
TEST(HidDataModuleTest, ReportsOnlyFromTheCurrentLogger) {
  Rig rig;
  ScriptedHidPeer twin(rig.backend, QStringLiteral("SN2"));
  rig.backend.plug(&twin);
  pump();
  ASSERT_TRUE(rig.module.SearchDevices());
  ASSERT_EQ(rig.module.devices().size(), 2u);
  ASSERT_EQ(rig.dev().hidDevice->info().serialNumber, "SN1");
  ASSERT_TRUE(rig.module.RunCommand(CMD_SET_TIME, QByteArray(6, '\0')));
  // The twin's echo neither posts nor fills the current device's Cmd packet.
  twin.cmd(CMD_SET_TIME);
  pump();
  EXPECT_EQ(rig.done.count(), 0);
  EXPECT_EQ(rig.dev().cmdPacketLen, 0);
  rig.peer.cmd(CMD_SET_TIME);
  pump();
  EXPECT_EQ(rig.done.count(), 1);
  // Unplugs the local twin before it goes out of scope.
  rig.backend.unplug(&twin);
}

// Forty 64-byte packets give 2560 bytes, more than the data buffer holds, so collection stops at
// kDataBufferSize.
TEST(HidDataModuleTest, LongAnswerIsCutAtTheBuffer) {
  Rig rig;
  ASSERT_TRUE(rig.module.RunCommand(CMD_GET_CONFIG));
  for (int i = 0; i < 40; ++i) rig.peer.send(4, QByteArray(64, static_cast<char>(i)));
  pump();
  EXPECT_EQ(rig.dev().dataLen, LoggerHidDevice::kDataBufferSize);
  // Byte 2048 is 32 × 64, where packet 32 begins, and that packet is filled with the value 32.
  EXPECT_EQ(rig.dev().data[2048], 32);        // byte 0 of packet 32
  rig.peer.send(6, QByteArray(200, '\x01'));  // an over-long Cmd packet is cut too
  pump();
  EXPECT_EQ(rig.dev().cmdPacketLen, 64);
}

// Covers searching with nothing plugged in, arrival, repeated searches and unplugging of the
// current logger, built without Rig.
TEST(HidDataModuleTest, SearchWriteFailureAndUnplug) {
  SimulatedHidBackend backend;
  ManualClock clock;
  HidDataModule module(backend, clock, std::make_unique<ManualUsbTimer>());
  RecordingUsbView view;
  module.setView(&view);
  EXPECT_FALSE(module.SearchDevices());
  EXPECT_EQ(module.currentDevice(), nullptr);
  EXPECT_FALSE(module.RunCommand(CMD_GET_HEADER));

  ScriptedHidPeer peer(backend);
  backend.plug(&peer);
  // The spy exists before the pump, so the queued arrival is counted.
  QSignalSpy arrived(&module, &HidDataModule::usbDeviceArrived);
  pump();
  EXPECT_EQ(arrived.count(), 1) << "arrival while no device is current";
  ASSERT_TRUE(module.SearchDevices());
  ASSERT_TRUE(module.SearchDevices());
  // The second search leaves only one open handle on the peer.
  EXPECT_EQ(backend.openCount(&peer), 1) << "a new search releases the old entries";

  QSignalSpy unplugged(&module, &HidDataModule::currentDeviceUnplugged);
  QSignalSpy done(&module, &HidDataModule::usbCommandDone);
  backend.unplug(&peer);
  pump();
  EXPECT_EQ(unplugged.count(), 1);
  EXPECT_EQ(view.usbStatusText, "USB-логгер был отключен");
  EXPECT_TRUE(view.usbLog.contains("In function \"HidCtlDeviceUnplug\""));
  EXPECT_TRUE(view.usbLog.contains("--> VendorName = Vendor; ProductName = Logger; SerialNumber = SN1"));
  // After the unplug the current device entry remains, so its error text can be read, but the
  // write fails.
  EXPECT_FALSE(module.RunCommand(CMD_GET_HEADER));
  EXPECT_EQ(module.currentDevice()->errorText, "Ошибка при отправке команды в устройство");
  EXPECT_TRUE(view.radioLog.contains("RunCommand: Ошибка при отправке команды в устройство"));
  pump();
  EXPECT_EQ(done.count(), 0) << "a failed write posts nothing";
}

/// A logger that is pulled out while the texts of CMD_SET_GSM_CONFIG go out: the data reports
/// are written, the command report that follows them is not.
class PulledAfterTheTexts : public ScriptedHidPeer {
 public:
  using ScriptedHidPeer::ScriptedHidPeer;
  // Records the report, then unplugs once seven reports are written, so the eighth write fails.
  void outputReport(const QByteArray& report) override {
    ScriptedHidPeer::outputReport(report);
    if (written.size() == 7) backend->unplug(this);
  }
  // Must be set before the first report, because outputReport dereferences it.
  SimulatedHidBackend* backend = nullptr;
};

// The command fails on its eighth write after seven data reports; the timer must be stopped and
// nothing posted.
TEST(HidDataModuleTest, AFailedGsmCommandReportLeavesNothingSupervised) {
  SimulatedHidBackend backend;
  PulledAfterTheTexts peer(backend);
  peer.backend = &backend;
  ManualClock clock;
  auto* timer = new ManualUsbTimer(true);
  HidDataModule module(backend, clock, std::unique_ptr<UsbTimer>(timer));
  backend.plug(&peer);
  pump();
  ASSERT_TRUE(module.SearchDevices());
  QSignalSpy done(&module, &HidDataModule::usbCommandDone);
  EXPECT_FALSE(module.RunCommand(CMD_SET_GSM_CONFIG, QByteArray(428, 'a')));
  EXPECT_EQ(peer.written.size(), 7u);
  EXPECT_EQ(module.currentDevice()->verdict, UsbVerdict::Failed);
  EXPECT_FALSE(timer->isActive()) << "the data reports' 6000 ms supervision must not outlive the failed command";
  // fire() returns false on an inactive timer.
  EXPECT_FALSE(timer->fire());
  pump();
  EXPECT_EQ(done.count(), 0);
}

/// A backend that lists a logger but may not open it, as hidraw does without the udev rule.
class RefusingBackend : public SimulatedHidBackend {
 public:
  // Every open fails, while enumeration still lists the plugged peer.
  std::unique_ptr<HidDevice> open(const HidDeviceInfo&) override { return nullptr; }
  QString lastOpenError() const override { return QStringLiteral("доступ к устройству запрещён"); }
};

// A listed logger that cannot be opened makes the search fail, and the status text names its path,
// its serial number and the backend's reason.
TEST(HidDataModuleTest, ALoggerThatCannotBeOpenedIsReportedNotSkippedInSilence) {
  RefusingBackend backend;
  ScriptedHidPeer peer(backend, QStringLiteral("SN7"));
  backend.plug(&peer);
  ManualClock clock;
  HidDataModule module(backend, clock, std::make_unique<ManualUsbTimer>());
  RecordingUsbView view;
  module.setView(&view);
  EXPECT_FALSE(module.SearchDevices());
  // The refusing backend lists only the one plugged peer, so front() is its entry.
  const QString path = backend.enumerate(0, 0).front().path;
  const QString expected = QStringLiteral("USB-логгер %1 (SN SN7): доступ к устройству запрещён").arg(path);
  EXPECT_EQ(view.usbStatusText, expected);
  EXPECT_TRUE(view.usbLog.contains(expected)) << view.usbLog.join('\n').toStdString();
  backend.unplug(&peer);
}

// A report the device's thread could not write after write() had taken it: the command's
// supervision goes on and its time-out ends the command; the failure is traced.
TEST(HidDataModuleTest, ALateWriteFailureIsTracedAndLeftToTheTimeout) {
  // A write failure reported by the backend after the write call has returned is matched by the
  // device info; the timer stays armed and its expiry ends the command.
  Rig rig;
  ASSERT_TRUE(rig.module.RunCommand(CMD_GET_HEADER));
  HidDeviceInfo other = rig.dev().hidDevice->info();
  // Differs from the current device only in its path, which is enough for the failure to be
  // ignored.
  other.path += QStringLiteral("-other");
  emit rig.backend.writeFailed(other);
  EXPECT_TRUE(rig.view.radioLog.isEmpty()) << "another device's failure is not ours";
  emit rig.backend.writeFailed(rig.dev().hidDevice->info());
  EXPECT_TRUE(rig.view.radioLog.contains(QStringLiteral("RunCommand: Ошибка при отправке команды в устройство")));
  EXPECT_TRUE(rig.timer->isActive());
  ASSERT_TRUE(rig.timer->fire());
  pump();
  EXPECT_EQ(rig.done.count(), 1);
  EXPECT_EQ(rig.dev().errorText, QStringLiteral("Истёк таймаут ожидания подтверждения приёма команды"));
}

}  // namespace
