// A logger's header and data answers built from the input, with their CRC-8 bytes made
// right, sent as well-formed modem packets: so the packets reassemble and the header and
// record decoders get past their checks into the decoding itself. Arbitrary bytes almost
// never carry a right CRC, which keeps a plain byte fuzzer at the door.
//
// What must hold: an undamaged answer reassembles to exactly the text and data sent; a
// header with a right CRC and a valid clock is accepted with the values sent; a data block
// yields one stored measurement per record with a right CRC and a valid date, holding the
// record's values, and the rest counted as skipped; a block of another length stores
// nothing; the measurement set stays consistent whatever arrives.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "base/Crc8.h"
#include "radio/RadioBlockDecoder.h"
#include "radio/RadioPacketAssembler.h"

namespace {

constexpr int kCentury = 2000;

void require(bool condition) {
  if (!condition) std::abort();
}

int16_t s16(const QByteArray& bytes, int at) {
  return static_cast<int16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
}

/// Sets the last byte of bytes[from, from + length) to the CRC-8 of the bytes before it,
/// so the CRC over the whole range ends at 0; spoilt, to any other value.
void fixCrc(QByteArray& bytes, int from, int length, bool spoilt, uint8_t spoilWith) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + from;
  uint8_t crc = Crc8::compute(p, static_cast<size_t>(length) - 1);
  if (spoilt) crc = static_cast<uint8_t>(crc ^ (spoilWith | 1));
  bytes[from + length - 1] = static_cast<char>(crc);
}

/// Six clock bytes (day, month, year of century, hour, minute, second) forced into a valid
/// date-time.
void saneClock(QByteArray& bytes, int at) {
  const auto b = [&](int i) { return static_cast<uint8_t>(bytes[at + i]); };
  bytes[at] = static_cast<char>(1 + b(0) % 28);
  bytes[at + 1] = static_cast<char>(1 + b(1) % 12);
  bytes[at + 2] = static_cast<char>(b(2) % 100);
  bytes[at + 3] = static_cast<char>(b(3) % 24);
  bytes[at + 4] = static_cast<char>(b(4) % 60);
  bytes[at + 5] = static_cast<char>(b(5) % 60);
}

/// The modem packets of one answer: the text in the first packet, the data in packets of
/// sizes the input chooses. counter runs on from packet to packet.
QByteArray packets(const QByteArray& text, const QByteArray& data, uint8_t& counter, FuzzInput& in) {
  QByteArray out;
  const auto packet = [&](const QByteArray& payload) {
    out += static_cast<char>(payload.size() + 3);  // the length byte counts all but itself
    out += static_cast<char>(counter++);
    out += payload;
    out += static_cast<char>(in.byte());         // signal
    out += static_cast<char>(in.byte() | 0x80);  // status: the radio's check passed
  };
  packet(text);
  for (qsizetype at = 0; at < data.size();) {
    const qsizetype chunk = 1 + in.byte() % (RadioPacketAssembler::kMaxPacket - 4);
    packet(data.mid(at, chunk));
    at += chunk;
  }
  return out;
}

