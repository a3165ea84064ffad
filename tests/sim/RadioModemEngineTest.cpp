/*
 * Tests a simulated radio modem engine by feeding it command bytes and checking what it answers,
 * mostly by reassembling the answer packets and parsing them with the same header and data checks
 * the link uses. The fixture builds the engine from a generated configuration on a manual clock,
 * so record times and clock offsets are fixed; each test works on the first logger id. Injected
 * faults are matched to the parser result they must cause. A separate case drives control-line
 * states, transmit power and timed chunks the way a modem sees them.
 */
#include <gtest/gtest.h>

#include "ManualClock.h"
#include "TestSupport.h"
#include "base/Clock.h"
#include "radio/LoggerCommand.h"
#include "radio/RadioBlockDecoder.h"
#include "radio/RadioPacketAssembler.h"
#include "sim/RadioModemEngine.h"

namespace {

// The assembler's verdict on one answer: whether the stream broke, how many packets arrived, the
// answer text and the joined data payload.
struct Decoded {
  bool damaged;
  int packets;
  QString text;
  QByteArray data;
};

// A fresh assembler per call and all bytes fed at once, so each answer is judged alone with no
// packet state left over from an earlier one.
Decoded decode(const QByteArray& bytes) {
  RadioPacketAssembler a;
  a.feed(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
  return {a.streamInvalid(), a.receivedPackets(), a.responseText(), a.arrData()};
}

class RadioModemEngineTest : public ::testing::Test {
 protected:
  ManualClock clock_{QDateTime(QDate(2026, 1, 20), QTime(12, 30))};
  // Declared after clock_ so the clock exists before the engine takes its reference and reads
  // now(); reordering these members would hand the engine an unbuilt clock.
  RadioModemEngine engine_{RadioSimConfig::generated(2, 10, 2, clock_.now()), clock_};
  QString id_ = engine_.loggerIds().first();
};

}  // namespace

TEST_F(RadioModemEngineTest, AnswersEveryLoggerCommand) {
  EXPECT_EQ(engine_.receive("#?"), "?D130A000417");
  // The length is given explicitly because the payload holds a zero byte, which would end a plain
  // C string early; this command draws no answer at all.
  EXPECT_TRUE(engine_.receive(QByteArray("#T\x02\x00\x12", 5)).isEmpty());

  const Decoded period = decode(engine_.receive(LoggerCommand::SetPeriod(id_, 6)));
  EXPECT_EQ(period.text, id_ + QStringLiteral("READY"));
  EXPECT_EQ(engine_.logger(id_)->periodHours, 6);

  const QDateTime newClock(QDate(2026, 1, 20), QTime(13, 0, 5));
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::SetClock(id_, newClock))).text, id_ + QStringLiteral("READY"));
  // The offset is new time minus the manual clock's time: 12:30:00 to 13:00:05 is 1,805,000 ms.
  EXPECT_EQ(engine_.logger(id_)->clockOffsetMs, clock_.now().msecsTo(newClock));

  EXPECT_EQ(decode(engine_.receive(LoggerCommand::Measure(id_))).text, id_ + QStringLiteral("READY"));
  // Ten generated records plus the one this Measure added.
  EXPECT_EQ(engine_.logger(id_)->records.size(), 11u);
  EXPECT_EQ(engine_.logger(id_)->records.back().time, newClock);

  // Data blocks count back from the newest record and run oldest first.
  const Decoded newest = decode(engine_.receive(LoggerCommand::DataBlock(id_, 0, 2)));
  EXPECT_EQ(newest.text, id_ + QStringLiteral("START"));
  const RadioSimLogger logger = *engine_.logger(id_);
  // Start 0 with count 2 takes the two newest of the 11 records, indices 9 and 10, in that order.
  EXPECT_EQ(newest.data, logger.recordBlock(logger.records[9]) + logger.recordBlock(logger.records[10]));
  // Start 11 lies past all 11 records, so the logger answers EMPTY instead of sending a block.
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::DataBlock(id_, 11, 1))).text, id_ + QStringLiteral("EMPTY"));

  EXPECT_EQ(decode(engine_.receive(LoggerCommand::Erase(id_))).text, id_ + QStringLiteral("ERASE"));
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::Header(id_))).text, id_ + QStringLiteral("EMPTY"));

  // After a channel change the logger listens only on its new channel.
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::SetChannel(id_, 9))).text, id_ + QStringLiteral("READY"));
  // The modem is still on its old channel, so the logger hears nothing until "#C" moves the modem
  // to channel 9.
  EXPECT_TRUE(engine_.receive(LoggerCommand::Measure(id_)).isEmpty());
  engine_.receive("#C\x09");
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::Measure(id_))).text, id_ + QStringLiteral("READY"));
}

