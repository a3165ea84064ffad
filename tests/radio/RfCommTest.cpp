// The radio link's request queue and polling engine against the in-process modem, whose
// port shows RTS and DTR: modem commands count only while RTS is low, logger commands only
// while DTR is on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "LentSerialPort.h"
#include "RfCommHarness.h"
#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "base/Logging.h"
#include "radio/CommThread.h"

namespace {
using Wire = RfCommHarness::Wire;
}  // namespace

TEST(RfComm, DownloadWithTheControlLinesFramed) {
  RfCommHarness h(RadioSimConfig::generated(2, 50, 4, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  const CmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->ErrorString.isEmpty());
  EXPECT_EQ(answer->RecordCount, 100);
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  EXPECT_EQ(answer->Loggers[1].Status, 4);
  EXPECT_FALSE(h.port()->dtr());  // off again once the request ended
  EXPECT_TRUE(h.port()->rts());
}

TEST(RfComm, TwoRequestsRunInQueuingOrder) {
  RfCommHarness h(RadioSimConfig::generated(2, 50, 4, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  CmdQuery download = h.downloadAll();
  download.Ch = 5;
  CmdQuery erase = h.downloadAll();
  erase.Command = RfCmdErase;
  erase.Ch = 7;
  ASSERT_TRUE(h.link().EnqueueRequest(download));
  ASSERT_TRUE(h.link().EnqueueRequest(erase));
  ASSERT_TRUE(h.waitAnswers(2));
  EXPECT_EQ(h.answers()[0]->Command, RfCmdDownload);
  EXPECT_EQ(h.answers()[0]->RecordCount, 100);  // downloaded before the erase
  EXPECT_EQ(h.answers()[1]->Command, RfCmdErase);
  EXPECT_EQ(h.answers()[1]->Loggers[0].Status, 4);

  // The second request started (its run state cleared, "#C" sent) only after the first
  // was answered.
  const QList<RadioEvent>& all = h.events();
  const auto firstAnswer = std::find_if(
      all.begin(), all.end(), [](const RadioEvent& e) { return std::holds_alternative<RadioEvents::Answer>(e); });
  int resetsBefore = 0;
  for (auto it = all.begin(); it != firstAnswer; ++it)
    resetsBefore += std::holds_alternative<RadioEvents::AttemptsEnded>(*it);
  EXPECT_EQ(resetsBefore, 1);
  QList<QByteArray> channels;
  for (const QByteArray& c : h.modem().commands())
    if (c.startsWith("#C")) channels.append(c);
  EXPECT_EQ(channels, (QList<QByteArray>{QByteArray("#C\x05"), QByteArray("#C\x07")}));
  EXPECT_EQ(h.link().RegisteredCount(), 0);
}

TEST(RfComm, AnAnswerForAnUnregisteredRequestChangesNothing) {
  RfCommHarness h(RadioSimConfig::generated(1, 20, 2, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  const CmdQuery* answered = h.run(h.downloadAll());
  ASSERT_NE(answered, nullptr);
  // Already taken over, never registered, or still running: nothing is handed over.
  EXPECT_EQ(h.link().TakeAnswer(answered), nullptr);
  CmdQuery stranger;
  EXPECT_EQ(h.link().TakeAnswer(&stranger), nullptr);
  h.modem().setNeverAnswers(h.modem().loggerIds().first(), true);
  ASSERT_TRUE(h.link().EnqueueRequest(h.downloadAll()));
  EXPECT_EQ(h.link().TakeAnswer(nullptr), nullptr);
  EXPECT_EQ(h.link().RegisteredCount(), 1);
  EXPECT_EQ(h.answers().size(), 1u);
}

TEST(RfComm, AChannelChangeLeavesAnUnreachedLoggerBelow4) {
  RfCommHarness h(RadioSimConfig::generated(2, 5, 2, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  const QStringList ids = h.modem().loggerIds();
  h.modem().setNeverAnswers(ids[1], true);
  CmdQuery request = h.downloadAll();
  request.Command = RfCmdSetChannel;
  request.Ch = 5;
  request.NewChannel = 9;
  const CmdQuery* answer = h.run(request);
  ASSERT_NE(answer, nullptr);
  // The request itself succeeds; the window tells the user that not every logger moved.
  EXPECT_TRUE(answer->ErrorString.isEmpty());
  EXPECT_EQ(answer->Loggers[0].Status, 4);
  EXPECT_EQ(answer->Loggers[1].Status, 1);
  EXPECT_EQ(h.modem().logger(ids[0])->channel, 9);
  EXPECT_EQ(h.modem().logger(ids[1])->channel, -1);
  EXPECT_EQ(h.events<RadioEvents::LoggerStatus>().last().status, 1);
  EXPECT_EQ(answer->RecordCount, 0);
}

TEST(RfComm, RequestFailuresAreAnswered) {
  RfCommHarness h(RadioSimConfig::generated(1, 5, 2, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  CmdQuery empty = h.downloadAll();
  empty.Loggers.clear();
  const CmdQuery* answer = h.run(empty);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->ErrorString, QStringLiteral("Список логгеров пуст"));

  // The adapter unplugged while a logger is waited for: the request ends with a reason.
  h.modem().setNeverAnswers(h.modem().loggerIds().first(), true);
  ASSERT_TRUE(h.link().EnqueueRequest(h.downloadAll()));
  ASSERT_TRUE(h.waitEvent<RadioEvents::LoggerStatus>([](const auto& e) { return e.status == 1; }));
  h.port()->unplug();
  ASSERT_TRUE(h.waitAnswers(2, 3000));
  EXPECT_EQ(h.answers().back()->ErrorString, QStringLiteral("Нет связи с радиомодемом: ошибка чтения COM-порта"));
  EXPECT_EQ(h.answers().back()->Loggers[0].Status, 1);
}

TEST(RfComm, StartTwiceIsRefusedAndStopDropsWaitingRequests) {
  RecordingPrompt prompt;
  ManualClock clock;
  RadioModemEngine modem(RadioSimConfig::generated(1, 5, 2, clock.now()), clock);
  auto port = std::make_shared<SimulatedSerialPort>(&modem);
  RfComm link(
      clock, [port] { return std::make_unique<LentSerialPort>(port); }, &prompt);
  link.setTimings({50, 60000, 200});
  int answers = 0;
  link.setEventHandler([&](const RadioEvent& e) { answers += std::holds_alternative<RadioEvents::Answer>(e); });
  EXPECT_FALSE(link.EnqueueRequest(CmdQuery{}));  // no link: nothing would answer it
  ASSERT_TRUE(link.StartCommThread(QStringLiteral("/dev/ttyUSB0")).ok);
  const RadioLink::StartResult second = link.StartCommThread(QStringLiteral("/dev/ttyUSB1"));
  EXPECT_FALSE(second.ok);
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].caption, QStringLiteral("Внимание!"));
  EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("Коммуникационный поток уже существует!"));
  EXPECT_TRUE(link.IsCommConnected());
  EXPECT_EQ(port->openedDevice(), QStringLiteral("/dev/ttyUSB0"));

  // A logger that never answers holds the first request for a minute; the second waits.
  modem.setNeverAnswers(modem.loggerIds().first(), true);
  CmdQuery request;
  request.Loggers.resize(1);
  request.Loggers[0].LoggerId = modem.loggerIds().first();
  ASSERT_TRUE(link.EnqueueRequest(request));
  ASSERT_TRUE(link.EnqueueRequest(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.IsCommBusy() && link.QueuedCount() == 1; }, 5000));
  QElapsedTimer stopping;
  stopping.start();
  EXPECT_TRUE(link.StopCommThread());
  EXPECT_LT(stopping.elapsed(), 2000);
  EXPECT_FALSE(link.IsCommConnected());
  EXPECT_EQ(link.RegisteredCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, 0);
}

TEST(RfComm, TheThreadLogReachesTheDiskOnlyWithLoggingOn) {
  QTemporaryDir dir;
  for (const bool logging : {false, true}) {
    SCOPED_TRACE(logging);
    SetLoggingOn(logging);
    const QString file = dir.filePath(logging ? QStringLiteral("on.log") : QStringLiteral("off.log"));
    {
      RfCommHarness h(RadioSimConfig::generated(1, 20, 2, RfCommHarness::now()), Wire::InProcess);
      h.link().setThreadLogFile(file);
      ASSERT_TRUE(h.start());
      ASSERT_NE(h.run(h.downloadAll()), nullptr);
    }
    SetLoggingOn(false);
    ASSERT_EQ(QFile::exists(file), logging);
    if (!logging) continue;
    const QByteArray text = readTestFile(file);
    EXPECT_TRUE(text.contains("in DataLoadManager; DataLoadStage=0"));
    EXPECT_TRUE(text.contains("Execute: TaskCompleted "));
    EXPECT_TRUE(text.contains("ReceivedPktCnt=1"));  // the reassembly's own lines
  }
}

TEST(RfComm, EachLoggerCommandIsCarriedOut) {
  RfCommHarness h(RadioSimConfig::generated(2, 5, 2, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  const QStringList ids = h.modem().loggerIds();
  struct Case {
    int command;
    std::function<void()> check;
  } cases[] = {
      {RfCmdSetClock,
       [&] {
         // The loggers' clocks now read the request's time.
         EXPECT_EQ(h.modem().logger(ids[0])->clockOffsetMs, 0);
         EXPECT_DOUBLE_EQ(h.answers().back()->Loggers[1].ClockTime, DateTimeValue::fromQDateTime(RfCommHarness::now()));
       }},
      {RfCmdSetPollPeriod, [&] { EXPECT_EQ(h.modem().logger(ids[1])->periodHours, 6); }},
      {RfCmdStartMeas, [&] { EXPECT_EQ(h.modem().logger(ids[0])->records.size(), 6u); }},
      {RfCmdErase, [&] { EXPECT_TRUE(h.modem().logger(ids[1])->records.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CmdQuery request = h.downloadAll();
    request.Command = c.command;
    request.NewPeriod = 6;
    const CmdQuery* answer = h.run(request);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->ErrorString.isEmpty());
    EXPECT_EQ(answer->Loggers[0].Status, 4);
    EXPECT_EQ(answer->Loggers[1].Status, 4);
    c.check();
  }
}

// A cancel that finds nothing running is forgotten when the next request is taken, however
// soon after it that request comes: sent at once here, so no pass of the request loop lies
// between the two.
TEST(RfComm, ACancelWhileIdleDoesNotHitTheNextRequest) {
  RfCommHarness h(RadioSimConfig::generated(1, 20, 2, RfCommHarness::now()), Wire::InProcess);
  ASSERT_TRUE(h.start());
  ASSERT_TRUE(h.link().CancelCmdExecution());
  const CmdQuery* answer = h.run(h.downloadAll());
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->ErrorString.isEmpty());
  EXPECT_EQ(answer->RecordCount, 20);
}
