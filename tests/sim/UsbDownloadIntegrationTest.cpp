// The data download through the connection controller against the simulated logger.
#include <QCoreApplication>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "../usb/UsbTestDoubles.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "data/MeasurementBook.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbDownload.h"
#include "usb/UsbLoggerTasks.h"
#include "usb/UsbPayloads.h"

namespace {

using Bar = UsbViewInterface::Bar;

/// A prompt whose hook runs once while the next box is "open" (the GUI's nested loop).
class HookedPrompt : public RecordingPrompt {
 public:
  bool show(Kind kind, const QString& caption, const QString& text) override {
    const bool answer = RecordingPrompt::show(kind, caption, text);
    if (auto hook = std::exchange(whileOpen, nullptr)) hook();
    return answer;
  }
  std::function<void()> whileOpen;
};

/// Clears the book as the window does.
class BookHost : public RecordingUsbHost {
 public:
  BookHost(MeasurementBook& book, RecordingPrompt& prompt) : book_(book), prompt_(prompt) {}
  bool ClearUsbData(bool askUser, bool all) override {
    RecordingUsbHost::ClearUsbData(askUser, all);
    if (askUser && book_.hasUnsavedUsbData() && !prompt_.question(QStringLiteral("unsaved"))) return false;
    book_.UsbReceivedCount = 0;
    if (all)
      book_.UsbSet.clear();
    else
      book_.UsbSet.reset(1);
    book_.UsbLoggerId.clear();
    return true;
  }
  bool confirmUsbDataLoss() override {
    return !book_.hasUnsavedUsbData() || prompt_.question(QStringLiteral("unsaved"));
  }

 private:
  MeasurementBook& book_;
  RecordingPrompt& prompt_;
};

struct Link {
  SimulatedHidBackend backend;
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
  UsbLoggerSimulator sim{backend, clock};
  MeasurementBook book;
  RecordingUsbView view;
  HookedPrompt prompt;
  BookHost host{book, prompt};
  ManualUsbTimer* timeout = new ManualUsbTimer(true);
  ManualUsbTimer* drain = new ManualUsbTimer(true);
  std::unique_ptr<HidDataModule> module;
  std::unique_ptr<UsbConnectionController> ctl;
  std::unique_ptr<UsbDownload> download;
  std::unique_ptr<UsbLoggerTasks> tasks;

