/*
 * Polls radio loggers from the communication thread. executeTimer_ calls execute on each pass, and
 * execute does one of three things: it handles a pending cancel, starts the next queued request,
 * or answers a finished one. startQuery and activateRadio set up the per-logger run state.
 * selectNextDev then walks the selected loggers attempt by attempt, and dataLoadManager runs the
 * stage machine of one logger's exchange. readStreamTick reads the port every readStreamMs and
 * passes a complete answer to dataLoadManager at the first silent tick, while skipDevTimer_ gives
 * up a logger that stays silent. deactivateRadio sets TaskCompleted and schedules execute, which
 * copies the results and posts the answer.
 */
#include "radio/RadioPollEngine.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Clock.h"
#include "base/DateTimeValue.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "radio/CmdQuery.h"
#include "radio/LoggerCommand.h"
#include "radio/RfRequestQueue.h"

namespace {

namespace E = RadioEvents;

// Writes booleans into log lines as "-1" or "0".
QString flagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }

QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// Send stage of the command whose exchange a stage belongs to.
int sendStageOf(int stage) {
  // Stages 0..2 belong to the header and data exchange, which always starts at 0. Above that, odd
  // stages send and the next even stage reads the answer. So 8 maps to 7, 7 stays 7, and 2 maps to
  // 0.
  if (stage <= 2) return 0;
  return stage % 2 == 1 ? stage : stage - 1;
}

// The longest answer a logger gives: a 4096-byte data block in packets of 63 bytes, with
// room to spare. Bytes past it without a pause are line noise, not an answer.
constexpr int kMaxAnswerBytes = 8192;

}  // namespace

int RadioPollEngine::ticksPerTimeout(const RadioTimings& timings) {
  // Divides the time-out by a tick period scaled by 1.15 and rounds half to even. Example: 60000 /
  // (50 * 1.15) = 1043.48, which gives 1043. startStage posts this as the progress length of a
  // stage.
  return static_cast<int>(RoundHalfEven(timings.skipDevMs / (timings.readStreamMs * 1.15)));
}

RadioPollEngine::RadioPollEngine(CommThread& thread, RfRequestQueue& queue, RadioEventSink post, RadioTimings timings,
                                 QObject* parent)
    : QObject(parent),
      thread_(thread),
      queue_(queue),
      post_(std::move(post)),
      timings_(timings),
      executeTimer_(this),
      readStreamTimer_(this),
      skipDevTimer_(this),
      // One log line per received byte is only worth its cost when the log is written.
      assembler_(thread.verboseTrace() ? RadioLogSink([this](const QString& line) { log(line); }) : RadioLogSink()),
      decoder_([this](const QString& line) { log(line); }) {
  executeTimer_.setInterval(timings_.executeMs);
  readStreamTimer_.setInterval(timings_.readStreamMs);
  // An answer ends at the first silent tick: a coarse timer's drift would add to every answer.
  readStreamTimer_.setTimerType(Qt::PreciseTimer);
  skipDevTimer_.setInterval(timings_.skipDevMs);
  // None of the timers runs until start or a stage starts it; each timeout calls its slot on this
  // object's thread.
  connect(&executeTimer_, &QTimer::timeout, this, &RadioPollEngine::execute);
  connect(&readStreamTimer_, &QTimer::timeout, this, &RadioPollEngine::readStreamTick);
  connect(&skipDevTimer_, &QTimer::timeout, this, &RadioPollEngine::skipDevTimeout);
}

// Events are dropped when no sink was given.
void RadioPollEngine::post(const RadioEvent& event) {
  if (post_) post_(event);
}

void RadioPollEngine::log(const QString& text) { thread_.log().append(text); }

QString RadioPollEngine::loggerId() const {
  // Gives an empty id while curDev_ is -1 (between attempts) or past the list.
  return curDev_ >= 0 && curDev_ < devCount_ ? devAddr_[curDev_] : QString();
}

void RadioPollEngine::start() {
  log(QStringLiteral("Execute: Started thread.execute loop"));
  executeTimer_.start();
}

