#pragma once

#include <QByteArray>

#include <cstdint>

#include "usb/LoggerHidDevice.h"
#include "usb/UsbCommands.h"

/// What the transport does with one input report of the pending command.
enum class UsbCompletionStep {
  /// An acknowledgement or a Data packet: the command turns Acknowledged and the second
  /// time-out starts over.
  Acknowledge,
  /// The answer is complete: the command turns Done, supervision stops, completion is posted.
  Done,
  /// The report does not fit the command: it fails, supervision stops, completion is posted.
  Fail,
  /// As Fail, but the time-out keeps running, so its expiry posts a second failure.
  FailTimerRunning,
};

/// Judges one input report (report[0] the report ID, the data bytes after it; never empty)
/// against the pending command: its code, its completion class and the verdict it has
/// reached so far. An echo is a Cmd packet whose first byte is the pending code; its status
/// is the byte after that (0 when the packet ends before it).
UsbCompletionStep judgeUsbReport(UsbCompletionClass completionClass, UsbVerdict verdict, uint8_t pendingCode,
                                 const QByteArray& report);
