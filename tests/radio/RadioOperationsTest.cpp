/*
 * Checks RadioOperations against a fake radio link, a manual clock, a recording prompt and a
 * recording view, with a real MeasurementBook and RfLoggerRows over a logger list. Each test
 * builds an Ops fixture that wires these together, calls an Action on RadioOperations and then
 * reads what reached the view, the prompt, the book and the fake link. Requests appear in
 * link.queued. Ops::answer completes the last request and runs the posted handling, while progress
 * events sent with link.post are checked right after posting. Table-driven tests build a fresh Ops
 * for each case, so no state carries from one case to the next.
 */
#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include "FakeRadioLink.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "base/Logging.h"
#include "commands/UnsavedDataCommands.h"
#include "data/MeasurementBook.h"
#include "radio/RadioOperations.h"
#include "radio/RfLoggerRows.h"

namespace {

// Fixed instant that the ManualClock starts at, so trace prefixes (with milliseconds), error panel
// text (seconds only) and date clamping all have predictable values.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 11, 12, 345));

/// Records what the operations show; answers the window-wide calls with the real book.
class RecordingView : public RadioOperationsView, public MeasurementBookView {
 public:
  // Holds references only, so book, rows and prompt must outlive the view; Ops declares all three
  // before the view.
  RecordingView(MeasurementBook& book, RfLoggerRows& rows, UserPrompt& prompt)
      : book_(book), rows_(rows), prompt_(prompt) {}

  // Default port; the connect test replaces it with blank or padded text to check trimming.
  QString port = QStringLiteral("/dev/ttyUSB0");
  // Returned as is by exchangeInputs. setChannel writes into it, so a successful channel change
  // shows up as inputs.channel.
  RadioExchangeInputs inputs;
  // setStatusPanel indexes this array directly, so only panels 0 and 1 may be used: 0 holds the
  // connection text, 1 holds errors and counters.
  QString panels[2];
  QString execution;
  QString devStatus;
  // Starts true so the tests can see when the operations hide it.
  bool devStatusVisible = true;
  bool progressVisible = false;
  // Upper bound used by stepProgress. For example, with a maximum of 3 and a value of 3, another
  // step leaves the value at 3.
  int progressMax = 100;
  int progressValue = 0;
  bool arrowVisible = false;
  int arrowAttempt = 0;
  bool periodEnabled = true;
  RadioControlStates states;
  QStringList memo;
  QString caption;
  int updates = 0;
  int dataShown = 0;
  QDateTime begin, finish;

  QString portText() const override { return port; }
  RadioExchangeInputs exchangeInputs() const override { return inputs; }
  void setChannel(int channel) override { inputs.channel = channel; }
  void setBeginDate(const QDateTime& v) override { begin = v; }
  void setFinishDate(const QDateTime& v) override { finish = v; }
  void setStatusPanel(int panel, const QString& text) override { panels[panel] = text; }
  void setExecutionText(const QString& text) override { execution = text; }
  void setCurrentDevStatus(const QString& text) override { devStatus = text; }
  void setCurrentDevStatusVisible(bool v) override { devStatusVisible = v; }
  void setProgressVisible(bool v) override { progressVisible = v; }
  void setProgressMaximum(int m) override { progressMax = m; }
  void setProgressValue(int v) override { progressValue = v; }
  void stepProgress() override { progressValue = std::min(progressValue + 1, progressMax); }
  void setAttemptArrowVisible(bool v) override { arrowVisible = v; }
  void setAttemptArrow(int attempt) override { arrowAttempt = attempt; }
  void setPeriodEnabled(bool e) override { periodEnabled = e; }
  void applyControlStates(const RadioControlStates& s) override { states = s; }
  void addRadioLogLine(const QString& line) override { memo << line; }
  void setWindowCaption(const QString& c) override { caption = c; }
  void showRadioPage() override {}
  // Counts calls only; the shown tests do not read the count.
  void UpdateControls() override { ++updates; }
  // Routes to the free function with the real book, so any unsaved-data question goes through the
  // recording prompt, and this view receives the book's clear calls.
  bool FreeAllDynamicVariable(bool askUser, bool destroy) override {
    return ::FreeAllDynamicVariable(book_, askUser, destroy, prompt_, *this);
  }
  bool confirmRadioDataLoss() override { return ::confirmRadioDataLoss(book_, prompt_); }
  // Drops the book's data without asking, then rebuilds and shows the rows from the book's
  // RadioSet. Ops calls this once to turn its logger list into rows.
  void ShowLoggerList(bool) override {
    ::FreeAllDynamicVariable(book_, false, true, prompt_, *this);
    rows_.FillDevList(book_.RadioSet);
    rows_.ShowListRows();
  }
  // dataShown lets the tests tell whether an answer led to the data being redrawn.
  void ShowRadioData() override {
    ++dataShown;
    rows_.ShowRadioData(book_.RadioSet, false);
  }
  // MeasurementBookView
  void freeDevList() override { rows_.FreeDevList(); }
  // Only RF indicators are cleared; the USB variant does nothing because these tests have no USB
  // loggers.
  void clearRfLoggerIndicators() override { rows_.HideErrorsAndBatteries(); }
  void clearUsbLoggerIndicators() override {}

 private:
  MeasurementBook& book_;
  RfLoggerRows& rows_;
  UserPrompt& prompt_;
};

// Members are built in declaration order: rows needs list, view needs book, rows and prompt, and
// ops needs all of them. Moving ops or view above their dependencies would hand them unconstructed
// objects.
struct Ops {
  FakeRadioLink link;
  RecordingPrompt prompt;
  ManualClock clock{kNow};
  MeasurementBook book;
  RfLoggerArray list;
  RfLoggerRows rows{list};
  RecordingView view{book, rows, prompt};
  RadioOperations ops{link, view, prompt, clock, book, rows};
  // Durations RadioOperations asked to wait, recorded instead of slept.
  std::vector<int> waits;

