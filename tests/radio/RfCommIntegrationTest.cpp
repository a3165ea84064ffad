// The radio link end to end: request queue, communication thread and polling engine through
// the real termios port on the simulator's pseudo-terminal.
#include <gtest/gtest.h>

#include "RfCommHarness.h"
#include "base/DateTimeValue.h"
#include "radio/CommThread.h"
#include "radio/LoggerCommand.h"
#include "radio/RadioBlockDecoder.h"

namespace {

constexpr int kSensors = 3;
constexpr int kRecords = 100;

using Wire = RfCommHarness::Wire;

// The records a logger of the simulator holds, as a download of all of them returns them.
std::vector<double> simTimes(const RadioSimLogger& logger) {
  std::vector<double> times;
  for (const RadioSimRecord& r : logger.records) times.push_back(DateTimeValue::fromQDateTime(r.time));
  return times;
}

int commandsTo(RadioModemEngine& modem, const QByteArray& command) {
  int n = 0;
  for (const QByteArray& c : modem.commands()) n += c == command ? 1 : 0;
  return n;
}

// Every logger got every record of the simulator exactly once, oldest first, with its values.
void expectEveryRecordOnce(RadioModemEngine& modem, const CmdQuery& answer) {
  ASSERT_TRUE(answer.Results.isConsistent());
  int total = 0;
  for (int i = 0; i < static_cast<int>(answer.Loggers.size()); ++i) {
    SCOPED_TRACE(answer.Loggers[i].LoggerId.toStdString());
    const RadioSimLogger logger = *modem.logger(answer.Loggers[i].LoggerId);
    EXPECT_EQ(answer.Results.MeasTime[i][0], simTimes(logger));
    ASSERT_EQ(answer.Results.sensorCount(i, 0), logger.sensorCount());
    for (int k = 0; k < logger.sensorCount(); ++k)
      for (size_t r = 0; r < logger.records.size() && r < answer.Results.Temp[i][0][k].size(); ++r)
        ASSERT_EQ(answer.Results.Temp[i][0][k][r], logger.records[r].temps[k]) << "sensor " << k << " record " << r;
    total += answer.Results.measurementCount(i, 0);
  }
  EXPECT_EQ(answer.RecordCount, total);
}

}  // namespace

TEST(RfCommIntegration, DownloadsThreeLoggersOverTwoAttempts) {
  RadioSimConfig config = RadioSimConfig::generated(3, kRecords, kSensors, RfCommHarness::now());
  config.loggers[1].powerCodes = {CommThread::PowerCode(1)};  // out of reach at +10 dBm
  // The header counts below hold only while no answering logger outlasts the time-out: a
  // busy machine may stall a block for a good part of a second, never for three.
  RfCommHarness h(config, Wire::Pty, RadioTimings{50, 3000, 200});
  ASSERT_TRUE(h.start()) << h.lastStart().text.toStdString();  // identified at the first try
  EXPECT_EQ(h.lastStart().text, QStringLiteral("USB/PM A000417"));

  CmdQuery request = h.downloadAll();
  request.Ch = 5;
  const CmdQuery* answer = h.run(request);
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->ErrorString.isEmpty()) << answer->ErrorString.toStdString();
  for (const RfLogger& logger : answer->Loggers) EXPECT_EQ(logger.Status, 4) << logger.LoggerId.toStdString();
  expectEveryRecordOnce(h.modem(), *answer);
  EXPECT_EQ(answer->RecordCount, 3 * kRecords);
  EXPECT_EQ(answer->Loggers[1].SensorCount, kSensors);
  EXPECT_EQ(answer->Loggers[1].StoredCount, kRecords);

  // The silent logger was asked once per attempt, the others once; the second attempt
  // came with its own power.
  const QString silent = answer->Loggers[1].LoggerId;
  EXPECT_EQ(commandsTo(h.modem(), LoggerCommand::Header(silent)), 2);
  EXPECT_EQ(commandsTo(h.modem(), LoggerCommand::Header(answer->Loggers[0].LoggerId)), 1);
  EXPECT_EQ(commandsTo(h.modem(), QByteArray("#P\xC0")), 1);
  EXPECT_EQ(commandsTo(h.modem(), QByteArray("#P\x60")), 1);
  EXPECT_EQ(h.modem().modemChannel(), 5);

  // The window heard of each header: sensors and stored count of logger 1.
  bool sensorsSeen = false;
  for (const RadioEvents::Sensors& e : h.events<RadioEvents::Sensors>())
    sensorsSeen |= e.logger == 1 && e.sensorCount == kSensors;
  EXPECT_TRUE(sensorsSeen);
  const QList<RadioEvents::AttemptStarted> attempts = h.events<RadioEvents::AttemptStarted>();
  EXPECT_TRUE(std::any_of(attempts.begin(), attempts.end(), [](const auto& e) { return e.attempt == 2; }));
  EXPECT_TRUE(
      std::all_of(attempts.begin(), attempts.end(), [](const auto& e) { return e.attempt == 1 || e.attempt == 2; }));
  EXPECT_TRUE(std::holds_alternative<RadioEvents::Answer>(h.events().last()));
  EXPECT_FALSE(h.link().IsCommBusy());
}