int feed(RadioPacketAssembler& assembler, const QByteArray& stream) {
  return assembler.feed(reinterpret_cast<const uint8_t*>(stream.constData()), static_cast<int>(stream.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.byte();
  // Log lines are formatted per data byte: a quarter of the cases is enough for them.
  const bool logging = (mode & 0x21) == 0x21;
  const bool validClocks = mode & 2;  // every clock a valid date-time: records fail only by their CRC
  const bool damaged = mode & 4;      // one byte of the packet streams changed afterwards
  RfLogger logger;
  logger.LoggerId = (mode & 8) ? QStringLiteral("D123SN00042") : QStringLiteral("D121SN00007");
  const QByteArray id = logger.LoggerId.toLatin1();
  const int L = static_cast<int>(id.size());

  // Header: identifier, type, serial, n, n positions, one more byte, CRC; then error code,
  // battery, clock, correction, period, stored count.
  const int n = in.byte();
  QByteArray header = id + in.bytes(RadioHeaderSize(L, n) - L);
  header[L + 3] = static_cast<char>(n);
  const int M = L + 6 + 2 * n;
  if (validClocks) saneClock(header, M + 3);
  const uint8_t headerSpoil = in.byte();
  const bool headerCrcRight = validClocks || (headerSpoil & 7) != 0;
  fixCrc(header, 0, M, !headerCrcRight, headerSpoil);

  // Records: clock, battery, n values, one more byte, CRC.
  const int recordCount = in.byte() % 17;
  const int recSize = RadioRecordSize(n);
  QByteArray block;
  std::vector<bool> crcRight;
  for (int r = 0; r < recordCount; ++r) {
    QByteArray record = in.bytes(recSize);
    if (validClocks) saneClock(record, 0);
    const uint8_t spoil = in.byte();
    crcRight.push_back((spoil & 7) != 0);
    fixCrc(record, 0, recSize, !crcRight.back(), spoil);
    block += record;
  }

  uint8_t counter = in.byte();
  QByteArray headerStream = packets(id + "START", header, counter, in);
  QByteArray blockStream = packets(id + "START", block, counter, in);
  if (damaged) {
    QByteArray& stream = (in.byte() & 1) ? headerStream : blockStream;
    const uint8_t change = in.byte() | 1;
    stream[in.u16() % stream.size()] ^= static_cast<char>(change);
  }

  int lines = 0;
  RadioPacketAssembler assembler(logging ? RadioLogSink([&](const QString&) { ++lines; }) : RadioLogSink());
  const RadioLogSink log = logging ? RadioLogSink([&](const QString&) { ++lines; }) : RadioLogSink();
  MeasurementSet results;
  results.reset(1);

  assembler.setReload();
  feed(assembler, headerStream);
  if (!damaged)
    require(!assembler.streamInvalid() && !assembler.insidePacket() &&
            assembler.responseText() == QString::fromLatin1(id + "START") && assembler.arrData() == header);
  RadioHeader decoded;
  const int headerResult = HeaderCreator(assembler.arrData(), 0, logger, results, kCentury, &decoded, log);
  require(headerResult == HeaderAccepted || headerResult == HeaderEchoDiffers || headerResult == HeaderWrongLength ||
          headerResult == HeaderCheckFailed);
  require(results.isConsistent());
  if (!damaged) {
    if (validClocks) require(headerResult == HeaderAccepted);
    if (!headerCrcRight) require(headerResult == HeaderCheckFailed);
  }
  if (headerResult != HeaderAccepted) return 0;
  if (!damaged) {
    require(decoded.SensorCount == n && logger.SensorCount == n && results.sensorCount(0, 0) == n);
    require(results.measurementCount(0, 0) == 0);
    require(decoded.TkType == static_cast<uint8_t>(header[L]) && decoded.TkSn == s16(header, L + 1));
    for (int k = 0; k < n; ++k) require(decoded.Distance[static_cast<size_t>(k)] == s16(header, L + 4 + 2 * k));
    const int period = static_cast<uint8_t>(header[M + 11]);
    require(decoded.PeriodHours == (period == 0 ? 1 : period));
    require(decoded.StoredCount == static_cast<uint16_t>(s16(header, M + 12)));
  }

  assembler.reset();
  feed(assembler, blockStream);
  if (!damaged) require(!assembler.streamInvalid() && assembler.arrData() == block);
  const QByteArray& arrived = assembler.arrData();
  const int sensors = decoded.SensorCount;
  int32_t counted = 0;
  int skipped = 0;
  // One record more or less than arrived: nothing of the block may be stored.
  const int wrongCount = recordCount + ((mode & 16) ? 1 : -1);
  if (!damaged && wrongCount > 0) {
    require(DataCreator(arrived, wrongCount, sensors, 0, results, kCentury, counted, log, &skipped) == 0);
    require(counted == 0 && results.measurementCount(0, 0) == 0);
  }
  const int good = DataCreator(arrived, recordCount, sensors, 0, results, kCentury, counted, log, &skipped);
  require(results.isConsistent());
  require(good == counted && results.measurementCount(0, 0) == good);
  if (damaged) return 0;
  require(recordCount == 0 ? good == 0 && skipped == 0 : good + skipped == recordCount);
  int right = 0;
  int lastRight = -1;
  for (int r = 0; r < recordCount; ++r) {
    if (!crcRight[static_cast<size_t>(r)]) continue;
    ++right;
    lastRight = r;
  }
  require(validClocks ? good == right : good <= right);
  if (validClocks && lastRight >= 0) {
    const int at = lastRight * recSize;
    require(results.BatteryVoltage[0][0].back() == s16(block, at + 6));
    for (int k = 0; k < n; ++k)
      require(results.Temp[0][0][static_cast<size_t>(k)].back() == s16(block, at + 8 + 2 * k));
  }
  return 0;
}