  // Logger ids come from MakeLoggerId(123, i + 1); the second logger's id is checked later as
  // "D123SN00002". Ops(0) gives an empty list.
  explicit Ops(int loggers = 2) {
    rows.setClock(clock);
    for (int i = 0; i < loggers; ++i) {
      RfLogger l;
      l.LoggerId = MakeLoggerId(123, i + 1);
      list.push_back(l);
    }
    // Builds the rows before the inputs are set and before the trace is cleared, so setup output
    // never reaches a test.
    view.ShowLoggerList(false);
    // A week-long period, which passes the download's minimum-length check.
    view.inputs.begin = kNow.addDays(-7);
    view.inputs.finish = kNow;
    // Replaces the real wait, so a cancelled request does not block and its wait can be asserted.
    ops.setWait([this](int ms) { waits.push_back(ms); });
    view.memo.clear();
  }
  // Connects on the default port, then clears the prompt and the trace so a test sees only what
  // its own action produced.
  void connect() {
    ops.ActionRfComPortConnectExecute();
    prompt.clear();
    view.memo.clear();
  }
  /// Answers the last request after fill has set its results; runs the posted handling.
  void answer(const std::function<void(CmdQuery&)>& fill = {}) {
    // Results are filled into the last request before the fake answers it. Without a fill, the
    // request is answered as it was sent.
    if (fill) fill(*link.last());
    link.answerLast();
    // The answer is handled from the event loop; without this call nothing after answerLast would
    // have reached the view.
    QCoreApplication::processEvents();
  }
};

using Action = void (RadioOperations::*)();

}  // namespace