void RadioPollEngine::execute() {
  // Stops all three timers so that no tick runs while the thread shuts down.
  if (thread_.isInterruptionRequested()) {
    executeTimer_.stop();
    readStreamTimer_.stop();
    skipDevTimer_.stop();
    return;
  }
  // Acts only while a request is running. The partial results are kept and the answer is marked
  // Cancelled. Because Idle is set at the end, the same pass goes straight on to the next request.
  if (thread_.CancelCmd && !thread_.Idle && query_) {
    readStreamTimer_.stop();
    skipDevTimer_.stop();
    log(QStringLiteral("Execute: CancelCmd "));
    copyResults();
    query_->ErrorString = QStringLiteral("Command cancelled");
    query_->AnswerKind = RfAnswerKind::Cancelled;
    query_->RecordCount = decoder_.recordCount();
    thread_.SetDtr(0);
    postAnswer();
    thread_.Idle = true;
  }
  if (thread_.Idle) {
    // With no request returned, the pass ends and the next tick tries again.
    CmdQuery* query = queue_.takeNext(thread_.CancelCmd);
    if (!query) return;
    log(QStringLiteral("Execute: Found new query:  Ch=") + QString::number(query->Ch) + QStringLiteral(" BeginDate=") +
        dateTimeText(query->BeginDate) + QStringLiteral(" FinishDate=") + dateTimeText(query->FinishDate) +
        QStringLiteral(" PacketSize=") + QString::number(query->PacketSize));
    // TaskCompleted is cleared first so that a stale flag from the previous request cannot end
    // this one.
    thread_.TaskCompleted = false;
    thread_.Idle = false;
    startQuery(query);
  } else if (thread_.TaskCompleted && query_) {
    log(QStringLiteral("Execute: TaskCompleted "));
    copyResults();
    query_->RecordCount = decoder_.recordCount();
    // Copies statuses only up to the shorter of the two lists.
    for (int i = 0; i < devCount_ && i < static_cast<int>(query_->Loggers.size()); ++i)
      query_->Loggers[i].Status = devStatus_[i];
    // A port failure seen by readStreamTick overrides the answer kind with LinkLost.
    if (!portError_.isEmpty()) {
      query_->ErrorString = portError_;
      query_->AnswerKind = RfAnswerKind::LinkLost;
    }
    postAnswer();
    thread_.Idle = true;
  }
}

// Clears query_ before posting, so the engine holds no pointer to a query whose answer has left.
void RadioPollEngine::postAnswer() {
  CmdQuery* query = query_;
  query_ = nullptr;
  queue_.markAnswered(query);
  post(E::Answer{query});
}

void RadioPollEngine::startQuery(CmdQuery* query) {
  query_ = query;
  query->ErrorString.clear();
  portError_.clear();
  QString error;
  // Any refusal below answers Refused unless the branch sets LinkLost. Success sets Completed,
  // which execute may later turn into Cancelled or LinkLost.
  query->AnswerKind = RfAnswerKind::Refused;
  if (!thread_.PortOpen()) {
    // The port closed itself since the last request (the device went away).
    error = QStringLiteral("Порт не подключен");
    query->AnswerKind = RfAnswerKind::LinkLost;
  } else if (query->Loggers.empty()) {
    error = QStringLiteral("Список логгеров пуст");
  } else {
    try {
      freeAllDynamicVariable(true);
      for (const RfLogger& logger : query->Loggers) devAddr_.append(logger.LoggerId);
      devCount_ = static_cast<int>(devAddr_.size());
      fillDevList();
    } catch (const std::bad_alloc&) {
      error = QStringLiteral("Ошибка инициализации динамических массивов");
    }
  }
  if (!error.isEmpty()) {
    query->ErrorString = error;
    postAnswer();
    thread_.Idle = true;
    return;
  }
  query->AnswerKind = RfAnswerKind::Completed;
  // Out-of-range sizes are pinned: 7 becomes 3 and -2 becomes 0.
  packetSize_ = std::clamp<int>(query->PacketSize, 0, 3);
  channel_ = query->Ch;
  if (query->Command == RfCmdSetPollPeriod) newPeriod_ = query->NewPeriod;
  if (query->Command == RfCmdSetChannel) newChannel_ = query->NewChannel;
  // The command value serves as the starting stage. selectNextDev maps it to its send stage, so a
  // command of 0..2 begins with the header.
  activateRadio(query->Command);
}

