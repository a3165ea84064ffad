#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "base/ThreadInbox.h"
#include "radio/RadioLink.h"
#include "radio/RadioTimings.h"
#include "radio/RfRequestQueue.h"

class Clock;
class SerialPort;
class CommThread;
class UserPrompt;

/// The radio link's request queue (RfComm): starts and stops the communication thread,
/// queues requests, carries cancellation, and hands answers over.
///
/// The thread's events are delivered to the handler on the thread this object lives in
/// (the main thread), in the order they were posted.
class RfComm : public QObject, public RadioLink {
  Q_OBJECT

 public:
  using PortFactory = std::function<std::unique_ptr<SerialPort>()>;

  /// portFactory makes the port of each start (the termios port when empty); prompt shows
  /// the refusal of a second start (none when null).
  explicit RfComm(const Clock& clock, PortFactory portFactory = {}, UserPrompt* prompt = nullptr,
                  QObject* parent = nullptr);
  ~RfComm() override;
  RfComm(const RfComm&) = delete;
  RfComm& operator=(const RfComm&) = delete;

  /// Timer periods of the next start (tests shorten the logger time-out).
  void setTimings(const RadioTimings& timings) { timings_ = timings; }
  /// The thread log's file of the next start ("thread.log" in the current folder).
  void setThreadLogFile(const QString& fileName) { threadLogFile_ = fileName; }

  StartResult StartCommThread(const QString& portName) override;
  bool StopCommThread() override;
  bool IsCommConnected() const override;
  bool IsCommBusy() const override;
  bool CancelCmdExecution() override;
  bool EnqueueRequest(const CmdQuery& request) override;
  int QueuedCount() const override;
  std::unique_ptr<CmdQuery> TakeAnswer(const CmdQuery* query) override;
  void setEventHandler(std::function<void(const RadioEvent&)> handler) override;

  /// Requests queued or running and not yet taken over.
  int RegisteredCount() const { return queue_.registeredCount(); }
  /// The running thread, for tests; null when the link is stopped.
  CommThread* commThread() const { return thread_.get(); }

 private:
  /// Delivers the oldest event of the inbox to the handler.
  void deliverNext();

  const Clock& clock_;
  PortFactory portFactory_;
  UserPrompt* prompt_;
  RadioTimings timings_;
  QString threadLogFile_ = QStringLiteral("thread.log");
  RfRequestQueue queue_;
  std::unique_ptr<CommThread> thread_;
  std::function<void(const RadioEvent&)> handler_;
  ThreadInbox<RadioEvent> inbox_;
};
