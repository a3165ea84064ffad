#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "radio/CommThread.h"
#include "radio/RadioAnswerDecoder.h"
#include "radio/RadioBlockSchedule.h"
#include "radio/RadioEvent.h"
#include "radio/RadioPacketAssembler.h"
#include "radio/RadioTimings.h"

class RfRequestQueue;

struct CmdQuery;

/// The polling engine of the communication thread: the request loop (execute), the start
/// of a request on the modem, the stage machine of one logger exchange (dataLoadManager)
/// with its receive poll (readStreamTimer_) and logger time-out (skipDevTimer_), and the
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
  static int ticksPerTimeout(const RadioTimings& timings);

  RadioPollEngine(CommThread& thread, RfRequestQueue& queue, RadioEventSink post, RadioTimings timings,
                  QObject* parent = nullptr);

  /// Starts the request loop.
  void start();
  /// One pass of the request loop: a pending cancel, the next request, or the end of the
  /// running one.
  void execute();

 private:
  // Request start and end.
  void startQuery(CmdQuery* query);
  void freeAllDynamicVariable(bool destroy);
  void fillDevList();
  void activateRadio(int stage);
  void deactivateRadio();
  void copyResults();
  void postAnswer();

  // Logger exchange.
  void selectNextDev();
  void dataLoadManager();
  void headerAnswer();
  void dataAnswer();
  void commandAnswer(const char* goodText);
  void updateDevStatus(int status);
  void postCounters();
  void startStage();
  /// Starts a stage: sends command and waits for its answer in answerStage.
  void askLogger(int answerStage, const QByteArray& command);
  void send(const QByteArray& command);
  void resend();
  void sendDataBlockRequest();
  void readStreamTick();
  void skipDevTimeout();

  void post(const RadioEvent& event);
  void log(const QString& text);
  QString loggerId() const;

  CommThread& thread_;
  RfRequestQueue& queue_;
  RadioEventSink post_;
  const RadioTimings timings_;
  QTimer executeTimer_;
  QTimer readStreamTimer_;
  QTimer skipDevTimer_;
  RadioPacketAssembler assembler_;
  RadioAnswerDecoder decoder_;

  // Run state of the current request.
  CmdQuery* query_ = nullptr;
  int devCount_ = 0;
  QStringList devAddr_;
  std::vector<uint8_t> devStatus_;
  int curDev_ = -1;
  int attemptNo_ = 0;
  /// The attempt the window's arrow shows, 1..3; a new request shows the last one first.
  int attemptShown_ = 1;
  QByteArray currentCommand_;
  bool resetStream_ = false;
  QString portError_;    ///< the port failed during the request
  int answerBytes_ = 0;  ///< bytes received since the answer started

  int dataLoadStage_ = 0;
  int sumFailureCnt_ = 0;
  int totalBytes_ = 0;
  uint8_t channel_ = 0;
  int packetSize_ = 0;
  uint8_t newPeriod_ = 0;
  uint8_t newChannel_ = 0;
  int sensorCount_ = 0;
  RadioBlockSchedule schedule_;
  QDateTime syncTime_;
};