// destroy only appears in the log line. Every call clears the addresses, the statuses and the
// decoder.
void RadioPollEngine::freeAllDynamicVariable(bool destroy) {
  log(QStringLiteral("in FreeAllDynamicVariable; destroy=") + flagText(destroy) + QStringLiteral("; DataLoadStage=") +
      QString::number(dataLoadStage_));
  post(E::AttemptsEnded{});
  devAddr_.clear();
  devStatus_.clear();
  devCount_ = 0;
  decoder_.clear();
}

// Each logger starts with status 0, and the decoder is sized to the logger count.
void RadioPollEngine::fillDevList() {
  log(QStringLiteral("in FillDevList"));
  devStatus_.assign(static_cast<size_t>(devCount_), 0);
  decoder_.reset(devCount_);
}

void RadioPollEngine::activateRadio(int stage) {
  log(QStringLiteral("in ActivateRadio; dls=") + QString::number(stage));
  thread_.SendChannel(channel_);
  thread_.SendSetup();
  sumFailureCnt_ = 0;
  totalBytes_ = 0;
  // curDev_ is used as the loop index because updateDevStatus reads it. It is then set to -1 so
  // that selectNextDev starts the first attempt and sends the power setting.
  for (curDev_ = 0; curDev_ < devCount_; ++curDev_) updateDevStatus(0);
  post(E::CurrentLogger{devCount_, true});
  post(E::AttemptStarted{attemptShown_});
  post(E::ProgressShown{true});
  curDev_ = -1;
  dataLoadStage_ = stage;
  thread_.SetDtr(1);
  selectNextDev();
}

// attemptNo_ 0..2 stand for Attempt1..Attempt3, and 3 ends the request. Each attempt visits the
// selected loggers whose status is still below 4, so statuses 4 and 5 are never visited again.
// Example: with three loggers where logger 1 reached 4, the next attempt visits 0 and 2.
void RadioPollEngine::selectNextDev() {
  log(QStringLiteral("in SelectNextDev"));
  readStreamTimer_.stop();
  assembler_.setReload();
  // The next receive tick clears the assembler and the byte count.
  resetStream_ = true;
  bool sendPower = false;
  if (curDev_ < 0) {
    attemptNo_ = 0;
    sendPower = true;
  }
  // Purging both directions keeps bytes left over from the previous logger out of the next answer.
  thread_.PurgeComPort(true, true);
  post(E::ProgressReset{});
  const bool enabled[] = {query_->Attempt1, query_->Attempt2, query_->Attempt3};
  const int32_t powers[] = {query_->Power1, query_->Power2, query_->Power3};
  while (attemptNo_ < 4) {
    if (attemptNo_ == 3) {
      deactivateRadio();
      return;
    }
    if (!enabled[attemptNo_]) {
      ++attemptNo_;
      continue;
    }
    attemptShown_ = attemptNo_ + 1;
    post(E::AttemptStarted{attemptShown_});
    do {
      ++curDev_;
    } while (curDev_ < devCount_ && !(query_->Loggers[curDev_].Selected && devStatus_[curDev_] < 4));
    // The list is used up, so the next attempt starts over from the first logger and sends its
    // power again.
    if (curDev_ >= devCount_) {
      ++attemptNo_;
      curDev_ = -1;
      sendPower = true;
      continue;
    }
    // Power is sent only at the start of an attempt, and only its low byte.
    if (sendPower) thread_.SendPower(powers[attemptNo_] & 0xFF);
    post(E::CurrentLogger{curDev_, true});
    // A logger left at an answer stage by a time-out is asked again from the send stage, for
    // example 8 becomes 7.
    dataLoadStage_ = sendStageOf(dataLoadStage_);
    dataLoadManager();
    return;
  }
}

void RadioPollEngine::startStage() {
  // Stopping and then starting restarts the countdown, so each stage gets a full skipDevMs.
  skipDevTimer_.stop();
  skipDevTimer_.start();
  post(E::ProgressReset{ticksPerTimeout(timings_)});
  post(E::PhaseChanged{E::Phase::Searching});
}

void RadioPollEngine::send(const QByteArray& command) {
  // Kept so that resend and readStreamTick can repeat the exact bytes.
  currentCommand_ = command;
  thread_.SendToModem(false, command, false);
  readStreamTimer_.start();
}

