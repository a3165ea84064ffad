#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "radio/CmdQuery.h"
#include "radio/RadioEvent.h"

/// The main window's side of the radio link: start and stop the communication thread,
/// queue requests, cancel, and take answers over. Everything runs on the main thread.
/// Why a start of the link failed.
enum class RadioStartError : uint8_t {
  None,
  PortFailed,      ///< the port could not be opened or configured
  ModemNotFound,   ///< the port opened but no modem identified itself (it may still be waking up)
  AlreadyRunning,  ///< a link exists already
};

class RadioLink {
 public:
  struct StartResult {
    bool ok = false;
    QString text;  ///< the modem text on success, the error text otherwise
    RadioStartError error = RadioStartError::None;
  };

  virtual ~RadioLink() = default;

  /// Opens the port, identifies the modem and starts the thread.
  virtual StartResult StartCommThread(const QString& portName) = 0;
  /// Stops the thread and waits until its loop has ended; requests still waiting are
  /// dropped without answers.
  virtual bool StopCommThread() = 0;
  virtual bool IsCommConnected() const = 0;
  virtual bool IsCommBusy() const = 0;
  virtual bool CancelCmdExecution() = 0;
  /// Registers and queues a copy of request (its result fields are ignored).
  virtual bool EnqueueRequest(const CmdQuery& request) = 0;
  /// Requests queued and not yet taken by the thread.
  virtual int QueuedCount() const = 0;
  /// Answer hand-over: takes query out of the registry, or gives null when it is not
  /// registered (already answered, or the link was stopped).
  virtual std::unique_ptr<CmdQuery> TakeAnswer(const CmdQuery* query) = 0;
  /// Receives every event of the link, on the main thread, in posting order.
  virtual void setEventHandler(std::function<void(const RadioEvent&)> handler) = 0;
};