// A start is retried only on RadioStartError::ModemNotFound. The "modem stays silent" case has ok
// as its fourth result, which must stay unused, so that case and "modem wakes up" (success on the
// third start) can only both pass when kConnectTries is three.
TEST(RadioOperations, ConnectRetriesASilentModemAFewTimesThenReportsIt) {
  const RadioLink::StartResult notFound{false, QStringLiteral("Радиомодем не обнаружен"),
                                        RadioStartError::ModemNotFound};
  const RadioLink::StartResult ok{true, QStringLiteral("USB/PM D130A00")};
  const RadioLink::StartResult busy{false, QStringLiteral("Порт занят другим приложением"),
                                    RadioStartError::PortFailed};
  // The retry is decided by the kind of failure, whatever the text says.
  const RadioLink::StartResult sameTextOtherKind{false, QStringLiteral("Радиомодем не обнаружен"),
                                                 RadioStartError::PortFailed};
  struct Case {
    const char* name;
    QString port;
    std::deque<RadioLink::StartResult> results;
    int starts;
    RadioStateValue state;
    QStringList boxes;
    QString panel0;
  };
  const Case cases[] = {
      {"no port", QStringLiteral("  "), {}, 0, RadioNotConnected, {"Не выбран СОМ-порт для USB/PM модема!"}, {}},
      {"first try", QStringLiteral(" /dev/pts/3 "), {ok}, 1, RadioIdle, {}, ok.text},
      {"modem wakes up", QStringLiteral("/dev/pts/3"), {notFound, notFound, ok}, 3, RadioIdle, {}, ok.text},
      {"modem stays silent",
       QStringLiteral("/dev/pts/3"),
       {notFound, notFound, notFound, ok},
       RadioOperations::kConnectTries,
       RadioNotConnected,
       {"Не удалось создать коммуникационный поток! Радиомодем не обнаружен"},
       {}},
      {"other failure is not retried",
       QStringLiteral("/dev/pts/3"),
       {busy, ok},
       1,
       RadioNotConnected,
       {"Не удалось создать коммуникационный поток! Порт занят другим приложением"},
       {}},
      {"the text alone is no reason to retry",
       QStringLiteral("/dev/pts/3"),
       {sameTextOtherKind, ok},
       1,
       RadioNotConnected,
       {"Не удалось создать коммуникационный поток! Радиомодем не обнаружен"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ops o;
    o.view.port = c.port;
    o.link.startResults = c.results;
    o.ops.ActionRfComPortConnectExecute();
    // startedPorts gains one entry per start, including retries.
    EXPECT_EQ(o.link.startedPorts.size(), c.starts);
    if (c.starts > 0) {
      EXPECT_EQ(o.link.startedPorts.first(), QStringLiteral("/dev/pts/3"));
    }
    EXPECT_EQ(o.ops.state(), c.state);
    EXPECT_EQ(o.prompt.texts(), c.boxes);
    // Every failure is shown as an error box, never as a question.
    for (const auto& box : o.prompt.boxes()) EXPECT_EQ(box.kind, UserPrompt::Kind::Error);
    // On success, panel 0 shows the modem's start text; after a failure it stays empty.
    EXPECT_EQ(o.view.panels[0], c.panel0);
  }
}

// Connecting while file data is shown empties the logger list and its rows. Disconnecting stops
// the link once and shows the not-connected text in panel 0.
TEST(RadioOperations, ConnectFromFileDataEmptiesTheListAndDisconnectReturnsToState0) {
  Ops o;
  o.ops.showFileData();
  o.ops.ActionRfComPortConnectExecute();
  EXPECT_TRUE(o.list.empty());
  EXPECT_EQ(o.rows.rowCount(), 0);
  EXPECT_EQ(o.ops.state(), RadioIdle);

  o.ops.ActionRfComPortDisconnectExecute();
  EXPECT_EQ(o.link.stops, 1);
  EXPECT_FALSE(o.link.connected);
  EXPECT_EQ(o.ops.state(), RadioNotConnected);
  EXPECT_EQ(o.view.panels[0], QStringLiteral("Нет подключения"));
}

// Each action is refused in three situations: with no link, with a link whose state is still held
// by an earlier request, and with an empty logger list.
TEST(RadioOperations, CommandsAreRefusedWithoutAnIdleLinkOrWithAnEmptyList) {
  struct Case {
    const char* name;
    Action action;
    bool downloadBox;
  };
  const Case actions[] = {
      {"download", &RadioOperations::ActionRfDownloadDataExecute, true},
      {"measure", &RadioOperations::ActionRfStartMeasExecute, false},
      {"erase", &RadioOperations::ActionRfClearLoggerDataExecute, false},
      {"clock", &RadioOperations::ActionRfSyncTimeExecute, false},
      {"period", &RadioOperations::ActionRfSetTkPollPeriodExecute, false},
      {"channel", &RadioOperations::ActionRfSetRadiochannelExecute, false},
  };
  const QString notConnected = QStringLiteral("Подключение к радио-модему не установлено!");
  const QString empty = QStringLiteral("Список логгеров пуст!");
  for (const Case& c : actions) {
    SCOPED_TRACE(c.name);
    {
      // With no link, the refusal appears both as a box and as a trace line, and nothing is
      // queued.
      Ops o;  // not connected
      (o.ops.*c.action)();
      EXPECT_EQ(o.prompt.texts(), QStringList{notConnected});
      EXPECT_EQ(o.view.memo, QStringList{notConnected});
      EXPECT_TRUE(o.link.queued.empty());
    }
    {
      Ops o;  // connected, but a request still holds the state
      o.connect();
      // The pending clock request keeps the state at RadioSyncTime, and that state alone blocks
      // the next action; the single queued request is the clock request.
      o.ops.ActionRfSyncTimeExecute();
      ASSERT_EQ(o.ops.state(), RadioSyncTime);
      o.prompt.clear();
      (o.ops.*c.action)();
      EXPECT_EQ(o.prompt.texts(), QStringList{notConnected});
      EXPECT_EQ(o.link.queued.size(), 1u);
    }
    {
      // No loggers: each action stays idle and only leaves the "list is empty" trace line.
      Ops o(0);
      o.connect();
      (o.ops.*c.action)();
      // Only the download tells the user; the others leave a trace line.
      EXPECT_EQ(o.prompt.texts(), c.downloadBox ? QStringList{empty} : QStringList{});
      EXPECT_EQ(o.view.memo, QStringList{empty});
      EXPECT_TRUE(o.link.queued.empty());
      EXPECT_EQ(o.ops.state(), RadioIdle);
    }
  }
}

// Each command goes through up to three scenarios: declining its own confirmation (only erase and
// channel ask one), keeping a busy request, and ending a busy request.
TEST(RadioOperations, CommandsAskWhatTheyMustAndSetTheirStateAndCommand) {
  struct Case {
    const char* name;
    Action action;
    const char* confirmation;
    RadioStateValue state;
    int command;
  };
  const Case cases[] = {
      {"clock", &RadioOperations::ActionRfSyncTimeExecute, nullptr, RadioSyncTime, RfCmdSetClock},
      {"measure", &RadioOperations::ActionRfStartMeasExecute, nullptr, RadioStartMeas, RfCmdStartMeas},
      {"erase", &RadioOperations::ActionRfClearLoggerDataExecute, "Стереть все данные из памяти приборов?",
       RadioClearMem, RfCmdErase},
      {"period", &RadioOperations::ActionRfSetTkPollPeriodExecute, nullptr, RadioSetPollPeriod, RfCmdSetPollPeriod},
      {"channel", &RadioOperations::ActionRfSetRadiochannelExecute, "Изменить частотный канал?", RadioSetChannel,
       RfCmdSetChannel},
      {"download", &RadioOperations::ActionRfDownloadDataExecute, nullptr, RadioDownload, RfCmdDownload},
  };
  const QString busyQuestion = QStringLiteral("Предыдущая команда не завершена! Завершить?");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.confirmation) {
      Ops o;
      o.connect();
      o.prompt.answerNext(false);
      (o.ops.*c.action)();
      ASSERT_EQ(o.prompt.boxes().size(), 1u);
      EXPECT_EQ(o.prompt.boxes()[0].kind, UserPrompt::Kind::Question);
      EXPECT_EQ(o.prompt.boxes()[0].text, QString::fromUtf8(c.confirmation));
      EXPECT_TRUE(o.link.queued.empty());
      EXPECT_EQ(o.ops.state(), RadioIdle);
    }
    {
      // A request still running, and the user keeps it.
      Ops o;
      o.connect();
      // Simulates a request that is still running in the link.
      o.link.busy = true;
      // Declines the "previous command not finished" question, so nothing is cancelled and no new
      // request goes out.
      o.prompt.answerNext(false);
      (o.ops.*c.action)();
      ASSERT_EQ(o.prompt.boxes().size(), 1u);
      EXPECT_EQ(o.prompt.boxes()[0].kind, UserPrompt::Kind::WarningQuestion);
      EXPECT_EQ(o.prompt.boxes()[0].text, busyQuestion);
      EXPECT_EQ(o.link.cancels, 0);
      EXPECT_TRUE(o.link.queued.empty());
      EXPECT_EQ(o.ops.state(), RadioIdle);
    }
    {
      // The user ends it: cancelled, waited for, then the new request goes out.
      Ops o;
      o.connect();
      // No answer is queued here, so the busy question and any confirmation take the prompt's
      // default. The expectations below require that default to be yes.
      o.link.busy = true;
      (o.ops.*c.action)();
      EXPECT_EQ(o.link.cancels, 1);
      // After cancelling, RadioOperations waits kCancelWaitMs once before sending the new request.
      EXPECT_EQ(o.waits, std::vector<int>{RadioOperations::kCancelWaitMs});
      ASSERT_EQ(o.link.queued.size(), 1u);
      EXPECT_EQ(o.link.queued[0]->Command, c.command);
      EXPECT_EQ(o.ops.state(), c.state);
      // The trace line has kNow's date and time to milliseconds, followed by the numeric command
      // code.
      EXPECT_TRUE(
          o.view.memo.contains(QStringLiteral("05/03/2026 10:11:12.345: in RunCommand; Cmd=%1").arg(c.command)));
    }
  }
}