TEST_F(RadioModemEngineTest, HeaderDecodesAndPacketsStayInLimits) {
  const QByteArray bytes = engine_.receive(LoggerCommand::Header(id_));
  // Walk the packets by their length bytes: every one 5..63 bytes, counters consecutive.
  int pos = 0;
  int last = -1;
  while (pos < bytes.size()) {
    // The first byte of a packet holds its length minus one.
    const int length = static_cast<uint8_t>(bytes.at(pos)) + 1;
    EXPECT_GE(length, 5);
    EXPECT_LE(length, 63);
    const int counter = static_cast<uint8_t>(bytes.at(pos + 1));
    if (last >= 0) {
      // The packet counter is one byte and wraps from 255 to 0.
      EXPECT_EQ(counter, (last + 1) % 256);
    }
    last = counter;
    pos += length;
  }
  // The packets must tile the answer exactly, with no bytes left after the last one.
  EXPECT_EQ(pos, bytes.size());
  const Decoded d = decode(bytes);
  RfLogger logger;
  logger.LoggerId = id_;
  MeasurementSet results;
  results.reset(1);
  ASSERT_EQ(HeaderCreator(d.data, 0, logger, results, 2000), HeaderAccepted);
  // The parsed header reports ten stored records and two sensors, matching the fixture's
  // configuration.
  EXPECT_EQ(logger.StoredCount, 10);
  EXPECT_EQ(logger.SensorCount, 2);
}

TEST_F(RadioModemEngineTest, LineNoiseAndHalfCommandsAreDropped) {
  // Noise before a command is skipped; a half command is forgotten when the line idles.
  EXPECT_EQ(engine_.receive(QByteArray("\x00\x13zz#?", 6)), "?D130A000417");
  EXPECT_TRUE(engine_.receive(LoggerCommand::Header(id_).left(9)).isEmpty());
  engine_.lineIdle();
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::Header(id_))).text, id_ + QStringLiteral("START"));
  // Commands split over several reads are put together.
  const QByteArray command = LoggerCommand::Measure(id_);
  EXPECT_TRUE(engine_.receive(command.left(5)).isEmpty());
  EXPECT_EQ(decode(engine_.receive(command.mid(5))).text, id_ + QStringLiteral("READY"));
}

TEST_F(RadioModemEngineTest, DataOnlyFaultsWaitForADataBlock) {
  engine_.injectFault(id_, RadioFault::ShortBlock);
  // ShortBlock does not touch the header: it is spent on the first data answer, which is one byte
  // short; the next block is whole again.
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::Header(id_))).data.size(), RadioHeaderSize(11, 2));
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::DataBlock(id_, 0, 3))).data.size(), 3 * RadioRecordSize(2) - 1);
  EXPECT_EQ(decode(engine_.receive(LoggerCommand::DataBlock(id_, 0, 3))).data.size(), 3 * RadioRecordSize(2));
}

TEST(RadioFaultNames, RoundTrip) {
  for (const QString& name : RadioFaultNames()) EXPECT_TRUE(RadioFaultFromName(name).has_value()) << name.toStdString();
  EXPECT_FALSE(RadioFaultFromName(QStringLiteral("nonsense")).has_value());
  // Each name must parse back to a fault; an unknown name gives no value.
  EXPECT_EQ(RadioFaultNames().size(), 17);
}