TEST(RfCommIntegration, LoggersWithNothingToGiveEndAtStatus5) {
  RadioSimConfig config = RadioSimConfig::generated(3, kRecords, kSensors, RfCommHarness::now());
  config.loggers[0].records.clear();  // answers "EMPTY"
  RfCommHarness h(config, Wire::Pty);
  ASSERT_TRUE(h.start());
  const QStringList ids = h.modem().loggerIds();
  h.modem().injectFault(ids[1], RadioFaultSpec{RadioFault::ZeroCount, RadioAnswerKind::Header, 0, 100});

  const CmdQuery* all = h.run(h.downloadAll());
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->Loggers[0].Status, 5);
  EXPECT_EQ(all->Loggers[1].Status, 5);
  EXPECT_EQ(all->Loggers[2].Status, 4);
  // Final statuses are not tried again in the second attempt.
  EXPECT_EQ(commandsTo(h.modem(), LoggerCommand::Header(ids[0])), 1);
  EXPECT_EQ(commandsTo(h.modem(), LoggerCommand::Header(ids[1])), 1);
  EXPECT_EQ(all->RecordCount, kRecords);

  // A period that begins after the loggers' clocks holds nothing.
  CmdQuery later = h.downloadAll();
  later.GetAllData = false;
  later.BeginDate = RfCommHarness::now().addDays(1);
  later.FinishDate = RfCommHarness::now().addDays(2);
  const CmdQuery* none = h.run(later);
  ASSERT_NE(none, nullptr);
  for (const RfLogger& logger : none->Loggers) EXPECT_EQ(logger.Status, 5);
  EXPECT_EQ(none->RecordCount, 0);
}

TEST(RfCommIntegration, APeriodEndingAfterTheLoggersClockEndsAtTheNewestRecord) {
  RfCommHarness h(RadioSimConfig::generated(1, kRecords, kSensors, RfCommHarness::now()), Wire::Pty);
  ASSERT_TRUE(h.start());
  CmdQuery request = h.downloadAll();
  request.GetAllData = false;
  request.BeginDate = RfCommHarness::now().addSecs(-10 * 3600);  // the last ten hourly records
  request.FinishDate = RfCommHarness::now().addDays(3);
  const CmdQuery* answer = h.run(request);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  const RadioSimLogger logger = *h.modem().logger(answer->Loggers[0].LoggerId);
  ASSERT_EQ(answer->Results.measurementCount(0, 0), 10);
  EXPECT_DOUBLE_EQ(answer->Results.MeasTime[0][0].back(), DateTimeValue::fromQDateTime(logger.records.back().time));
  for (const QByteArray& c : h.modem().commands()) {
    if (c.size() == 18 && c.at(11) == 'D') {
      EXPECT_EQ(c.mid(12, 2), QByteArray(2, '\0')) << "one block of the ten newest, none below the newest";
    }
  }
}