// The time-out is not restarted here, so every resend to a logger shares that logger's one
// time-out.
void RadioPollEngine::resend() {
  ++sumFailureCnt_;
  assembler_.setReload();
  thread_.PurgeComPort(true, true);
  thread_.SendToModem(false, currentCommand_, false);
  readStreamTimer_.start();
  postCounters();
}

void RadioPollEngine::askLogger(int answerStage, const QByteArray& command) {
  startStage();
  dataLoadStage_ = answerStage;
  send(command);
  // Status 1 means the logger has been asked.
  updateDevStatus(1);
}

void RadioPollEngine::dataLoadManager() {
  log(QStringLiteral("in DataLoadManager; DataLoadStage=") + QString::number(dataLoadStage_));
  const QString id = loggerId();
  switch (dataLoadStage_) {
    case 0:
      askLogger(1, LoggerCommand::Header(id));
      return;
    case 1:
      headerAnswer();
      return;
    case 2:
      dataAnswer();
      return;
    case 3:
      startStage();
      // The same time that is sent is stored as ClockTime once the logger confirms.
      syncTime_ = thread_.clock().now();
      dataLoadStage_ = 4;
      send(LoggerCommand::SetClock(id, syncTime_));
      updateDevStatus(1);
      return;
    case 4:
      if (RadioAnswerDecoder::confirms(assembler_.responseText(), id, QLatin1String("READY"))) {
        updateDevStatus(4);
        query_->Loggers[curDev_].ClockTime = DateTimeValue::fromQDateTime(syncTime_);
      }
      selectNextDev();
      return;
    case 5:
      askLogger(6, LoggerCommand::Erase(id));
      return;
    case 6:
      commandAnswer("ERASE");
      return;
    case 7:
      askLogger(8, LoggerCommand::SetPeriod(id, newPeriod_));
      return;
    case 9:
      askLogger(10, LoggerCommand::Measure(id));
      return;
    case 11:
      askLogger(12, LoggerCommand::SetChannel(id, newChannel_));
      return;
    case 8:
    case 10:
    case 12:
      commandAnswer("READY");
      return;
    // An unknown stage, such as 13, is reset to 0 and the exchange moves on to the next logger.
    default:
      dataLoadStage_ = 0;
      selectNextDev();
      return;
  }
}

void RadioPollEngine::commandAnswer(const char* goodText) {
  // An unconfirmed answer leaves the status unchanged, so the logger is retried in the next
  // enabled attempt.
  if (RadioAnswerDecoder::confirms(assembler_.responseText(), loggerId(), QLatin1String(goodText))) updateDevStatus(4);
  selectNextDev();
}

void RadioPollEngine::headerAnswer() {
  const QByteArray& data = assembler_.arrData();
  const RadioAnswerDecoder::HeaderResult answer = decoder_.header(
      curDev_, query_->Loggers[curDev_], assembler_.responseText(), data, RadioCentury(thread_.clock().now()));
  // An Empty answer finishes the logger with status 5. Any other rejected answer is asked for
  // again until the logger's time-out comes.
  if (answer.check != RadioAnswerDecoder::Check::Accepted) {
    if (answer.check == RadioAnswerDecoder::Check::Empty) {
      updateDevStatus(5);
      selectNextDev();
    } else {
      resend();
    }
    return;
  }
  if (answer.keptRecords)
    log(QStringLiteral("DataLoadManager: logger ") + loggerId() + QStringLiteral(" visited again; records kept: ") +
        QString::number(*answer.keptRecords));
  const RadioHeader& header = answer.header;
  post(E::Voltage{curDev_, header.BatteryHundredths});
  post(E::ErrorCode{curDev_, header.ErrorCode});
  post(E::Sensors{curDev_, header.tkSerial(), header.SensorCount});
  post(E::PeriodCount{curDev_, header.PeriodHours, header.StoredCount});

  totalBytes_ += static_cast<int>(data.size());
  sensorCount_ = header.SensorCount;
  schedule_.plan(header.SensorCount, header.PeriodHours, header.StoredCount, packetSize_,
                 {query_->GetAllData, query_->BeginDate, query_->FinishDate}, thread_.clock().now());
  // Status 5 also marks a logger with nothing to load for the requested window.
  if (schedule_.done()) {
    updateDevStatus(5);
    selectNextDev();
    return;
  }
  // The time-out restarts for each block, so a long download is bounded per block and not as a
  // whole.
  skipDevTimer_.stop();
  skipDevTimer_.start();
  post(E::PhaseChanged{E::Phase::Loading});
  // During loading, progress counts blocks, and only accepted blocks step it; readStreamTick skips
  // its per-tick step in stage 2.
  post(E::ProgressReset{schedule_.blocks()});
  dataLoadStage_ = 2;
  sendDataBlockRequest();
  updateDevStatus(2);
}