TEST_F(RadioModemEngineTest, AimedFaultsHitTheirAnswerAndBreakTheirCheck) {
  // The second data block only; headers and the first block pass untouched.
  engine_.injectFault(id_, RadioFaultSpec{RadioFault::AllRecordsBad, RadioAnswerKind::Data, 1});
  RfLogger logger;
  logger.LoggerId = id_;
  MeasurementSet results;
  results.reset(1);
  ASSERT_EQ(HeaderCreator(decode(engine_.receive(LoggerCommand::Header(id_))).data, 0, logger, results, 2000),
            HeaderAccepted);
  int32_t count = 0;
  EXPECT_EQ(
      DataCreator(decode(engine_.receive(LoggerCommand::DataBlock(id_, 0, 3))).data, 3, 2, 0, results, 2000, count), 3);
  int skipped = 0;
  // All three records of the damaged block fail their check, so none is accepted and all three are
  // counted as skipped.
  EXPECT_EQ(DataCreator(decode(engine_.receive(LoggerCommand::DataBlock(id_, 3, 3))).data, 3, 2, 0, results, 2000,
                        count, {}, &skipped),
            0);
  EXPECT_EQ(skipped, 3);

  const struct {
    RadioFault fault;
    int code;
  } headerFaults[] = {{RadioFault::HeaderWrongEcho, HeaderEchoDiffers},
                      {RadioFault::HeaderWrongLength, HeaderWrongLength},
                      {RadioFault::HeaderBadCrc, HeaderCheckFailed},
                      {RadioFault::HeaderBadDate, HeaderCheckFailed}};
  for (const auto& c : headerFaults) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    engine_.injectFault(id_, RadioFaultSpec{c.fault, RadioAnswerKind::Header});
    // A fault aimed at headers leaves this data block whole; it fires on the next header, which
    // the parser must reject with the listed code.
    EXPECT_EQ(decode(engine_.receive(LoggerCommand::DataBlock(id_, 0, 1))).data.size(), RadioRecordSize(2));
    EXPECT_EQ(HeaderCreator(decode(engine_.receive(LoggerCommand::Header(id_))).data, 0, logger, results, 2000),
              c.code);
  }
  engine_.injectFault(id_, RadioFaultSpec{RadioFault::ZeroCount, RadioAnswerKind::Header});
  ASSERT_EQ(HeaderCreator(decode(engine_.receive(LoggerCommand::Header(id_))).data, 0, logger, results, 2000),
            HeaderAccepted);
  // A zero record count is still a valid header; it only reports an empty logger.
  EXPECT_EQ(logger.StoredCount, 0);

  // An answer cut off inside its last packet leaves the reassembly mid-packet.
  engine_.injectFault(id_, RadioFault::CutOff);
  RadioPacketAssembler a;
  const QByteArray cut = engine_.receive(LoggerCommand::Header(id_));
  a.feed(reinterpret_cast<const uint8_t*>(cut.constData()), static_cast<int>(cut.size()));
  // The stream itself is not damaged; the reassembly just waits for bytes that never come.
  EXPECT_FALSE(a.streamInvalid());
  EXPECT_TRUE(a.insidePacket());
}

TEST_F(RadioModemEngineTest, ControlLinesPowerAndTimingAsTheModemSeesThem) {
  // The three states differ only in the last two flags, enough to separate modem commands, radio
  // with DTR off, and radio with DTR on.
  const RadioLineState modemCommand{true, false, false};
  const RadioLineState radioOff{true, true, false};
  const RadioLineState radioOn{true, true, true};
  // "#?" with RTS high is radio data, not a command; with RTS low it is answered.
  EXPECT_TRUE(engine_.receive("#?", radioOn).isEmpty());
  EXPECT_EQ(engine_.receive("#?", modemCommand), "?D130A000417");
  // A logger command reaches the logger only with RTS high and DTR on.
  EXPECT_TRUE(engine_.receive(LoggerCommand::Measure(id_), modemCommand).isEmpty());
  EXPECT_TRUE(engine_.receive(LoggerCommand::Measure(id_), radioOff).isEmpty());
  EXPECT_FALSE(engine_.receive(LoggerCommand::Measure(id_), radioOn).isEmpty());

  // Timed pieces: the logger's own delay before its first packet, then one per packet.
  RadioSimConfig config = RadioSimConfig::generated(1, 10, 2, clock_.now());
  config.answerDelayMs = 20;
  config.packetGapMs = 3;
  config.identifyDelayMs = 40;
  config.loggers[0].powerCodes = {0x6E};
  RadioModemEngine modem(config, clock_);
  const QString id = modem.loggerIds().first();
  ASSERT_EQ(modem.receiveTimed("#?").size(), 1u);
  // Identify answers come as a single chunk delayed by identifyDelayMs, 40 here.
  EXPECT_EQ(modem.receiveTimed("#?").front().delayMs, 40);
  modem.receive("#P\xC0");
  EXPECT_TRUE(modem.receiveTimed(LoggerCommand::Header(id)).empty()) << "out of reach at +10 dBm";
  // 0x6E is the logger's listed power code, so after this setting the header answer gets through.
  modem.receive("#P\x6E");
  const std::vector<RadioSimChunk> chunks = modem.receiveTimed(LoggerCommand::Header(id));
  ASSERT_EQ(chunks.size(), 2u);  // the answer text, then the header block
  // The first chunk waits answerDelayMs and each later packet packetGapMs, here 20 then 3.
  EXPECT_EQ(chunks[0].delayMs, 20);
  EXPECT_EQ(chunks[1].delayMs, 3);
  // The byte counter covers both chunks of the single answer, while answerCount counts that answer
  // once.
  EXPECT_EQ(modem.answerBytes(), chunks[0].bytes.size() + chunks[1].bytes.size());
  EXPECT_EQ(modem.answerCount(), 1);
}
