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
void expectEveryRecordOnce(RadioModemEngine& modem, const TCmdQuery& answer) {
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
  config.loggers[1].powerCodes = {TCommThread::PowerCode(1)};  // out of reach at +10 dBm
  RfCommHarness h(config, Wire::Pty);
  ASSERT_TRUE(h.start()) << h.lastStart().text.toStdString();  // identified at the first try
  EXPECT_EQ(h.lastStart().text, QStringLiteral("USB/PM A000417"));

  TCmdQuery request = h.downloadAll();
  request.Ch = 5;
  const TCmdQuery* answer = h.run(request);
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->ErrorString.isEmpty()) << answer->ErrorString.toStdString();
  for (const TRfLogger& logger : answer->Loggers) EXPECT_EQ(logger.Status, 4) << logger.LoggerId.toStdString();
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
  for (const RfMessage& m : h.messages(WM_RF_SENSORS))
    sensorsSeen |= m.WParam == 1 && (m.LParam & 0xFF) == kSensors;
  EXPECT_TRUE(sensorsSeen);
  const QList<RfMessage> attempts = h.messages(WM_RF_ATTEMPT);
  EXPECT_TRUE(std::any_of(attempts.begin(), attempts.end(), [](const RfMessage& m) { return m.LParam == 111; }));
  EXPECT_EQ(h.messages().last().Msg, WM_RF_ANSWER);
  EXPECT_FALSE(h.link().IsCommBusy());
}