  explicit Link(int records = 5) {
    sim.image() = UsbLoggerSimulator::demoImage(clock.now());
    sim.image().records.resize(static_cast<size_t>(records));
    sim.plug();
    module = std::make_unique<HidDataModule>(backend, clock, std::unique_ptr<UsbTimer>(timeout));
    module->setView(&view);
    ctl = std::make_unique<UsbConnectionController>(*module, view, host, prompt, clock,
                                                    std::make_unique<ManualUsbTimer>(false));
    download = std::make_unique<UsbDownload>(*ctl, *module, view, host, clock, book, std::unique_ptr<UsbTimer>(drain));
    tasks = std::make_unique<UsbLoggerTasks>(*ctl, view, host, prompt, clock);
    ctl->ActionUsbConnectExecute();
    pump();
  }
  ~Link() {
    tasks.reset();
    download.reset();
    ctl.reset();
    module.reset();
  }
  void pump() {
    for (int i = 0; i < 40; ++i) QCoreApplication::processEvents();
  }
  uint8_t state() const { return ctl->UsbState(); }
  void start(bool all = true) {
    UsbDownload::Request r;
    r.all = all;
    download->ActionUsbDownloadDataExecute(r);
  }
  /// Record numbers asked for since the connection (in order).
  const std::vector<uint32_t>& requested() const { return sim.recordRequests(); }
  int stored() const { return book.UsbSet.measurementCount(0, 0); }
  std::vector<uint8_t> commandsSince(size_t from) const {
    const auto& log = sim.commandLog();
    return {log.begin() + static_cast<long>(from), log.end()};
  }
  /// The stored measurement times, oldest first.
  std::vector<double> storedTimes() const { return book.UsbSet.MeasTime[0][0]; }
  /// The times of the logger's records first .. last, as the download stores them.
  std::vector<double> loggerTimes(int first, int last) {
    std::vector<double> times;
    for (int n = first; n <= last; ++n) {
      const QDateTime t = sim.image().records[static_cast<size_t>(n - 1)].time;
      times.push_back(DateTimeValue::fromQDateTime(t.addMSecs(-t.time().msec())));
    }
    return times;
  }
};

TEST(UsbDownloadIntegrationTest, AllDataRequestsEveryRecordThenReReads) {
  Link link(5);
  ASSERT_EQ(link.state(), PSUsbReady);
  const size_t before = link.sim.commandLog().size();
  link.start();
  ASSERT_EQ(link.state(), PSUsbDownloadData);
  EXPECT_EQ(link.view.bars[Bar::Usb].maximum, 4);
  EXPECT_TRUE(link.view.bars[Bar::Usb].visible);
  EXPECT_EQ(link.view.bars[Bar::Usb].status, "Идёт приём данных...");
  EXPECT_EQ(link.view.bars[Bar::Usb].title, "Приём замера № 1");
  EXPECT_TRUE(link.view.actions[UsbAction::CancelDataLoading]);
  link.pump();

  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.requested(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(link.stored(), 5);
  EXPECT_EQ(link.book.UsbReceivedCount, 5);
  EXPECT_FALSE(link.book.UsbDataSaved);
  EXPECT_TRUE(link.book.UsbSet.isConsistent());
  EXPECT_TRUE(link.prompt.boxes().empty()) << link.prompt.texts().join('|').toStdString();
  // The stored values are the logger's, first record first.
  const UsbSimRecord& first = link.sim.image().records[0];
  EXPECT_EQ(link.book.UsbSet.Temp[0][0][3][0], first.temps[3]);
  EXPECT_EQ(link.book.UsbSet.BatteryVoltage[0][0][0], first.battery);
  // Finished: bar hidden, Cancel off, the logger read again.
  EXPECT_FALSE(link.view.bars[Bar::Usb].visible);
  EXPECT_EQ(link.view.bars[Bar::Usb].status, "Приём данных завершён. Принято замеров: 5 из 5, пропущено: 0");
  EXPECT_TRUE(link.view.usbLog.filter("D124SN00042: Приём данных завершён. Принято замеров: 5 из 5").size() == 1);
  EXPECT_FALSE(link.view.actions[UsbAction::CancelDataLoading]);
  const std::vector<uint8_t> after = link.commandsSince(before);
  ASSERT_EQ(after.size(), 10u);
  EXPECT_EQ(after[5], CMD_GET_HEADER);
  EXPECT_EQ(after.back(), CMD_GET_DATA_STRUCT);
  EXPECT_TRUE(link.view.usbLog.contains("DATA RECORD: Len = 42"));
}

TEST(UsbDownloadIntegrationTest, DatesBeforeTheOldestRecordAskForRecordOne) {
  Link link(5);
  UsbDownload::Request r;
  r.from = link.clock.now().addDays(-300);
  r.to = link.clock.now().addDays(-200);
  link.download->ActionUsbDownloadDataExecute(r);
  link.pump();
  EXPECT_EQ(link.requested(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(link.stored(), 1);
}

TEST(UsbDownloadIntegrationTest, RefusedStarts) {
  {  // Dates the wrong way round, an empty range, an empty logger: a box, nothing cleared.
    Link link(5);
    UsbDownload::Request r;
    r.from = link.clock.now();
    r.to = link.clock.now().addDays(-1);
    link.download->ActionUsbDownloadDataExecute(r);
    r.from = link.clock.now().addDays(2);
    r.to = link.clock.now().addDays(3);
    link.download->ActionUsbDownloadDataExecute(r);
    EXPECT_EQ(link.prompt.texts(),
              (QStringList{"Некорректно задан временной интервал", "В заданном интервале нет замеров."}));
    EXPECT_TRUE(link.host.clears.size() == 1u) << "only the connection cleared the set";
    EXPECT_EQ(link.state(), PSUsbReady);
  }
  {
    Link link(0);
    link.start();
    EXPECT_EQ(link.prompt.texts(), QStringList{"В логгере отсутствуют данные замеров."});
  }
  {  // No to the unsaved-data question keeps the data and starts nothing.
    Link link(3);
    link.start();
    link.pump();
    ASSERT_EQ(link.stored(), 3);
    link.prompt.answerNext(false);
    link.start();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.stored(), 3);
    EXPECT_EQ(link.requested().size(), 3u);
  }
  {  // A request that cannot be written: a box, and the logger stays usable.
    Link link(3);
    link.sim.failWrite(1, CMD_GET_DATA_RECORD);
    link.start();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.prompt.texts(), QStringList{UsbDownload::kReadError});
  }
}

TEST(UsbDownloadIntegrationTest, ShortAndDamagedRecordsAreAskedForAgain) {
  {  // A short answer: the same record again, nothing appended for it.
    Link link(5);
    link.sim.injectFault(UsbSimFault::WrongSizeRecord, 1);
    link.start();
    link.pump();
    EXPECT_EQ(link.requested(), (std::vector<uint32_t>{1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(link.stored(), 5);
    EXPECT_TRUE(link.view.usbLog.contains("Resending last command (wrong data size) AE; currUsbMeasNum = 1"));
    EXPECT_TRUE(link.prompt.boxes().empty());
  }
  {  // A damaged record (bad CRC, bad S mark) is asked for again; no box, never stored.
    for (const UsbSimFault fault : {UsbSimFault::BadCrc, UsbSimFault::BadSMark}) {
      Link link(3);
      link.sim.injectFault(fault, 2);
      link.start();
      link.pump();
      EXPECT_EQ(link.requested(), (std::vector<uint32_t>{1, 1, 1, 2, 3}));
      EXPECT_EQ(link.stored(), 3);
      EXPECT_TRUE(link.prompt.boxes().empty());
    }
  }
  {  // One that stays damaged is left out and reported once at the end.
    Link link(3);
    link.sim.injectFault(UsbSimFault::BadCrc, UsbDownload::kMaxRetries + 1, CMD_GET_DATA_RECORD);
    link.start();
    link.pump();
    EXPECT_EQ(link.stored(), 2);
    EXPECT_EQ(link.download->skippedRecords(), 1);
    ASSERT_EQ(link.prompt.boxes().size(), 1u);
    EXPECT_EQ(link.prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(link.state(), PSUsbReady);
  }
  {  // A record whose clock is no date is damaged too, though its check value is right.
    Link link(3);
    link.sim.image().records[1].time = QDateTime();
    link.start();
    link.pump();
    EXPECT_EQ(link.stored(), 2);
    EXPECT_EQ(link.download->skippedRecords(), 1);
    EXPECT_TRUE(link.view.usbLog.contains("Damaged record 2: Invalid measurement time"));
  }
  {  // One that stays short (a logger that lost records) ends the download; nothing lost.
    Link link(5);
    link.sim.image().records.resize(3);  // the header still says 5
    link.start();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.stored(), 3);
    EXPECT_EQ(link.requested(), (std::vector<uint32_t>{1, 2, 3, 4, 4, 4, 4}));
    ASSERT_EQ(link.prompt.boxes().size(), 1u);
    EXPECT_TRUE(link.prompt.texts()[0].startsWith("Логгер не выдал замер № 4")) << link.prompt.texts()[0].toStdString();
    EXPECT_EQ(link.view.bars[Bar::Usb].status, link.download->summary(UsbDownload::kCancelled));
    EXPECT_TRUE(link.view.bars[Bar::Usb].status.endsWith("3 из 5, пропущено: 0"));
  }
}

TEST(UsbDownloadIntegrationTest, CancelKeepsTheAnswerInFlight) {
  Link link(5);
  const size_t before = link.sim.commandLog().size();
  link.start();
  // The request for record 1 is out; its answer is queued, not yet handled.
  link.download->ActionUsbCancelDataLoadingExecute();
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.view.bars[Bar::Usb].status, "Приём данных прерван. Принято замеров: 0 из 5, пропущено: 0");
  EXPECT_FALSE(link.view.bars[Bar::Usb].visible);
  link.pump();
  EXPECT_EQ(link.stored(), 1) << "the answer in flight is stored";
  EXPECT_EQ(link.view.bars[Bar::Usb].status, "Приём данных прерван. Принято замеров: 1 из 5, пропущено: 0");
  EXPECT_EQ(link.book.UsbReceivedCount, 1);
  EXPECT_EQ(link.commandsSince(before), std::vector<uint8_t>{CMD_GET_DATA_RECORD}) << "no re-read after Cancel";
  EXPECT_TRUE(link.view.actions[UsbAction::DownloadData]);
  EXPECT_FALSE(link.download->cancelRequested());
}

TEST(UsbDownloadIntegrationTest, FailuresMidwayKeepWhatArrived) {
  {  // A record request times out: box, idle, records kept.
    Link link(5);
    link.sim.injectFault(UsbSimFault::NoAnswer, 1, CMD_GET_DATA_RECORD);
    link.start();
    link.pump();
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.prompt.texts(), QStringList{UsbConnectionController::kTimeoutBox});
    EXPECT_EQ(link.view.bars[Bar::Usb].status,
              "Приём данных прерван: истёк таймаут ожидания. Принято замеров: 0 из 5, пропущено: 0");
  }
  {  // Pulled out while the time-out box is open: Disconnect stands afterwards.
    Link link(5);
    link.start();
    link.pump();  // all five arrive; now one more download whose first request is lost
    link.sim.injectFault(UsbSimFault::NoAnswer, 1, CMD_GET_DATA_RECORD);
    link.prompt.setDefaultAnswer(true);
    link.start();
    link.pump();
    ASSERT_EQ(link.state(), PSUsbDownloadData);
    link.prompt.whileOpen = [&link] {
      link.sim.unplug();
      link.pump();
    };
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
    EXPECT_EQ(link.state(), PSUsbNotConnected);
    EXPECT_EQ(link.module->currentDevice(), nullptr);
    EXPECT_EQ(link.view.usbStatusText, "USB-логгер был отключен");
  }
  {  // Pulled out after three records: they stay, ready to save.
    Link link(5);
    int answered = 0;
    QObject::connect(link.module.get(), &HidDataModule::usbCommandDone, [&link, &answered] {
      if (++answered == 3) link.sim.unplug();
    });
    link.start();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbNotConnected);
    EXPECT_EQ(link.stored(), 3);
    EXPECT_TRUE(link.book.UsbSet.isConsistent());
    EXPECT_TRUE(link.book.hasUnsavedUsbData());
    EXPECT_EQ(link.book.UsbLoggerId, "D124SN00042") << "saved under the logger it came from";
    // The user is told what stays.
    EXPECT_EQ(link.view.bars[Bar::Usb].status,
              "Приём данных прерван: логгер отключен. Принято замеров: 3 из 5, пропущено: 0");
    EXPECT_FALSE(link.view.actions[UsbAction::CancelDataLoading]);
    // Plugged in again: connecting asks before the records go; No keeps them.
    link.prompt.answerNext(false);
    link.sim.plug();
    link.pump();
    EXPECT_EQ(link.prompt.texts().last(), "unsaved");
    EXPECT_EQ(link.state(), PSUsbNotConnected);
    EXPECT_EQ(link.stored(), 3);
    // Yes: a new download runs at once (nothing of the old link is waited for) and is whole.
    link.ctl->ActionUsbConnectExecute();
    link.pump();
    ASSERT_EQ(link.state(), PSUsbReady);
    link.start();
    EXPECT_FALSE(link.download->waitingForLateAnswer());
    link.pump();
    EXPECT_EQ(link.storedTimes(), link.loggerTimes(1, 5));
  }
  {  // A write failing in the loop ends the download; the records before it stay.
    Link link(5);
    link.sim.failWrite(3, CMD_GET_DATA_RECORD);
    link.start();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.stored(), 2);
    EXPECT_EQ(link.prompt.texts(), QStringList{UsbDownload::kReadError});
  }
  {  // A wrong echo ends the download with a box instead of leaving it hanging.
    Link link(5);
    link.sim.injectFault(UsbSimFault::WrongEcho, 1, CMD_GET_DATA_RECORD);
    link.start();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.prompt.texts(), QStringList{UsbConnectionController::kWrongAnswerBox});
  }
}

