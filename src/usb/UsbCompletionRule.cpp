/*
 * Decides, for one input report, whether the pending command is acknowledged, finished or failed.
 * It is a pure function of the completion class, the verdict reached so far, the pending code and
 * the report's bytes.
 */
#include "usb/UsbCompletionRule.h"

UsbCompletionStep judgeUsbReport(UsbCompletionClass completionClass, UsbVerdict verdict, uint8_t pendingCode,
                                 const QByteArray& report) {
  const uint8_t id = report.isEmpty() ? 0 : static_cast<uint8_t>(report[0]);
  const bool cmdPacket = id == USB_REPORT_CMD_IN;
  // An echo needs the Cmd report ID plus a first data byte equal to the pending code, so a report
  // of one byte is never an echo.
  const bool echo = cmdPacket && report.size() >= 2 && static_cast<uint8_t>(report[1]) == pendingCode;
  const uint8_t status = cmdPacket && report.size() >= 3 ? static_cast<uint8_t>(report[2]) : 0;

  switch (completionClass) {
    case UsbCompletionClass::A:
      // Data packets may come in any number; the echo closes the answer.
      if (id == USB_REPORT_DATA_IN) return UsbCompletionStep::Acknowledge;
      return echo ? UsbCompletionStep::Done : UsbCompletionStep::Fail;
    case UsbCompletionClass::B:
      return echo ? UsbCompletionStep::Done : UsbCompletionStep::Fail;
    case UsbCompletionClass::C:
      // The first echo acknowledges whatever its status; only a second one can finish.
      if (echo && verdict == UsbVerdict::Sent) return UsbCompletionStep::Acknowledge;
      // While Acknowledged, an echo finishes the command only with status 0x55; any other status,
      // or a report that is not an echo, fails.
      if (echo && status == USB_STATUS_DONE && verdict == UsbVerdict::Acknowledged) return UsbCompletionStep::Done;
      return UsbCompletionStep::Fail;
    case UsbCompletionClass::D:
      if (echo && status == USB_STATUS_ACCEPTED) return UsbCompletionStep::Acknowledge;
      if (echo && status == USB_STATUS_DONE) return UsbCompletionStep::Done;
      return UsbCompletionStep::FailTimerRunning;
  }
  return UsbCompletionStep::Fail;
}