void RadioPollEngine::sendDataBlockRequest() {
  send(LoggerCommand::DataBlock(loggerId(), static_cast<uint16_t>(schedule_.start()),
                                static_cast<uint16_t>(schedule_.count())));
}

// Only an Accepted block advances the schedule. Repeated and Damaged blocks are asked for again
// with the same start and count.
void RadioPollEngine::dataAnswer() {
  const QString id = loggerId();
  const QByteArray& data = assembler_.arrData();
  const RadioAnswerDecoder::BlockResult block =
      decoder_.dataBlock(curDev_, id, assembler_.responseText(), data, schedule_.count(), sensorCount_,
                         RadioCentury(thread_.clock().now()));
  switch (block.check) {
    case RadioAnswerDecoder::Check::Accepted:
      break;
    case RadioAnswerDecoder::Check::Empty:
      updateDevStatus(5);
      selectNextDev();
      return;
    case RadioAnswerDecoder::Check::Repeated:
      log(QStringLiteral("DataLoadManager: the previous block came again, asking again"));
      resend();
      return;
    case RadioAnswerDecoder::Check::Damaged:
      // A block of the wrong length, or one whose every record is bad, is asked for again.
      resend();
      return;
  }
  if (block.skipped > 0)
    log(QStringLiteral("DataCreator: bad records skipped: ") + QString::number(block.skipped) + QStringLiteral(" of ") +
        QString::number(schedule_.count()) + QStringLiteral("; logger ") + id + QStringLiteral(" total ") +
        QString::number(block.skippedTotal));
  totalBytes_ += static_cast<int>(data.size());
  post(E::ProgressStep{});
  schedule_.advance();
  // Status 4 once all blocks are in; otherwise status 3 while blocks remain.
  if (schedule_.done()) {
    updateDevStatus(4);
    selectNextDev();
    return;
  }
  skipDevTimer_.stop();
  skipDevTimer_.start();
  sendDataBlockRequest();
  updateDevStatus(3);
}