// A record answer does not say which record it is: the answer to a request that a Cancel or
// a time-out left behind is never filed under the next download.
TEST(UsbDownloadIntegrationTest, ALateAnswerIsNeverTakenForTheNextDownloadsRecord) {
  {  // Cancel, and at once a new download: the cancelled request's answer is dropped.
    Link link(5);
    link.start();
    link.download->ActionUsbCancelDataLoadingExecute();
    link.start();
    EXPECT_TRUE(link.download->waitingForLateAnswer());
    EXPECT_EQ(link.view.bars[Bar::Usb].status, UsbDownload::kWaitingLate);
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.storedTimes(), link.loggerTimes(1, 5));
    EXPECT_TRUE(link.view.usbLog.contains("Late answer to record 1 dropped"));
  }
  {  // A request times out; its answer comes once the next download has begun.
    Link link(5);
    link.sim.injectFault(UsbSimFault::LateAcknowledgement, 1, CMD_GET_DATA_RECORD);
    link.sim.setLateDelayMs(600000);  // held until the test releases it, past the time-out it fires
    link.start();
    link.pump();
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
    ASSERT_EQ(link.state(), PSUsbReady);
    link.start();
    link.sim.releaseHeld();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_EQ(link.storedTimes(), link.loggerTimes(1, 5));
    EXPECT_EQ(link.prompt.texts(), QStringList{UsbConnectionController::kTimeoutBox});
  }
  {  // An answer that never comes is waited for only so long after its request.
    Link link(5);
    link.sim.injectFault(UsbSimFault::NoAnswer, 1, CMD_GET_DATA_RECORD);
    link.start();
    link.pump();
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
    link.clock.advanceMs(1000);
    const size_t before = link.sim.commandLog().size();
    link.start();
    link.pump();
    EXPECT_EQ(link.state(), PSUsbDownloadData);
    EXPECT_TRUE(link.commandsSince(before).empty());
    EXPECT_EQ(link.drain->interval(), UsbDownload::kLateAnswerMs - 1000);
    ASSERT_TRUE(link.drain->fire());
    link.pump();
    EXPECT_EQ(link.storedTimes(), link.loggerTimes(1, 5));
    // Past the wait no late answer is expected any more.
    link.sim.injectFault(UsbSimFault::NoAnswer, 1, CMD_GET_DATA_RECORD);
    link.start();
    link.pump();
    ASSERT_TRUE(link.timeout->fire());
    link.pump();
    link.clock.advanceMs(UsbDownload::kLateAnswerMs);
    link.start();
    EXPECT_FALSE(link.download->waitingForLateAnswer());
    EXPECT_EQ(link.state(), PSUsbDownloadData);
  }
  {  // Cancel while waiting: nothing of the download was asked for; the next one still waits.
    Link link(5);
    link.start();
    link.download->ActionUsbCancelDataLoadingExecute();
    link.start();
    link.download->ActionUsbCancelDataLoadingExecute();
    EXPECT_EQ(link.state(), PSUsbReady);
    EXPECT_FALSE(link.drain->isActive());
    link.pump();
    EXPECT_EQ(link.stored(), 0) << "the first download's answer belongs to a cleared set";
    EXPECT_TRUE(link.view.actions[UsbAction::DownloadData]);
  }
}

