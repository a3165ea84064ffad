/*
 * Table-driven check of judgeUsbReport, which takes a completion class, the pending command's
 * verdict so far, its code and one incoming report, and returns the next step. Small builders make
 * raw input reports: data packets, command echoes with and without a status byte, an empty command
 * packet, an echo of a neighbouring code and a report with an unlisted ID. Each row names its case
 * and the step it expects, and the rows are grouped by the classes A to D.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "usb/UsbCommands.h"
#include "usb/UsbCompletionRule.h"

// gtest prints a value through a matching PrintTo overload, so a failed EXPECT_EQ on two steps
// shows their names rather than bare numbers.
void PrintTo(UsbCompletionStep step, std::ostream* os) {
  switch (step) {
    case UsbCompletionStep::Acknowledge:
      *os << "Acknowledge";
      return;
    case UsbCompletionStep::Done:
      *os << "Done";
      return;
    case UsbCompletionStep::Fail:
      *os << "Fail";
      return;
    case UsbCompletionStep::FailTimerRunning:
      *os << "FailTimerRunning";
      return;
  }
}

namespace {

// Each int is narrowed to char, so a byte above 127 such as 0xF0 keeps its bit pattern in the
// array.
QByteArray report(std::initializer_list<int> bytes) {
  QByteArray r;
  for (int b : bytes) r += static_cast<char>(b);
  return r;
}

// The reports a logger sends, each answering the pending code `code`.
QByteArray dataPacket(uint8_t code) {
  // The first data byte equals the code, so a rule that took it for an echo would show.
  return report({USB_REPORT_DATA_IN, code, 0x55}) + QByteArray(61, 'x');
}
// The status sits at index 2, after the report ID and the echoed code; the two bytes after it are
// fixed.
QByteArray echo(uint8_t code, uint8_t status) { return report({USB_REPORT_CMD_IN, code, status, 1, 0}); }
// Only two bytes long, so there is no status at index 2; the table expects classes B, C and D to
// treat this case differently.
QByteArray echoWithoutStatus(uint8_t code) { return report({USB_REPORT_CMD_IN, code}); }
QByteArray emptyCmdPacket() { return report({USB_REPORT_CMD_IN}); }
// Flipping the lowest bit always gives a code one away from the pending one, for example 6 becomes
// 7 and 7 becomes 6, so this echo can never match.
QByteArray otherEcho(uint8_t code, uint8_t status) { return echo(code ^ 1, status); }
// The pending code and a 0x55 stay in place, so only the report ID of 9 differs from the shapes
// the rule knows.
QByteArray unknownReport(uint8_t code) { return report({9, code, 0x55}); }

TEST(UsbCompletionRule, JudgesEachReportByClassVerdictAndEcho) {
  using S = UsbCompletionStep;
  using V = UsbVerdict;
  using C = UsbCompletionClass;
  // The class is passed on its own in each row, so these constants only serve as the pending codes
  // that the reports are built around.
  const uint8_t a = CMD_GET_CONFIG, b = CMD_SET_TIME, c = CMD_START_TK_POLL, d = CMD_CLEAR_MEM;
  struct Case {
    const char* name;
    C cls;
    uint8_t code;
    V verdict;
    QByteArray report;
    S step;
  };
  // The verdict is the state before this report: Sent means nothing has answered yet, Acknowledged
  // that an earlier report already acknowledged. Traced for class C: a first echo with 0x88 under
  // Sent gives Acknowledge, then an echo with 0x55 under Acknowledged gives Done. Class D answers
  // every failure with FailTimerRunning instead of Fail.
  const Case cases[] = {
      {"A: a Data packet acknowledges", C::A, a, V::Sent, dataPacket(a), S::Acknowledge},
      {"A: every further Data packet acknowledges again", C::A, a, V::Acknowledged, dataPacket(a), S::Acknowledge},
      {"A: a Data packet acknowledges whatever the verdict", C::A, a, V::Failed, dataPacket(a), S::Acknowledge},
      {"A: the echo after the Data packets completes", C::A, a, V::Acknowledged, echo(a, 0xF0), S::Done},
      {"A: an echo without Data packets completes", C::A, a, V::Sent, echo(a, 0), S::Done},
      {"A: another code's echo fails", C::A, a, V::Acknowledged, otherEcho(a, 0x55), S::Fail},
      {"A: a Cmd packet without bytes fails", C::A, a, V::Acknowledged, emptyCmdPacket(), S::Fail},
      {"A: an unknown report ID fails", C::A, a, V::Acknowledged, unknownReport(a), S::Fail},

      {"B: the echo completes whatever its status", C::B, b, V::Sent, echo(b, 0xF0), S::Done},
      {"B: an echo without a status byte completes", C::B, b, V::Sent, echoWithoutStatus(b), S::Done},
      {"B: another code's echo fails even with 0x55", C::B, b, V::Sent, otherEcho(b, 0x55), S::Fail},
      {"B: a Data packet fails", C::B, b, V::Sent, dataPacket(b), S::Fail},
      {"B: a Cmd packet without bytes fails", C::B, b, V::Sent, emptyCmdPacket(), S::Fail},

      {"C: the first echo acknowledges with 0x88", C::C, c, V::Sent, echo(c, 0x88), S::Acknowledge},
      {"C: the first echo acknowledges even with 0x55", C::C, c, V::Sent, echo(c, 0x55), S::Acknowledge},
      {"C: the first echo acknowledges without a status", C::C, c, V::Sent, echoWithoutStatus(c), S::Acknowledge},
      {"C: a second echo with 0x55 completes", C::C, c, V::Acknowledged, echo(c, 0x55), S::Done},
      {"C: a second echo with 0x88 fails", C::C, c, V::Acknowledged, echo(c, 0x88), S::Fail},
      {"C: a second echo without a status fails", C::C, c, V::Acknowledged, echoWithoutStatus(c), S::Fail},
      {"C: an echo after completion fails", C::C, c, V::Done, echo(c, 0x55), S::Fail},
      {"C: an echo after a failure fails", C::C, c, V::Failed, echo(c, 0x88), S::Fail},
      {"C: another code's echo fails", C::C, c, V::Sent, otherEcho(c, 0x88), S::Fail},
      {"C: a Data packet fails", C::C, c, V::Acknowledged, dataPacket(c), S::Fail},

      {"D: an echo with 0x88 acknowledges", C::D, d, V::Sent, echo(d, 0x88), S::Acknowledge},
      {"D: a repeated 0x88 acknowledges again", C::D, d, V::Acknowledged, echo(d, 0x88), S::Acknowledge},
      {"D: an echo with 0x55 completes", C::D, d, V::Acknowledged, echo(d, 0x55), S::Done},
      {"D: 0x55 completes without an acknowledgement", C::D, d, V::Sent, echo(d, 0x55), S::Done},
      {"D: any other status fails, time-out running", C::D, d, V::Acknowledged, echo(d, 0), S::FailTimerRunning},
      {"D: an echo without a status fails", C::D, d, V::Sent, echoWithoutStatus(d), S::FailTimerRunning},
      {"D: another code's echo fails", C::D, d, V::Sent, otherEcho(d, 0x55), S::FailTimerRunning},
      {"D: a Data packet fails", C::D, d, V::Acknowledged, dataPacket(d), S::FailTimerRunning},
  };
  // EXPECT_EQ rather than ASSERT_EQ, so every wrong row is reported in one run, tagged with its
  // name.
  for (const Case& k : cases) {
    EXPECT_EQ(judgeUsbReport(k.cls, k.verdict, k.code, k.report), k.step) << k.name;
  }
}

}  // namespace