void RadioPollEngine::readStreamTick() {
  if (thread_.isInterruptionRequested()) {
    readStreamTimer_.stop();
    skipDevTimer_.stop();
    return;
  }
  // deactivateRadio leads to execute, whose cancel branch then answers with what was gathered.
  if (thread_.CancelCmd) {
    deactivateRadio();
    return;
  }
  // Set by selectNextDev and after each complete answer, so that a fresh answer starts on a clean
  // assembler.
  if (resetStream_) {
    resetStream_ = false;
    assembler_.reset();
    answerBytes_ = 0;
  }
  if (dataLoadStage_ != 2) post(E::ProgressStep{});
  const int n = thread_.RxBufCount();
  if (thread_.verboseTrace())
    WriteLogLine(QStringLiteral("in TimerReadStreamTimer: RX buf cnt=") + QString::number(n) +
                     QStringLiteral("; DataLoadStage=") + QString::number(dataLoadStage_) +
                     QStringLiteral("; ResetStream=") + flagText(resetStream_) + QStringLiteral("; ReceivedPktCnt=") +
                     QString::number(assembler_.receivedPackets()),
                 thread_.log().fileName());
  // A count of zero or below is passed through as got, so a negative count reaches the port-error
  // branch without a read.
  const int got = n > 0 ? thread_.ReadCOM(thread_.DataBuf(), std::min(n, CommThread::kQueueSize)) : n;
  if (got < 0) {
    // The adapter is gone (pulled out, or the driver failed): no answer can come, so the
    // request ends with what it has and says why.
    portError_ = QStringLiteral("Нет связи с радиомодемом: ошибка чтения COM-порта");
    log(QStringLiteral("TimerReadStreamTimer: ") + portError_);
    deactivateRadio();
    return;
  }
  if (got > 0) {
    // Once the stream is invalid, bytes are only counted until the next silence.
    if (!assembler_.streamInvalid()) {
      log(QStringLiteral("TimerReadStreamTimer: Processing received Data"));
      assembler_.feed(thread_.DataBuf(), got);
    }
    answerBytes_ += got;
    if (answerBytes_ > kMaxAnswerBytes) {
      // Noise that never pauses would hold the exchange until the logger's time-out, and a
      // resend into it cannot be heard: the logger is given up as if that time-out had come.
      ++sumFailureCnt_;
      postCounters();
      log(QStringLiteral("TimerReadStreamTimer: line noise, ") + QString::number(answerBytes_) +
          QStringLiteral(" bytes without a pause; skipping the logger"));
      skipDevTimeout();
    }
    // While bytes keep arriving the answer is still growing; it is judged only at the first silent
    // tick.
    return;
  }
  // A packet cut off by silence cannot be completed any more: the answer is damaged.
  const bool damaged = assembler_.streamInvalid() || assembler_.insidePacket();
  // Silence with nothing received means waiting on; skipDevTimer_ bounds how long.
  if (assembler_.receivedPackets() == 0 && !damaged) {
    log(QStringLiteral("ReceivedPktCnt = 0 and (not StreamInvalid)"));
    return;
  }
  resetStream_ = true;
  log(QStringLiteral("RX buf cnt=") + QString::number(n) + QStringLiteral("; ResetStream=-1; ReceivedPktCnt=") +
      QString::number(assembler_.receivedPackets()));
  // Unlike resend, the receive poll keeps running here without a restart.
  if (damaged) {
    ++sumFailureCnt_;
    postCounters();
    assembler_.setReload();
    thread_.PurgeComPort(true, true);
    thread_.SendToModem(false, currentCommand_, false);
    log(QStringLiteral("StreamInvalid, Inc(SumFailureCnt), resending: \"") + LoggerCommand::Printable(currentCommand_) +
        QStringLiteral("\""));
    return;
  }
  // Polling stops before dataLoadManager, which may send the next command and start it again.
  readStreamTimer_.stop();
  log(QStringLiteral("TimerReadStream stopped, Task completed, calling DataLoadManager()"));
  dataLoadManager();
}

// Moves on without changing the status, so a later attempt can still visit this logger.
void RadioPollEngine::skipDevTimeout() {
  log(QStringLiteral("in TimerSkipDevTimer"));
  selectNextDev();
}

// Statuses used here: 0 reset, 1 asked, 2 header loaded, 3 blocks loading, 4 finished, 5 empty or
// nothing to load. The event is posted even for curDev_ -1, but the status is stored only for a
// valid index.
void RadioPollEngine::updateDevStatus(int status) {
  log(QStringLiteral("in UpdateDevStatus; Status=") + QString::number(status));
  post(E::LoggerStatus{curDev_, status & 0xFF});
  if (curDev_ >= 0 && curDev_ < devCount_) devStatus_[curDev_] = static_cast<uint8_t>(status);
  if (status > 1) postCounters();
}

void RadioPollEngine::postCounters() {
  post(E::Counters{sumFailureCnt_, totalBytes_});
  post(E::Signal{curDev_, assembler_.signalByte()});
}

void RadioPollEngine::deactivateRadio() {
  log(QStringLiteral("in DeactivateRadio"));
  readStreamTimer_.stop();
  skipDevTimer_.stop();
  post(E::ProgressShown{false});
  post(E::PhaseChanged{E::Phase::Idle});
  post(E::CurrentLogger{curDev_, false});
  // DTR is dropped only while the port is still open; after a read failure it may be closed.
  if (thread_.PortOpen()) thread_.SetDtr(0);
  thread_.TaskCompleted = true;
  // The loop answers at its next pass; there is no reason to wait for it.
  QTimer::singleShot(0, this, &RadioPollEngine::execute);
}

void RadioPollEngine::copyResults() {
  // The decoder is finished before its results and skip count are read.
  decoder_.finish();
  query_->Results = decoder_.results();
  query_->SkippedRecords = decoder_.skipped();
  thread_.log().endOfRequest(thread_.verboseTrace());
}
