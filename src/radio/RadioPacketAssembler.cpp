/*
 * Splits a radio modem byte stream into packets, one byte per call: each packet carries its
 * length, a running counter, payload, a signal byte and an end marker. The first packet's payload
 * builds ResponseText and later packets' payload goes to ArrData. Any broken framing sets
 * StreamInvalid, and every byte after that is refused until reset().
 */
#include "radio/RadioPacketAssembler.h"

namespace {
QString flagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }
}  // namespace

bool RadioPacketAssembler::feed(uint8_t b) {
  if (StreamInvalid) return false;
  // Byte 0 holds the length minus one, so b = 9 gives a 10-byte packet: counter at 1, payload at
  // 2..7, signal at 8, marker at 9.
  if (FillPktPtr == 0) {
    DevPktLen = static_cast<uint8_t>(b + 1);
    if (log_) log_(QStringLiteral("начало нового пакета радиомодема: DevPktLen not(< 5 & > 63)=%1").arg(DevPktLen));
    if (DevPktLen < kMinPacket || DevPktLen > kMaxPacket) {
      StreamInvalid = true;
      return false;
    }
  } else if (FillPktPtr == 1) {
    if (log_)
      log_(QStringLiteral("FillPktPtr = 1; ReloadPktInfo=%1, DevPktCnt=%2").arg(flagText(ReloadPktInfo)).arg(b));
    if (ReloadPktInfo) {
      DevPktCnt = b;
      ReloadPktInfo = false;
    } else {
      // The counter wraps as a uint8_t, so 255 must be followed by 0.
      DevPktCnt = static_cast<uint8_t>(DevPktCnt + 1);
      if (DevPktCnt != b) {
        StreamInvalid = true;
        return false;
      }
    }
  } else if (FillPktPtr == DevPktLen - 2) {
    SignalByte = b;
  } else if (FillPktPtr == DevPktLen - 1) {
    // The final byte of a packet must have its top bit set.
    if (!(b & 0x80)) {
      StreamInvalid = true;
      return false;
    }
  } else if (ReceivedPktCnt == 0) {
    ResponseText += QChar(static_cast<char16_t>(b));
  } else {
    ArrData.append(static_cast<char>(b));
    if (log_) {
      QString line = QStringLiteral("Length(ArrData)=%1; ArrData[%2]=%3; (")
                         .arg(ArrData.size())
                         .arg(ArrData.size() - 1)
                         .arg(QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper());
      if (b >= 0x20 && b <= 0x7E) line += QChar(static_cast<char16_t>(b));
      line += QLatin1Char(')');
      log_(line);
    }
  }
  ++FillPktPtr;
  if (FillPktPtr == DevPktLen) {
    FillPktPtr = 0;
    ++ReceivedPktCnt;
    if (log_) log_(QStringLiteral("ReceivedPktCnt=%1").arg(ReceivedPktCnt));
  }
  return true;
}

int RadioPacketAssembler::feed(const uint8_t* data, int count) {
  int taken = 0;
  // The count returned includes the byte that was rejected.
  while (taken < count && !StreamInvalid) {
    const bool ok = feed(data[taken]);
    ++taken;
    if (!ok) break;
  }
  return taken;
}

void RadioPacketAssembler::reset() {
  StreamInvalid = false;
  FillPktPtr = 0;
  ReceivedPktCnt = 0;
  ArrData.clear();
  ResponseText.clear();
}

// The byte is read as signed: 0x10 gives -66 dBm and 0xF0 gives -82 dBm.
double SignalDbm(uint8_t signalByte) { return static_cast<int8_t>(signalByte) / 2.0 - 74.0; }
