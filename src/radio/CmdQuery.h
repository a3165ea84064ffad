#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"

/// Radio request commands: what the communication thread does at each selected logger.
enum RfCommand : int32_t {
  RfCmdDownload = 0,
  RfCmdSetClock = 3,
  RfCmdErase = 5,
  RfCmdSetPollPeriod = 7,
  RfCmdStartMeas = 9,
  RfCmdSetChannel = 11,
};

/// How a request ended. The window decides on this, never on the answer's text.
enum class RfAnswerKind : uint8_t {
  Completed,  ///< ran to its end
  Cancelled,  ///< "Command cancelled"
  Refused,    ///< not started (an empty list, no memory)
  LinkLost,   ///< the port failed or was found closed: the link is down
};

/// One radio request: made by the window side from its settings, read and filled by the
/// communication thread, freed by the window side after the answer was handed over.
struct CmdQuery {
  uint8_t Ch = 0;          ///< radio channel the modem is set to for this request
  uint8_t NewPeriod = 0;   ///< poll period in hours (set-poll-period)
  uint8_t NewChannel = 0;  ///< new radio channel (set-channel)
  QDateTime BeginDate;     ///< start of the download period
  QDateTime FinishDate;    ///< end of the download period
  bool GetAllData = false;
  uint8_t PacketSize = 1;  ///< 0..3: block budget 4096, 2048, 1024 or 512 bytes
  bool Attempt1 = true;
  bool Attempt2 = true;
  bool Attempt3 = false;
  int32_t Power1 = 0;  ///< 0 = +10 dBm, 1 = 0 dBm, 2 = -10 dBm; the low byte is used
  int32_t Power2 = 1;
  int32_t Power3 = 2;
  int32_t Command = RfCmdDownload;
  RfLoggerArray Loggers;  ///< deep copy of the window's list at queuing time

  /// Results: TkSn, TkType, Distance, MeasTime, BatteryVoltage and Temp per logger.
  MeasurementSet Results;
  int32_t RecordCount = 0;  ///< measurement records decoded
  /// Per logger (download): records of accepted blocks dropped because they failed their
  /// check; they are missing from Results.
  std::vector<int32_t> SkippedRecords;
  QString ErrorString;  ///< empty when the request ran to its end
  RfAnswerKind AnswerKind = RfAnswerKind::Completed;
};