TEST(RfCommIntegration, NoEnabledAttemptOrNoSelectedLoggerEndsAtOnce) {
  for (const bool attemptsOff : {true, false}) {
    SCOPED_TRACE(attemptsOff ? "attempts disabled" : "no logger selected");
    RfCommHarness h(RadioSimConfig::generated(2, kRecords, kSensors, RfCommHarness::now()), Wire::Pty);
    ASSERT_TRUE(h.start());
    CmdQuery request = h.downloadAll();
    if (attemptsOff)
      request.Attempt1 = request.Attempt2 = request.Attempt3 = false;
    else
      for (RfLogger& logger : request.Loggers) logger.Selected = false;
    const CmdQuery* answer = h.run(request, 5000);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->ErrorString.isEmpty());
    for (const RfLogger& logger : answer->Loggers) EXPECT_EQ(logger.Status, 0);
    for (const QByteArray& c : h.modem().commands()) EXPECT_EQ(c.at(0), '#') << "no logger was addressed";
  }
}

TEST(RfCommIntegration, TenSensorsAtPacketSize1AskForBlocksOf68) {
  RfCommHarness h(RadioSimConfig::generated(1, 150, 10, RfCommHarness::now()), Wire::Pty);
  ASSERT_TRUE(h.start());
  const CmdQuery* answer = h.run(h.downloadAll(1));
  ASSERT_NE(answer, nullptr);
  QList<int> counts;
  QList<int> starts;
  for (const QByteArray& c : h.modem().commands()) {
    if (c.size() != 18 || c.at(11) != 'D') continue;
    starts.append((static_cast<uint8_t>(c.at(12)) << 8) | static_cast<uint8_t>(c.at(13)));
    counts.append((static_cast<uint8_t>(c.at(14)) << 8) | static_cast<uint8_t>(c.at(15)));
  }
  EXPECT_EQ(counts, (QList<int>{68, 68, 14}));
  EXPECT_EQ(starts, (QList<int>{82, 14, 0}));  // oldest block first, towards the newest
  expectEveryRecordOnce(h.modem(), *answer);
}

