#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"
#include "radio/CommThread.h"
#include "radio/RadioPacketAssembler.h"
#include "radio/RadioTimings.h"
#include "radio/RadioVisitRecords.h"

class RfRequestQueue;

struct CmdQuery;

/// The polling engine of the communication thread: the request loop (Execute), the start
/// of a request on the modem, the stage machine of one logger exchange (DataLoadManager)
/// with its receive poll (TimerReadStream) and logger time-out (TimerSkipDev), and the
/// answer of a request.
///
/// Thread rule: made by CommThread::run() and living on the communication thread, so its
/// timers are started and stopped by the thread they belong to and the run state, the
/// port and the results are touched by that thread alone. The window side reaches it only
/// through the queue and the thread's atomic flags.
class RadioPollEngine : public QObject {
  Q_OBJECT

 public:
  /// Receive ticks expected in one logger time-out (1043 for 60 s at 50 ms).
  static int TicksPerTimeout(const RadioTimings& timings);

  RadioPollEngine(CommThread& thread, RfRequestQueue& queue, RfMessageSink post, RadioTimings timings,
                  QObject* parent = nullptr);

  /// Starts the request loop.
  void start();
  /// One pass of the request loop: a pending cancel, the next request, or the end of the
  /// running one.
  void Execute();

 private:
  // Request start and end.
  void StartQuery(CmdQuery* query);
  void FreeAllDynamicVariable(bool destroy);
  void FillDevList();
  void ActivateRadio(int stage);
  void DeactivateRadio();
  void CopyResults();
  void postAnswer();

  // Logger exchange.
  void SelectNextDev();
  void DataLoadManager();
  void headerAnswer();
  void dataAnswer();
  void commandAnswer(const char* goodText);
  void UpdateDevStatus(int status);
  void PostCounters();
  void startStage();
  /// Starts a stage: sends command and waits for its answer in answerStage.
  void askLogger(int answerStage, const QByteArray& command);
  void send(const QByteArray& command);
  void resend();
  void sendDataBlockRequest();
  void TimerReadStreamTimer();
  void TimerSkipDevTimer();

  /// Folds what earlier visits of each logger delivered into the last visit's records.
  void mergeEarlierVisits();

  void post(int msg, int64_t wParam, int64_t lParam);
  void log(const QString& text);
  QString loggerId() const;

  CommThread& thread_;
  RfRequestQueue& queue_;
  RfMessageSink post_;
  const RadioTimings timings_;
  QTimer executeTimer_;
  QTimer TimerReadStream;
  QTimer TimerSkipDev;
  RadioPacketAssembler assembler_;

  // Run state of the current request.
  CmdQuery* query_ = nullptr;
  int DevCount = 0;
  QStringList DevAddr;
  std::vector<uint8_t> DevStatus;
  int CurDev = -1;
  int AttemptNo = 0;
  int attemptMarker_ = 88;
  QByteArray currentCommand_;
  QByteArray lastBlock_;  ///< the current logger's last accepted data block
  bool ResetStream = false;
  MeasurementSet results_;
  int32_t RecordCount = 0;
  std::vector<int32_t> skipped_;
  /// Per logger: records of earlier visits of this request, kept when a later visit starts
  /// the logger over, until the request ends and they are merged with that visit's records.
  std::vector<RadioVisitRecords> earlier_;
  /// Per logger: records of an earlier visit whose header differed from the last one (the
  /// thermal string was changed in between); they go to a thermal string of their own.
  std::vector<std::vector<RadioVisitRecords>> strays_;
  QString portError_;    ///< the port failed during the request
  int answerBytes_ = 0;  ///< bytes received since the answer started

  int DataLoadStage = 0;
  int SumFailureCnt = 0;
  int TotalBytes = 0;
  uint8_t Ch = 0;
  int PacketSize = 0;
  uint8_t NewPeriod = 0;
  uint8_t NewChannel = 0;
  int SensorCount = 0;
  int RecSize = 10;
  int PeriodHours = 1;
  int StoredCount = 0;
  int RecsPerBlock = 0;
  int StartIdx = 0;
  int EndIdx = 0;
  int RecsLeft = 0;
  double NowTime = 0;
  QDateTime SyncTime;
};
