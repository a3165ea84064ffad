/*
 * Owns the request queue and at most one CommThread. Requests are copied into the queue and the
 * thread is woken; answers come back through TakeAnswer. The thread's events reach the handler one
 * queued call at a time through the inbox.
 */
#include "radio/RfComm.h"

#include <QTime>

#include "base/Logging.h"
#include "base/UserPrompt.h"
#include "radio/CommThread.h"
#include "radio/TermiosSerialPort.h"

RfComm::RfComm(const Clock& clock, PortFactory portFactory, UserPrompt* prompt, QObject* parent)
    : QObject(parent), clock_(clock), portFactory_(std::move(portFactory)), prompt_(prompt) {
  // An empty factory falls back to the termios port.
  if (!portFactory_) portFactory_ = [] { return std::make_unique<TermiosSerialPort>(); };
}

// Destruction stops the thread first.
RfComm::~RfComm() { StopCommThread(); }

RadioLink::StartResult RfComm::StartCommThread(const QString& portName) {
  if (thread_) {
    const QString text = QStringLiteral("Коммуникационный поток уже существует!");
    if (prompt_) prompt_->show(UserPrompt::Kind::Warning, QStringLiteral("Внимание!"), text);
    return {false, text, RadioStartError::AlreadyRunning};
  }
  // Requests left from an earlier run are dropped before a new thread starts.
  queue_.clear();
  auto thread = std::make_unique<CommThread>(portFactory_(), clock_, threadLogFile_);
  thread->setVerboseTrace(LoggingOn());
  const CommThread::OpenResult opened = thread->OpenLink(portName);
  // On a failed open, thread_ stays null, so the link reports itself as not connected.
  if (!opened.ok()) return {false, opened.errorText, opened.error};  // the discarded object closes the port
  // Events leave the thread through the inbox, one queued call on this object each:
  // delivered on its thread, in posting order, and dropped should this object go first.
  thread->attachQueue(
      &queue_, [this](const RadioEvent& event) { inbox_.post(this, &RfComm::deliverNext, event); }, timings_);
  // The thread is stored only after the port opened and the queue was attached.
  thread_ = std::move(thread);
  thread_->start();
  return {true, opened.modemText};
}

// Always reports true, with or without a thread.
bool RfComm::StopCommThread() {
  if (thread_) {
    thread_->stopLoop();
    thread_.reset();
  }
  queue_.clear();
  return true;
}

bool RfComm::IsCommConnected() const { return thread_ && thread_->PortOpen(); }

bool RfComm::IsCommBusy() const { return thread_ && !thread_->Idle; }

bool RfComm::CancelCmdExecution() {
  if (!thread_) return false;
  // Hands the thread's CancelCmd flag to the queue; the engine checks that flag on its next pass
  // or receive tick.
  queue_.cancel(thread_->CancelCmd);
  if (LoggingOn()) WriteLogLine(QStringLiteral("CancelCmdExecution"));
  return true;
}

bool RfComm::EnqueueRequest(const CmdQuery& request) {
  // Without a thread nothing would ever answer the request.
  if (!thread_) return false;
  // Only the request fields listed here are copied into a new query owned by the queue.
  auto query = std::make_unique<CmdQuery>();
  query->Ch = request.Ch;
  query->NewPeriod = request.NewPeriod;
  query->NewChannel = request.NewChannel;
  query->BeginDate = request.BeginDate;
  query->FinishDate = request.FinishDate;
  query->GetAllData = request.GetAllData;
  query->PacketSize = request.PacketSize;
  query->Attempt1 = request.Attempt1;
  query->Attempt2 = request.Attempt2;
  query->Attempt3 = request.Attempt3;
  query->Power1 = request.Power1;
  query->Power2 = request.Power2;
  query->Power3 = request.Power3;
  query->Command = request.Command;
  query->Loggers = request.Loggers;
  const int queued = queue_.enqueue(std::move(query));
  if (LoggingOn()) WriteLogLine(QStringLiteral("отправлен запрос, элементов в очереди: ") + QString::number(queued));
  // Wakes the thread so the request need not wait for its next pass.
  thread_->wake();
  return true;
}

int RfComm::QueuedCount() const { return queue_.queuedCount(); }

std::unique_ptr<CmdQuery> RfComm::TakeAnswer(const CmdQuery* query) {
  // Null while the query has no answer yet; the log line is written only for a taken answer.
  std::unique_ptr<CmdQuery> answer = queue_.takeAnswer(query);
  if (answer && LoggingOn())
    WriteLogLine(QStringLiteral("-------------- Answer received at ") +
                 QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
  return answer;
}

void RfComm::setEventHandler(std::function<void(const RadioEvent&)> handler) { handler_ = std::move(handler); }

void RfComm::deliverNext() {
  const std::optional<RadioEvent> event = inbox_.take();
  // With no handler set, each event is still taken off the inbox and dropped.
  if (event && handler_) handler_(*event);
}