// Erasing the logger empties the USB set once it is done: unsaved records are asked for first.
TEST(UsbDownloadIntegrationTest, EraseAsksBeforeUnsavedRecordsGo) {
  Link link(5);
  link.start();
  link.pump();
  ASSERT_TRUE(link.book.hasUnsavedUsbData());
  const QString erase = QStringLiteral("Стереть все данные из памяти приборов? Это может занять несколько минут.");
  const size_t before = link.sim.commandLog().size();
  link.prompt.answerNext(true);
  link.prompt.answerNext(false);
  link.tasks->ActionUsbClearLoggerDataExecute();
  link.pump();
  EXPECT_EQ(link.prompt.texts(), (QStringList{erase, "unsaved"}));
  EXPECT_TRUE(link.commandsSince(before).empty());
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_EQ(link.stored(), 5);
  EXPECT_EQ(link.sim.image().records.size(), 5u);

  link.prompt.clear();
  link.tasks->ActionUsbClearLoggerDataExecute();  // Yes to both
  for (int i = 0; i < 20 && link.sim.image().records.size() > 0; ++i) link.pump();
  EXPECT_EQ(link.prompt.texts(), (QStringList{erase, "unsaved"}));
  ASSERT_FALSE(link.commandsSince(before).empty());
  EXPECT_EQ(link.commandsSince(before).front(), CMD_CLEAR_MEM);
  EXPECT_TRUE(link.sim.image().records.empty());
  EXPECT_EQ(link.stored(), 0);

  // Nothing unsaved: only the erase question.
  for (int i = 0; i < 20 && link.state() != PSUsbReady; ++i) link.pump();
  ASSERT_EQ(link.state(), PSUsbReady);
  link.prompt.clear();
  link.tasks->ActionUsbClearLoggerDataExecute();
  EXPECT_EQ(link.prompt.texts(), QStringList{erase});
}

TEST(UsbDownloadIntegrationTest, RebootNoticeWhileConnectingResumesTheChain) {
  Link link(1);
  link.ctl->ActionUsbDisconnectExecute();
  link.sim.injectFault(UsbSimFault::NoAnswer, 1, CMD_GET_CONFIG);
  link.ctl->ActionUsbConnectExecute();
  link.pump();
  ASSERT_EQ(link.state(), PSUsbInit);
  link.sim.sendRebootNotice();  // the logger restarted and lost the configuration request
  link.pump();
  EXPECT_EQ(link.state(), PSUsbReady);
  EXPECT_TRUE(link.view.usbLog.contains("Logger just rebooted and sent \"EE 55\". Resending CMD_GET_CONFIG"));
  EXPECT_TRUE(link.prompt.boxes().empty());
}

}  // namespace