// Before downloading, the operations check the search strategy, the period length and unsaved
// data, in the order of these cases.
TEST(RadioOperations, DownloadChecksStrategyPeriodAndUnsavedData) {
  struct Case {
    const char* name;
    std::function<void(Ops&)> setUp;
    QStringList boxes;
    bool queued;
  };
  const Case cases[] = {
      {"attempt without power",
       [](Ops& o) { o.view.inputs.power[1] = -1; },
       {"Не заданы параметры стратегии поиска логгеров в параметрах радиообмена!"},
       false},
      {"unticked attempt needs no power",
       [](Ops& o) {
         o.view.inputs.power[2] = -1;
         o.view.inputs.attempt[2] = false;
       },
       {},
       true},
      {"exactly one day", [](Ops& o) { o.view.inputs.begin = o.view.inputs.finish.addDays(-1); }, {}, true},
      {"a second short",
       [](Ops& o) { o.view.inputs.begin = o.view.inputs.finish.addSecs(-86399); },
       {"Некорректно задан временной интервал!"},
       false},
      {"a second short with all data",
       [](Ops& o) {
         o.view.inputs.begin = o.view.inputs.finish.addSecs(-86399);
         o.view.inputs.allData = true;
       },
       {"Некорректно задан временной интервал!"},
       false},
      {"unsaved data kept",
       [](Ops& o) {
         // Five unsaved records trigger the data-loss question; answering no stops the download
         // before anything is queued.
         o.book.RadioReceivedCount = 5;
         o.book.RadioDataSaved = false;
         o.prompt.answerNext(false);
       },
       {"Ранее принятые данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?"},
       false},
      {"unsaved data dropped",
       [](Ops& o) {
         o.book.RadioReceivedCount = 5;
         o.book.RadioDataSaved = false;
       },
       {"Ранее принятые данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ops o;
    o.connect();
    c.setUp(o);
    o.ops.ActionRfDownloadDataExecute();
    EXPECT_EQ(o.prompt.texts(), c.boxes);
    EXPECT_EQ(o.link.queued.size(), c.queued ? 1u : 0u);
    EXPECT_EQ(o.ops.state(), c.queued ? RadioDownload : RadioIdle);
    if (c.queued) {
      EXPECT_EQ(o.book.RadioReceivedCount, 0);
    }
  }
}

// NewPeriod is one byte of hours, bounded to 1..255: 0 and -4 are sent as 1, and 300 is sent as
// 255.
TEST(RadioOperations, RequestCarriesThePageSettings) {
  struct Case {
    int period;
    uint8_t sent;
  };
  // The period travels as one byte of hours: what does not fit is bounded, never wrapped.
  for (const Case& c : {Case{8, 8}, Case{0, 1}, Case{255, 255}, Case{300, 255}, Case{-4, 1}}) {
    SCOPED_TRACE(c.period);
    Ops o;
    o.connect();
    // An unselected logger is still sent, carrying Selected false.
    o.list[1].Selected = false;
    // Field order, as the checks below confirm: channel 17, new channel 22, period, packet size 3,
    // three powers, three attempt flags, allData, begin, finish.
    o.view.inputs = {17, 22, c.period, 3, {2, 0, -1}, {true, true, false}, true, kNow.addDays(-3), kNow};
    o.ops.ActionRfSetTkPollPeriodExecute();
    ASSERT_EQ(o.link.queued.size(), 1u);
    const CmdQuery& q = *o.link.queued[0];
    EXPECT_EQ(q.Ch, 17);
    EXPECT_EQ(q.NewChannel, 22);
    EXPECT_EQ(q.NewPeriod, c.sent);
    EXPECT_EQ(q.PacketSize, 3);
    EXPECT_EQ(q.Power1, 2);
    EXPECT_EQ(q.Power2, 0);
    EXPECT_EQ(q.Power3, -1);
    EXPECT_TRUE(q.Attempt1 && q.Attempt2 && !q.Attempt3);
    EXPECT_TRUE(q.GetAllData);
    EXPECT_EQ(q.BeginDate, kNow.addDays(-3));
    EXPECT_EQ(q.FinishDate, kNow);
    ASSERT_EQ(q.Loggers.size(), 2u);
    EXPECT_EQ(q.Loggers[1].LoggerId, QStringLiteral("D123SN00002"));
    EXPECT_FALSE(q.Loggers[1].Selected);
  }
}

// A download answer replaces the book's RadioSet, marks it unsaved and copies some logger fields
// back into the list.
TEST(RadioOperations, DownloadAnswerReplacesTheSetAndCopiesLoggerValues) {
  Ops o;
  o.connect();
  o.ops.ActionRfDownloadDataExecute();
  ASSERT_EQ(o.ops.state(), RadioDownload);
  o.answer([](CmdQuery& q) {
    // Sizes the results for two loggers before the first logger's data is filled in.
    q.Results.reset(2);
    // A thermal string serial above 32767 arrives as a negative 16-bit value.
    q.Results.TkSn[0][0] = static_cast<int16_t>(40000);
    q.Results.Distance[0][0] = {100, 200};
    q.Results.Temp[0][0].resize(2);
    const int16_t values[] = {-150, -175};
    // Two records for logger 0, string 0, each with two temperatures, give the measurementCount of
    // 2 checked later.
    q.Results.appendMeasurement(0, 0, 46000.5, 720, values);
    q.Results.appendMeasurement(0, 0, 46000.75, 719, values);
    q.RecordCount = 2;
    q.Loggers[0].Status = 4;
    q.Loggers[0].SensorCount = 2;
    q.Loggers[0].PeriodHours = 6;
    q.Loggers[0].StoredCount = 2;
    q.Loggers[0].ClockTime = 46000.8;
    // TkSerial is not among the copied fields, so the list keeps its 0.
    q.Loggers[0].TkSerial = 999;  // not copied back
    q.Loggers[1].Status = 1;
    // Logger 0 reports three skipped records, which appear in its summary line.
    q.SkippedRecords = {3, 0};
  });
  EXPECT_EQ(o.ops.state(), RadioIdle);
  EXPECT_EQ(o.book.RadioReceivedCount, 2);
  EXPECT_FALSE(o.book.RadioDataSaved);
  EXPECT_EQ(o.book.RadioSet.measurementCount(0, 0), 2);
  EXPECT_EQ(o.list[0].Status, 4);
  EXPECT_EQ(o.list[0].PeriodHours, 6);
  EXPECT_EQ(o.list[0].ClockTime, 46000.8);
  EXPECT_EQ(o.list[0].TkSerial, 0);
  EXPECT_EQ(o.list[1].Status, 1);
  EXPECT_EQ(o.view.dataShown, 1);
  EXPECT_EQ(o.rows.cell(0, 2), QStringLiteral("40000"));
  // What arrived, what was skipped as bad and how each logger ended, one line per logger.
  const QStringList summary = {
      QStringLiteral("D123SN00001: принято замеров: 2, пропущено: 3, статус: загрузка измерений выполнена"),
      QStringLiteral("D123SN00002: принято замеров: 0, пропущено: 0, статус: не обнаружен")};
  EXPECT_EQ(o.view.execution, summary.join('\n'));
  // The last three trace lines are the answer-handling line (queue size and an empty error string)
  // followed by one summary line per logger.
  EXPECT_EQ(o.view.memo.mid(o.view.memo.size() - 3),
            QStringList({"05/03/2026 10:11:12.345: in HandleRfAnswer; элементов в очереди: 0; err str=", summary[0],
                         summary[1]}));
  // The same answer again is no longer registered and changes nothing.
  o.book.RadioDataSaved = true;
  o.link.post(RadioEvents::Answer{o.link.queued[0]});
  QCoreApplication::processEvents();
  EXPECT_TRUE(o.book.RadioDataSaved);
  EXPECT_EQ(o.view.dataShown, 1);
}

// A clock answer redraws the data once but leaves the book's count and saved flag untouched.
TEST(RadioOperations, OtherCommandsLeaveSavedDataSaved) {
  Ops o;
  o.connect();
  o.book.RadioReceivedCount = 40;
  o.book.RadioDataSaved = true;
  o.ops.ActionRfSyncTimeExecute();
  o.answer();
  EXPECT_EQ(o.ops.state(), RadioIdle);
  EXPECT_EQ(o.view.dataShown, 1);
  EXPECT_TRUE(o.book.RadioDataSaved);
  EXPECT_EQ(o.book.RadioReceivedCount, 40);
}

TEST(RadioOperations, CancelledDownloadShowsWhatArrivedAndTheErrorFor10Seconds) {
  Ops o;
  o.connect();
  o.ops.ActionRfDownloadDataExecute();
  o.ops.ActionRfCancelOperationExecute();
  EXPECT_EQ(o.link.cancels, 1);
  // Set by hand so that hiding it at the end of the request can be seen.
  o.view.progressVisible = true;
  o.link.post(RadioEvents::LoggerStatus{1, 3});
  // Blocks are arriving: the download has not ended part of the way yet.
  EXPECT_EQ(o.view.devStatus, QStringLiteral("Идёт загрузка измерений"));
  EXPECT_EQ(o.rows.indicators(1).statusHint, QStringLiteral("Идёт загрузка измерений"));
  o.answer([](CmdQuery& q) {
    q.Results.reset(2);
    q.Results.Distance[1][0] = {100};
    q.Results.Temp[1][0].resize(1);
    const int16_t v = 10;
    q.Results.appendMeasurement(1, 0, 46000.5, 700, &v);
    q.RecordCount = 1;
    q.ErrorString = QStringLiteral("Command cancelled");
    q.AnswerKind = RfAnswerKind::Cancelled;
    // Logger 1 keeps one record and two skipped records from the cancelled download.
    q.SkippedRecords = {0, 2};
  });
  EXPECT_EQ(o.ops.state(), RadioIdle);
  EXPECT_EQ(o.view.dataShown, 1);
  EXPECT_FALSE(o.book.RadioDataSaved);
  // A cancelled answer puts a "cancelled" line first. Logger 0, never reached, is reported as not
  // polled.
  EXPECT_EQ(
      o.view.execution,
      QStringLiteral("Операция прервана\n"
                     "D123SN00001: принято замеров: 0, пропущено: 0, статус: не опрашивался\n"
                     "D123SN00002: принято замеров: 1, пропущено: 2, статус: загрузка измерений выполнена частично"));
  // Now that it has ended, the logger's status says it ended part of the way.
  EXPECT_EQ(o.list[1].Status, 3);
  EXPECT_EQ(o.rows.indicators(1).statusHint, QStringLiteral("Загрузка измерений выполнена частично"));
  EXPECT_FALSE(o.view.progressVisible);
  EXPECT_FALSE(o.view.devStatusVisible);
  // The error is stamped with the clock time to seconds. It stays until TimerShowErrorTimer fires,
  // which clears the panel and stops the timer.
  EXPECT_EQ(o.view.panels[1], QStringLiteral("10:11:12: Command cancelled"));
  EXPECT_TRUE(o.ops.showErrorTimerActive());
  o.ops.TimerShowErrorTimer();
  EXPECT_FALSE(o.ops.showErrorTimerActive());
  EXPECT_EQ(o.view.panels[1], QString());
}

// An error string with no answer kind set returns to idle, shows the error in panel 1, shows no
// box and leaves the data undrawn.
TEST(RadioOperations, FailedRequestShowsItsErrorAndReturnsToIdle) {
  Ops o;
  o.connect();
  o.ops.ActionRfStartMeasExecute();
  o.answer([](CmdQuery& q) { q.ErrorString = QStringLiteral("Порт не подключен"); });
  EXPECT_EQ(o.ops.state(), RadioIdle);
  EXPECT_EQ(o.view.dataShown, 0);
  EXPECT_EQ(o.view.panels[1], QStringLiteral("10:11:12: Порт не подключен"));
  EXPECT_TRUE(o.prompt.texts().isEmpty());
}

// The change succeeds only when at least one logger is selected and every selected logger ends
// with status 4 or 5; unselected loggers are ignored.
TEST(RadioOperations, ChannelChangeCountsOnlySelectedLoggers) {
  struct Case {
    const char* name;
    std::vector<std::pair<bool, int>> loggers;  // Selected, final status
    bool changed;
  };
  const Case cases[] = {
      {"all selected done", {{true, 4}, {true, 5}}, true},
      {"unselected laggard does not count", {{true, 4}, {false, 1}}, true},
      {"one selected stayed behind", {{true, 4}, {true, 3}}, false},
      {"nobody selected, nobody moved", {{false, 0}, {false, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ops o;
    o.connect();
    o.view.inputs.channel = 20;
    o.view.inputs.newChannel = 18;
    // Only the first two loggers exist, matching the two entries in each case.
    for (size_t i = 0; i < c.loggers.size(); ++i) o.list[i].Selected = c.loggers[i].first;
    o.ops.ActionRfSetRadiochannelExecute();
    ASSERT_EQ(o.ops.state(), RadioSetChannel);
    for (size_t i = 0; i < c.loggers.size(); ++i)
      o.link.post(RadioEvents::LoggerStatus{static_cast<int>(i), c.loggers[i].second});
    // Drops the channel confirmation so the only remaining box is the outcome.
    o.prompt.clear();
    o.answer();
    EXPECT_EQ(o.ops.state(), RadioIdle);
    // On success the new channel is written back through setChannel; otherwise the view keeps 20.
    EXPECT_EQ(o.view.inputs.channel, c.changed ? 18 : 20);
    ASSERT_EQ(o.prompt.boxes().size(), 1u);
    if (c.changed) {
      EXPECT_EQ(o.prompt.boxes()[0].kind, UserPrompt::Kind::Information);
      EXPECT_EQ(o.prompt.boxes()[0].text, QStringLiteral("Изменение частотного канала проведено успешно."));
    } else {
      EXPECT_EQ(o.prompt.boxes()[0].kind, UserPrompt::Kind::Error);
      EXPECT_EQ(o.prompt.boxes()[0].text,
                QStringLiteral("Критическая ошибка!\r\nНе все логгеры изменили частотный канал.\r\n"
                               "Рекомендуется изменить местоположение и повторить попытку"));
    }
  }
}

TEST(RadioOperations, ProgressMessagesDriveThePage) {
  Ops o;
  o.connect();
  o.ops.ActionRfDownloadDataExecute();
  RecordingView& v = o.view;

  // The label hidden at the end of an earlier request comes back with the next one.
  v.devStatusVisible = false;
  o.link.post(RadioEvents::ProgressShown{true});
  EXPECT_TRUE(v.progressVisible);
  EXPECT_TRUE(v.devStatusVisible);
  o.link.post(RadioEvents::ProgressReset{1043});
  o.link.post(RadioEvents::ProgressStep{});
  o.link.post(RadioEvents::ProgressStep{});
  EXPECT_EQ(v.progressMax, 1043);
  EXPECT_EQ(v.progressValue, 2);
  // A reset without a maximum zeroes the value but keeps the previous maximum of 1043.
  o.link.post(RadioEvents::ProgressReset{});
  EXPECT_EQ(v.progressMax, 1043) << "a reset without a maximum keeps the last one";
  EXPECT_EQ(v.progressValue, 0);
  o.link.post(RadioEvents::ProgressReset{3});
  EXPECT_EQ(v.progressMax, 3);
  EXPECT_EQ(v.progressValue, 0);

  using RadioEvents::Phase;
  const std::pair<Phase, const char*> phases[] = {
      {Phase::Searching, "Поиск..."}, {Phase::Loading, "Загрузка..."}, {Phase::Idle, ""}};
  // Each phase sets the execution text, and the idle phase clears it.
  for (const auto& [phase, text] : phases) {
    o.link.post(RadioEvents::PhaseChanged{phase});
    EXPECT_EQ(v.execution, QString::fromUtf8(text)) << text;
  }

  // Counters go to panel 1 as text and are also kept in answer(): 3 failures, 4711 bytes.
  o.link.post(RadioEvents::Counters{3, 4711});
  EXPECT_EQ(v.panels[1], QStringLiteral("Сбоев: 3 Байт: 4711"));
  EXPECT_EQ(o.ops.answer().failures, 3);
  EXPECT_EQ(o.ops.answer().bytes, 4711);

  o.link.post(RadioEvents::AttemptStarted{2});
  EXPECT_TRUE(v.arrowVisible);
  EXPECT_EQ(v.arrowAttempt, 2);
  // Ending the attempts hides the arrow but keeps its last number, and clears panel 1.
  o.link.post(RadioEvents::AttemptsEnded{});
  EXPECT_FALSE(v.arrowVisible);
  EXPECT_EQ(v.arrowAttempt, 2);
  EXPECT_EQ(v.panels[1], QString());

  // A current-logger event marks the row; the false variant clears the mark to -1.
  o.link.post(RadioEvents::CurrentLogger{1, true});
  EXPECT_EQ(o.rows.currentDevRow(), 1);
  o.link.post(RadioEvents::CurrentLogger{1, false});
  EXPECT_EQ(o.rows.currentDevRow(), -1);

  o.link.post(RadioEvents::LoggerStatus{1, 2});
  EXPECT_EQ(o.list[1].Status, 2);
  EXPECT_EQ(v.devStatus, QStringLiteral("Статус логгера загружен"));
  // The serial travels as a plain int here, so 40000 arrives unchanged.
  o.link.post(RadioEvents::Sensors{1, 40000, 12});
  EXPECT_EQ(o.list[1].TkSerial, 40000);
  EXPECT_EQ(o.list[1].SensorCount, 12);

  // Hiding progress also zeroes its value and hides the device status label.
  o.link.post(RadioEvents::ProgressShown{false});
  EXPECT_FALSE(v.progressVisible);
  EXPECT_EQ(v.progressValue, 0);
  EXPECT_FALSE(v.devStatusVisible);

  // While the window closes nothing reaches the page any more.
  o.ops.closing();
  o.link.post(RadioEvents::PhaseChanged{RadioEvents::Phase::Searching});
  o.link.answerLast();
  QCoreApplication::processEvents();
  EXPECT_EQ(v.execution, QString());
  EXPECT_EQ(o.ops.state(), RadioClosing);
}

// A picked begin moves to midnight, and a begin in the future becomes today at midnight. A finish
// on today or later becomes the current time, and a finish on an earlier day becomes 23:59:59 of
// that day.
TEST(RadioOperations, DatePickersKeepThePeriodInThePast) {
  struct Case {
    const char* name;
    bool begin;
    QDateTime picked;
    QDateTime result;
  };
  const QDate today = kNow.date();
  const Case cases[] = {
      {"begin in the future", true, kNow.addDays(2), QDateTime(today, QTime(0, 0))},
      {"begin earlier", true, QDateTime(today.addDays(-4), QTime(15, 30)), QDateTime(today.addDays(-4), QTime(0, 0))},
      {"finish today", false, QDateTime(today, QTime(1, 0)), kNow},
      {"finish earlier day", false, QDateTime(today.addDays(-1), QTime(1, 0)),
       QDateTime(today.addDays(-1), QTime(23, 59, 59))},
      {"finish in the future", false, kNow.addDays(3), kNow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ops o;
    if (c.begin) {
      o.ops.DateTimeBeginCloseUp(c.picked);
      EXPECT_EQ(o.view.begin, c.result);
    } else {
      o.ops.DateTimeFinishCloseUp(c.picked);
      EXPECT_EQ(o.view.finish, c.result);
    }
  }
  Ops o;
  // Asking for all data disables the period pickers; clearing the box enables them again.
  o.ops.CheckBoxRfGetAllDataClick(true);
  EXPECT_FALSE(o.view.periodEnabled);
  o.ops.CheckBoxRfGetAllDataClick(false);
  EXPECT_TRUE(o.view.periodEnabled);
}

// Each row lists the state number and the expected flags, in the column order given in the comment
// above.
TEST(RadioOperations, ControlStatesFollowRadioState) {
  // listOpen, listSave, changeList, connect, disconnect, commands, cancel, port, exchange, inputs
  struct Row {
    int state;
    std::array<bool, 10> on;
  };
  const Row rows[] = {
      {0, {1, 1, 1, 1, 0, 0, 0, 1, 0, 0}}, {1, {1, 1, 1, 0, 1, 1, 0, 0, 1, 1}}, {2, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
      {5, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}}, {7, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}}, {8, {1, 1, 1, 1, 0, 0, 0, 1, 0, 0}},
      {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    // Arguments: radio state, whether any logger exists, and whether all data is requested.
    const RadioControlStates s = RadioOperations::controlStates(r.state, true, false);
    const std::array<bool, 10> got = {s.listFileOpen, s.listFileSave, s.changeList, s.connect,  s.disconnect,
                                      s.commands,     s.cancel,       s.portBox,    s.exchange, s.commandInputs};
    EXPECT_EQ(got, r.on);
    // With allData off, the all-data box and the period follow the commands flag.
    EXPECT_EQ(s.allDataBox, s.commands);
    EXPECT_EQ(s.period, s.commands);
    // Without a logger there is nothing to save or to command.
    const RadioControlStates empty = RadioOperations::controlStates(r.state, false, false);
    EXPECT_FALSE(empty.listFileSave);
    // The commands are offered on an empty list too, where they say it is empty.
    EXPECT_EQ(empty.commands, s.commands);
    EXPECT_EQ(empty.listFileOpen, s.listFileOpen);
  }
  // With allData on, the box stays enabled while the period is disabled.
  const RadioControlStates all = RadioOperations::controlStates(RadioIdle, true, true);
  EXPECT_TRUE(all.allDataBox);
  EXPECT_FALSE(all.period);
}

// Logging is off by default. Once it is on, sending and answering each rewrite the caption; the
// two texts differ only by the dot after the application name.
TEST(RadioOperations, DiagnosticLoggingShowsTheQueueInTheCaption) {
  Ops o;
  o.connect();
  o.ops.ActionRfSyncTimeExecute();
  EXPECT_EQ(o.view.caption, QString());  // logging off: the caption stays
  o.answer();
  EXPECT_EQ(o.view.caption, QString());
  SetLoggingOn(true);
  o.ops.ActionRfSyncTimeExecute();
  EXPECT_EQ(o.view.caption, QStringLiteral("Tundrabase Элементов в очереди: 0"));
  o.answer();
  EXPECT_EQ(o.view.caption, QStringLiteral("Tundrabase. Элементов в очереди: 0"));
  SetLoggingOn(false);
  // Turning logging on writes a log file, which is removed here so later runs start clean.
  QFile::remove(DefaultLogFileName());
}

// The unsaved-data question comes before the erase confirmation, and declining it skips the
// confirmation. Erasing never clears the downloaded records or their saved flag.
TEST(RadioOperations, EraseAsksAboutUnsavedDataBeforeTheLoggersLoseTheirCopy) {
  const QString unsaved =
      QStringLiteral("Ранее принятые данные не сохранены, данное действие приведет к их потере.\r\nПродолжить?");
  const QString erase = QStringLiteral("Стереть все данные из памяти приборов?");
  struct Case {
    const char* name;
    bool unsavedData;
    std::vector<bool> answers;
    QStringList boxes;
    bool queued;
  };
  const Case cases[] = {
      {"no unsaved data", false, {true}, {erase}, true},
      {"unsaved data, No", true, {false}, {unsaved}, false},
      {"unsaved data, Yes", true, {true, true}, {unsaved, erase}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ops o;
    o.connect();
    o.book.RadioReceivedCount = 5;
    o.book.RadioDataSaved = !c.unsavedData;
    // Answers are used in order, one per question.
    for (const bool a : c.answers) o.prompt.answerNext(a);
    o.ops.ActionRfClearLoggerDataExecute();
    EXPECT_EQ(o.prompt.texts(), c.boxes);
    EXPECT_EQ(o.link.queued.size(), c.queued ? 1u : 0u);
    EXPECT_EQ(o.ops.state(), c.queued ? RadioClearMem : RadioIdle);
    // The downloaded records stay as they were, unsaved.
    EXPECT_EQ(o.book.RadioReceivedCount, 5);
    EXPECT_EQ(o.book.RadioDataSaved, !c.unsavedData);
  }
}

// A lost link stops the link and leaves the not-connected state. It keeps the error in panel 1
// without starting the clear timer, hides the attempt arrow and keeps what arrived before the
// drop.
TEST(RadioOperations, ALostLinkEndsTheConnectionKeepsTheRecordsAndConnectsAgain) {
  Ops o;
  o.connect();
  o.ops.ActionRfDownloadDataExecute();
  o.link.post(RadioEvents::LoggerStatus{0, 3});
  o.link.post(RadioEvents::AttemptStarted{2});
  const QString error = QStringLiteral("Нет связи с радиомодемом: ошибка чтения COM-порта");
  o.answer([&](CmdQuery& q) {
    q.Results.reset(2);
    q.Results.Distance[0][0] = {100};
    q.Results.Temp[0][0].resize(1);
    const int16_t v = 10;
    q.Results.appendMeasurement(0, 0, 46000.5, 700, &v);
    q.RecordCount = 1;
    q.Loggers[0].Status = 3;
    q.ErrorString = error;
    q.AnswerKind = RfAnswerKind::LinkLost;
  });
  // The thread is gone and the page says so; the reason stays in view and in the trace.
  EXPECT_EQ(o.link.stops, 1);
  EXPECT_FALSE(o.link.connected);
  EXPECT_EQ(o.ops.state(), RadioNotConnected);
  EXPECT_EQ(o.view.panels[0], QStringLiteral("Нет подключения"));
  EXPECT_EQ(o.view.panels[1], QStringLiteral("10:11:12: ") + error);
  EXPECT_FALSE(o.ops.showErrorTimerActive());
  EXPECT_FALSE(o.view.arrowVisible) << "no attempt runs any more";
  EXPECT_TRUE(o.view.memo.contains(QStringLiteral("05/03/2026 10:11:12.345: ") + error));
  // Pushes the current control states to the view: connect on, disconnect off.
  o.ops.UpdateRadioControls();
  EXPECT_TRUE(o.view.states.connect);
  EXPECT_FALSE(o.view.states.disconnect);
  // What arrived before the drop is shown and waits to be saved.
  EXPECT_EQ(o.book.RadioReceivedCount, 1);
  EXPECT_FALSE(o.book.RadioDataSaved);
  EXPECT_EQ(o.book.RadioSet.measurementCount(0, 0), 1);
  EXPECT_EQ(o.view.dataShown, 1);
  EXPECT_TRUE(o.view.memo.contains(
      QStringLiteral("D123SN00001: принято замеров: 1, пропущено: 0, статус: загрузка измерений выполнена частично")));

  // Reconnecting starts the link a second time, reaches idle without any box and clears the old
  // error from panel 1.
  o.ops.ActionRfComPortConnectExecute();
  EXPECT_EQ(o.link.startedPorts.size(), 2);
  EXPECT_EQ(o.ops.state(), RadioIdle);
  EXPECT_TRUE(o.prompt.texts().isEmpty());
  EXPECT_EQ(o.view.panels[1], QString()) << "the reason of the lost link is out of date";
}