TEST(RfCommIntegration, DamagedAnswersAreAskedForAgainAndNothingIsLost) {
  RfCommHarness h(RadioSimConfig::generated(2, kRecords, kSensors, RfCommHarness::now()), Wire::Pty);
  ASSERT_TRUE(h.start());
  const QStringList ids = h.modem().loggerIds();
  // Each fault hits the next answer of its kind, so every one costs exactly one resend.
  for (RadioFault fault : {RadioFault::HeaderWrongEcho, RadioFault::HeaderWrongLength, RadioFault::HeaderBadCrc,
                           RadioFault::HeaderBadDate})
    h.modem().injectFault(ids[0], RadioFaultSpec{fault, RadioAnswerKind::Header});
  for (RadioFault fault :
       {RadioFault::ShortBlock, RadioFault::AllRecordsBad, RadioFault::CutOff, RadioFault::CounterGap,
        RadioFault::DamagedLength, RadioFault::ClearCheckBit, RadioFault::Garbage})
    h.modem().injectFault(ids[0], RadioFaultSpec{fault, RadioAnswerKind::Data});
  // The third block of the other logger arrives with its first record bad.
  h.modem().injectFault(ids[1], RadioFaultSpec{RadioFault::BadRecordCrc, RadioAnswerKind::Data, 2});

  const CmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  EXPECT_EQ(answer->Loggers[1].Status, 4);
  EXPECT_EQ(h.events<RadioEvents::Counters>().last().failures, 11);

  const RadioSimLogger first = *h.modem().logger(ids[0]);
  EXPECT_EQ(answer->Results.MeasTime[0][0], simTimes(first));
  // The bad record is missing, the rest of its block kept, and the loss counted.
  std::vector<double> expected = simTimes(*h.modem().logger(ids[1]));
  expected.erase(expected.begin() + 2 * 32);
  EXPECT_EQ(answer->Results.MeasTime[1][0], expected);
  EXPECT_EQ(answer->SkippedRecords, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(answer->RecordCount, 2 * kRecords - 1);
}

// The tests below count the commands a time-out costs, so only the silence they plant may
// reach the logger time-out: it is three seconds here, where the simulator answers within
// milliseconds, so that a machine slowed by a sanitizer or a parallel build adds none.
constexpr RadioTimings kPatientTimings{50, 3000, 200};

TEST(RfCommIntegration, ALoggerTimedOutMidDownloadEndsWithEachRecordOnce) {
  RfCommHarness h(RadioSimConfig::generated(1, kRecords, kSensors, RfCommHarness::now()), Wire::Pty, kPatientTimings);
  ASSERT_TRUE(h.start());
  const QString id = h.modem().loggerIds().first();
  h.modem().injectFault(id, RadioFaultSpec{RadioFault::Silence, RadioAnswerKind::Data, 1});  // the second block
  const CmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(commandsTo(h.modem(), LoggerCommand::Header(id)), 2);  // re-visited in the second attempt
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  expectEveryRecordOnce(h.modem(), *answer);
  EXPECT_EQ(answer->RecordCount, kRecords);
}

// A logger that goes silent after three blocks and, visited again, gives its header and
// nothing more: the three blocks of the first visit are what the user gets, not nothing.
TEST(RfCommIntegration, ARevisitThatGetsOnlyTheHeaderKeepsTheFirstVisitsRecords) {
  struct Case {
    const char* name;
    int silentBlocks;  // data answers missing from the fourth on
    bool complete;     // the second visit gets everything
  };
  for (const Case& c :
       {Case{"second visit gets the header only", 2, false}, Case{"second visit gets everything", 1, true}}) {
    SCOPED_TRACE(c.name);
    RfCommHarness h(RadioSimConfig::generated(1, kRecords, kSensors, RfCommHarness::now()), Wire::Pty, kPatientTimings);
    ASSERT_TRUE(h.start());
    const QString id = h.modem().loggerIds().first();
    h.modem().injectFault(id, RadioFaultSpec{RadioFault::Silence, RadioAnswerKind::Data, 3, c.silentBlocks});
    const CmdQuery* answer = h.run(h.downloadAll());  // 32 records per block
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(commandsTo(h.modem(), LoggerCommand::Header(id)), 2);
    ASSERT_TRUE(answer->Results.isConsistent());
    std::vector<double> expected = simTimes(*h.modem().logger(id));
    if (!c.complete) expected.resize(3 * 32);
    EXPECT_EQ(answer->Results.MeasTime[0][0], expected);
    EXPECT_EQ(answer->RecordCount, static_cast<int>(expected.size()));
    EXPECT_EQ(answer->Loggers[0].Status, c.complete ? 4 : 2);
  }
}

TEST(RfCommIntegration, ALateAnswerIsNotTakenForTheNextLoggers) {
  RadioSimConfig config = RadioSimConfig::generated(2, kRecords, kSensors, RfCommHarness::now());
  config.lateAnswerMs = 1500;  // after the 1 s logger time-out of the harness
  RfCommHarness h(config, Wire::Pty);
  ASSERT_TRUE(h.start());
  const QStringList ids = h.modem().loggerIds();
  h.modem().injectFault(ids[0], RadioFaultSpec{RadioFault::Late, RadioAnswerKind::Data, 1});
  const CmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  EXPECT_EQ(answer->Loggers[1].Status, 4);
  expectEveryRecordOnce(h.modem(), *answer);
}

TEST(RfCommIntegration, ABlockThatComesTwiceIsStoredOnce) {
  RadioSimConfig config = RadioSimConfig::generated(1, kRecords, kSensors, RfCommHarness::now());
  // The copy arrives after the next block was asked for, and that block's answer comes a
  // radio delay later: the copy stands alone, with the right text and length.
  config.repeatGapMs = 150;
  config.answerDelayMs = 120;
  RfCommHarness h(config, Wire::Pty);
  ASSERT_TRUE(h.start());
  const QString id = h.modem().loggerIds().first();
  h.modem().injectFault(id, RadioFaultSpec{RadioFault::Repeated, RadioAnswerKind::Data, 1});
  const CmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  expectEveryRecordOnce(h.modem(), *answer);
  EXPECT_EQ(answer->RecordCount, kRecords);
}

TEST(RfCommIntegration, AnswersLongerThanATickAreReassembledAtTheLineRate) {
  RadioSimConfig config = RadioSimConfig::generated(1, 400, kSensors, RfCommHarness::now());
  config.lineBaud = 57600;
  config.packetGapMs = 2;
  config.answerDelayMs = 30;
  // A block lasts about a second on the line here: the logger time-out must not cut it.
  RfCommHarness h(config, Wire::Pty, RadioTimings{50, 10000, 200});
  ASSERT_TRUE(h.start());
  const CmdQuery* answer = h.run(h.downloadAll(0));  // 4096-byte blocks: 700 ms each on the line
  ASSERT_NE(answer, nullptr);
  // An answer taken as ended at any tick would fail every block. A machine busy enough to
  // stall the simulator for a whole tick may still cost a resend now and then, but not one
  // for every command the logger was sent.
  int asked = 0;
  for (const QByteArray& c : h.modem().commands()) asked += c.at(0) != '#';
  EXPECT_LT(h.events<RadioEvents::Counters>().last().failures, asked);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  expectEveryRecordOnce(h.modem(), *answer);
}

TEST(RfCommIntegration, CancelDuringADownloadKeepsWhatWasDecoded) {
  RadioSimConfig config = RadioSimConfig::generated(1, 2000, kSensors, RfCommHarness::now());
  config.lineBaud = 57600;
  RfCommHarness h(config, Wire::Pty);
  ASSERT_TRUE(h.start());
  ASSERT_TRUE(h.link().EnqueueRequest(h.downloadAll()));
  ASSERT_TRUE(h.waitEvent<RadioEvents::LoggerStatus>([](const auto& e) { return e.status == 3; }));
  EXPECT_TRUE(h.link().IsCommBusy());
  ASSERT_TRUE(h.link().CancelCmdExecution());
  ASSERT_TRUE(h.waitAnswers(1, 5000));
  const CmdQuery& answer = *h.answers().front();
  EXPECT_EQ(answer.ErrorString, QStringLiteral("Command cancelled"));
  const int kept = answer.Results.measurementCount(0, 0);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 2000);
  EXPECT_EQ(answer.RecordCount, kept);
  // The oldest records, in order: a prefix of what the logger holds.
  std::vector<double> prefix = simTimes(*h.modem().logger(answer.Loggers[0].LoggerId));
  prefix.resize(static_cast<size_t>(kept));
  EXPECT_EQ(answer.Results.MeasTime[0][0], prefix);
  EXPECT_EQ(answer.Loggers[0].Status, 0);  // statuses are not copied on a cancel
  EXPECT_FALSE(h.link().IsCommBusy());
}

TEST(RfCommIntegration, APortPulledOutEndsTheRequestWithAnErrorText) {
  RadioSimConfig config = RadioSimConfig::generated(1, 2000, kSensors, RfCommHarness::now());
  config.lineBaud = 57600;
  RfCommHarness h(config, Wire::Pty);
  ASSERT_TRUE(h.start());
  ASSERT_TRUE(h.link().EnqueueRequest(h.downloadAll()));
  ASSERT_TRUE(h.waitEvent<RadioEvents::LoggerStatus>([](const auto& e) { return e.status == 3; }));
  h.simulator()->stop();  // both ends of the pseudo-terminal close, as when the adapter is pulled
  ASSERT_TRUE(h.waitAnswers(1, 5000));
  const CmdQuery& answer = *h.answers().front();
  EXPECT_EQ(answer.ErrorString, QStringLiteral("Нет связи с радиомодемом: ошибка чтения COM-порта"));
  EXPECT_GT(answer.RecordCount, 0);
  EXPECT_EQ(answer.Results.measurementCount(0, 0), answer.RecordCount);
  EXPECT_TRUE(h.link().StopCommThread());
}
