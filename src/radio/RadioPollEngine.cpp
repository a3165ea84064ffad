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
#include "radio/RadioBlockDecoder.h"
#include "radio/RfRequestQueue.h"

namespace {

QString flagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }

QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// Send stage of the command whose exchange a stage belongs to.
int sendStageOf(int stage) {
  if (stage <= 2) return 0;
  return stage % 2 == 1 ? stage : stage - 1;
}

// Header blocks at or below this size are refused before they are decoded.
constexpr int kMinHeaderBytes = 33;
// The longest answer a logger gives: a 4096-byte data block in packets of 63 bytes, with
// room to spare. Bytes past it without a pause are line noise, not an answer.
constexpr int kMaxAnswerBytes = 8192;
// Attempt arrow positions over power groups 1, 2, 3.
constexpr int kAttemptMarkers[] = {88, 111, 134};

}  // namespace

int RadioPollEngine::TicksPerTimeout(const RadioTimings& timings) {
  return static_cast<int>(RoundHalfEven(timings.skipDevMs / (timings.readStreamMs * 1.15)));
}

RadioPollEngine::RadioPollEngine(CommThread& thread, RfRequestQueue& queue, RfMessageSink post, RadioTimings timings,
                                 QObject* parent)
    : QObject(parent),
      thread_(thread),
      queue_(queue),
      post_(std::move(post)),
      timings_(timings),
      executeTimer_(this),
      TimerReadStream(this),
      TimerSkipDev(this),
      // One log line per received byte is only worth its cost when the log is written.
      assembler_(thread.verboseTrace() ? RadioLogSink([this](const QString& line) { log(line); }) : RadioLogSink()) {
  executeTimer_.setInterval(timings_.executeMs);
  TimerReadStream.setInterval(timings_.readStreamMs);
  // An answer ends at the first silent tick: a coarse timer's drift would add to every answer.
  TimerReadStream.setTimerType(Qt::PreciseTimer);
  TimerSkipDev.setInterval(timings_.skipDevMs);
  connect(&executeTimer_, &QTimer::timeout, this, &RadioPollEngine::Execute);
  connect(&TimerReadStream, &QTimer::timeout, this, &RadioPollEngine::TimerReadStreamTimer);
  connect(&TimerSkipDev, &QTimer::timeout, this, &RadioPollEngine::TimerSkipDevTimer);
}

void RadioPollEngine::post(int msg, int64_t wParam, int64_t lParam) {
  if (post_) post_(RfMessage{msg, wParam, lParam, nullptr});
}

void RadioPollEngine::log(const QString& text) { thread_.log().append(text); }

QString RadioPollEngine::loggerId() const { return CurDev >= 0 && CurDev < DevCount ? DevAddr[CurDev] : QString(); }

void RadioPollEngine::start() {
  log(QStringLiteral("Execute: Started thread.execute loop"));
  executeTimer_.start();
}

void RadioPollEngine::Execute() {
  if (thread_.isInterruptionRequested()) {
    executeTimer_.stop();
    TimerReadStream.stop();
    TimerSkipDev.stop();
    return;
  }
  if (thread_.CancelCmd && !thread_.Idle && query_) {
    TimerReadStream.stop();
    TimerSkipDev.stop();
    log(QStringLiteral("Execute: CancelCmd "));
    CopyResults();
    query_->ErrorString = QStringLiteral("Command cancelled");
    query_->AnswerKind = RfAnswerKind::Cancelled;
    query_->RecordCount = RecordCount;
    thread_.SetDtr(0);
    postAnswer();
    thread_.Idle = true;
  }
  if (thread_.Idle) {
    CmdQuery* query = queue_.takeNext(thread_.CancelCmd);
    if (!query) return;
    log(QStringLiteral("Execute: Found new query:  Ch=") + QString::number(query->Ch) + QStringLiteral(" BeginDate=") +
        dateTimeText(query->BeginDate) + QStringLiteral(" FinishDate=") + dateTimeText(query->FinishDate) +
        QStringLiteral(" PacketSize=") + QString::number(query->PacketSize));
    thread_.TaskCompleted = false;
    thread_.Idle = false;
    StartQuery(query);
  } else if (thread_.TaskCompleted && query_) {
    log(QStringLiteral("Execute: TaskCompleted "));
    CopyResults();
    query_->RecordCount = RecordCount;
    for (int i = 0; i < DevCount && i < static_cast<int>(query_->Loggers.size()); ++i)
      query_->Loggers[i].Status = DevStatus[i];
    if (!portError_.isEmpty()) {
      query_->ErrorString = portError_;
      query_->AnswerKind = RfAnswerKind::LinkLost;
    }
    postAnswer();
    thread_.Idle = true;
  }
}

void RadioPollEngine::postAnswer() {
  CmdQuery* query = query_;
  query_ = nullptr;
  queue_.markAnswered(query);
  if (post_) post_(RfMessage{WM_RF_ANSWER, 0, 0, query});
}

void RadioPollEngine::StartQuery(CmdQuery* query) {
  query_ = query;
  query->ErrorString.clear();
  portError_.clear();
  QString error;
  query->AnswerKind = RfAnswerKind::Refused;
  if (!thread_.PortOpen()) {
    // The port closed itself since the last request (the device went away).
    error = QStringLiteral("Порт не подключен");
    query->AnswerKind = RfAnswerKind::LinkLost;
  } else if (query->Loggers.empty()) {
    error = QStringLiteral("Список логгеров пуст");
  } else {
    try {
      FreeAllDynamicVariable(true);
      for (const RfLogger& logger : query->Loggers) DevAddr.append(logger.LoggerId);
      DevCount = static_cast<int>(DevAddr.size());
      FillDevList();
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
  PacketSize = std::clamp<int>(query->PacketSize, 0, 3);
  Ch = query->Ch;
  if (query->Command == RfCmdSetPollPeriod) NewPeriod = query->NewPeriod;
  if (query->Command == RfCmdSetChannel) NewChannel = query->NewChannel;
  ActivateRadio(query->Command);
}

void RadioPollEngine::FreeAllDynamicVariable(bool destroy) {
  log(QStringLiteral("in FreeAllDynamicVariable; destroy=") + flagText(destroy) + QStringLiteral("; DataLoadStage=") +
      QString::number(DataLoadStage));
  RecordCount = 0;
  post(WM_RF_ATTEMPT, 0, 0);
  DevAddr.clear();
  DevStatus.clear();
  DevCount = 0;
  results_.clear();
  skipped_.clear();
  earlier_.clear();
  strays_.clear();
}

void RadioPollEngine::FillDevList() {
  log(QStringLiteral("in FillDevList"));
  DevStatus.assign(static_cast<size_t>(DevCount), 0);
  results_.reset(DevCount);
  skipped_.assign(static_cast<size_t>(DevCount), 0);
  earlier_.assign(static_cast<size_t>(DevCount), {});
  strays_.assign(static_cast<size_t>(DevCount), {});
}

void RadioPollEngine::ActivateRadio(int stage) {
  log(QStringLiteral("in ActivateRadio; dls=") + QString::number(stage));
  thread_.SendChannel(Ch);
  thread_.SendSetup();
  SumFailureCnt = 0;
  TotalBytes = 0;
  for (CurDev = 0; CurDev < DevCount; ++CurDev) UpdateDevStatus(0);
  post(WM_RF_CURRENT_DEV, 1, DevCount);
  post(WM_RF_ATTEMPT, 1, attemptMarker_);
  post(WM_RF_PROGRESS_SHOW, 1, 0);
  CurDev = -1;
  DataLoadStage = stage;
  thread_.SetDtr(1);
  SelectNextDev();
}

void RadioPollEngine::SelectNextDev() {
  log(QStringLiteral("in SelectNextDev"));
  TimerReadStream.stop();
  assembler_.setReload();
  ResetStream = true;
  bool sendPower = false;
  if (CurDev < 0) {
    AttemptNo = 0;
    sendPower = true;
  }
  thread_.PurgeComPort(true, true);
  post(WM_RF_PROGRESS, 0, 0);
  const bool enabled[] = {query_->Attempt1, query_->Attempt2, query_->Attempt3};
  const int32_t powers[] = {query_->Power1, query_->Power2, query_->Power3};
  while (AttemptNo < 4) {
    if (AttemptNo == 3) {
      DeactivateRadio();
      return;
    }
    if (!enabled[AttemptNo]) {
      ++AttemptNo;
      continue;
    }
    attemptMarker_ = kAttemptMarkers[AttemptNo];
    post(WM_RF_ATTEMPT, 1, attemptMarker_);
    do {
      ++CurDev;
    } while (CurDev < DevCount && !(query_->Loggers[CurDev].Selected && DevStatus[CurDev] < 4));
    if (CurDev >= DevCount) {
      ++AttemptNo;
      CurDev = -1;
      sendPower = true;
      continue;
    }
    if (sendPower) thread_.SendPower(powers[AttemptNo] & 0xFF);
    post(WM_RF_CURRENT_DEV, 1, CurDev);
    DataLoadStage = sendStageOf(DataLoadStage);
    DataLoadManager();
    return;
  }
}

void RadioPollEngine::startStage() {
  TimerSkipDev.stop();
  TimerSkipDev.start();
  post(WM_RF_PROGRESS, TicksPerTimeout(timings_), 0);
  post(WM_RF_PHASE, 1, 0);
}

void RadioPollEngine::send(const QByteArray& command) {
  currentCommand_ = command;
  thread_.SendToModem(false, command, false);
  TimerReadStream.start();
}

void RadioPollEngine::resend() {
  ++SumFailureCnt;
  assembler_.setReload();
  thread_.PurgeComPort(true, true);
  thread_.SendToModem(false, currentCommand_, false);
  TimerReadStream.start();
  PostCounters();
}

void RadioPollEngine::askLogger(int answerStage, const QByteArray& command) {
  startStage();
  DataLoadStage = answerStage;
  send(command);
  UpdateDevStatus(1);
}

void RadioPollEngine::DataLoadManager() {
  log(QStringLiteral("in DataLoadManager; DataLoadStage=") + QString::number(DataLoadStage));
  const QString id = loggerId();
  switch (DataLoadStage) {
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
      SyncTime = thread_.clock().now();
      NowTime = DateTimeValue::fromQDateTime(SyncTime);
      DataLoadStage = 4;
      send(LoggerCommand::SetClock(id, SyncTime));
      UpdateDevStatus(1);
      return;
    case 4:
      if (assembler_.responseText() == id + QStringLiteral("READY")) {
        UpdateDevStatus(4);
        query_->Loggers[CurDev].ClockTime = DateTimeValue::fromQDateTime(SyncTime);
      }
      SelectNextDev();
      return;
    case 5:
      askLogger(6, LoggerCommand::Erase(id));
      return;
    case 6:
      commandAnswer("ERASE");
      return;
    case 7:
      askLogger(8, LoggerCommand::SetPeriod(id, NewPeriod));
      return;
    case 9:
      askLogger(10, LoggerCommand::Measure(id));
      return;
    case 11:
      askLogger(12, LoggerCommand::SetChannel(id, NewChannel));
      return;
    case 8:
    case 10:
    case 12:
      commandAnswer("READY");
      return;
    default:
      DataLoadStage = 0;
      SelectNextDev();
      return;
  }
}

void RadioPollEngine::commandAnswer(const char* goodText) {
  if (assembler_.responseText() == loggerId() + QLatin1String(goodText)) UpdateDevStatus(4);
  SelectNextDev();
}

void RadioPollEngine::headerAnswer() {
  const QString id = loggerId();
  const QString& text = assembler_.responseText();
  const QByteArray& data = assembler_.arrData();
  RfLogger& logger = query_->Loggers[CurDev];
  // What an earlier visit delivered, before the header shapes the slot anew.
  const RadioVisitRecords before = results_.measurementCount(CurDev, 0) > 0
                                       ? RadioVisitRecords::take(results_, CurDev, skipped_[CurDev])
                                       : RadioVisitRecords{};
  RadioHeader header;
  const bool good = text == id + QStringLiteral("START") && data.size() >= kMinHeaderBytes &&
                    HeaderCreator(data, CurDev, logger, results_, RadioCentury(thread_.clock().now()), &header,
                                  [this](const QString& line) { log(line); }) == HeaderAccepted;
  if (!good) {
    if (text == id + QStringLiteral("EMPTY")) {
      UpdateDevStatus(5);
      SelectNextDev();
    } else {
      resend();
    }
    return;
  }
  // The header starts this logger over from the oldest record of the window. What an earlier
  // visit delivered stays kept until the request ends, where this visit's records take the
  // place of the same records and the rest join them.
  if (!before.empty()) {
    RadioVisitRecords& kept = earlier_[CurDev];
    if (kept.empty() || kept.sameString(before)) {
      kept = RadioVisitRecords::merge(kept, before);
    } else {
      strays_[CurDev].push_back(std::move(kept));
      kept = before;
    }
    log(QStringLiteral("DataLoadManager: logger ") + id + QStringLiteral(" visited again; records kept: ") +
        QString::number(kept.MeasTime.size()));
  }
  lastBlock_.clear();
  skipped_[CurDev] = 0;
  post(WM_RF_VOLTAGE, CurDev, header.BatteryHundredths);
  post(WM_RF_ERROR_CODE, CurDev, header.ErrorCode);
  post(WM_RF_SENSORS, CurDev, header.sensorsParam());
  post(WM_RF_PERIOD_COUNT, CurDev, header.periodCountParam());

  TotalBytes += static_cast<int>(data.size());
  NowTime = DateTimeValue::fromQDateTime(thread_.clock().now());
  SensorCount = header.SensorCount;
  PeriodHours = header.PeriodHours;
  StoredCount = header.StoredCount;
  RecSize = RadioRecordSize(SensorCount);
  RecsPerBlock = (512 << (3 - PacketSize)) / RecSize;
  if (query_->GetAllData) {
    StartIdx = StoredCount;
    EndIdx = 0;
  } else {
    const auto back = [&](const QDateTime& t) {
      return static_cast<int>(RoundHalfEven((NowTime - DateTimeValue::fromQDateTime(t)) * 24.0 / PeriodHours));
    };
    StartIdx = back(query_->BeginDate);
    EndIdx = back(query_->FinishDate);
  }
  StartIdx = std::min(StartIdx, StoredCount);
  // A finish after the logger's clock names positions before the newest record: the
  // window ends at the newest.
  EndIdx = std::clamp(EndIdx, 0, StoredCount);
  RecsLeft = StartIdx - EndIdx;
  RecsPerBlock = std::min({RecsPerBlock, RecsLeft, StartIdx});
  StartIdx -= RecsPerBlock;
  if (RecsPerBlock <= 0) {
    UpdateDevStatus(5);
    SelectNextDev();
    return;
  }
  TimerSkipDev.stop();
  TimerSkipDev.start();
  post(WM_RF_PHASE, 2, 0);
  post(WM_RF_PROGRESS, static_cast<int>(RecsLeft / static_cast<double>(RecsPerBlock) + 0.999999), 0);
  DataLoadStage = 2;
  sendDataBlockRequest();
  UpdateDevStatus(2);
}

void RadioPollEngine::sendDataBlockRequest() {
  send(LoggerCommand::DataBlock(loggerId(), static_cast<uint16_t>(StartIdx), static_cast<uint16_t>(RecsPerBlock)));
}

void RadioPollEngine::dataAnswer() {
  const QString id = loggerId();
  const QString& text = assembler_.responseText();
  const QByteArray& data = assembler_.arrData();
  // A copy of the block just taken is a late answer to an earlier request (a resend
  // crossed it), not the block asked for now: storing it would keep its records twice and
  // skip the block it stands in for.
  if (!lastBlock_.isEmpty() && data == lastBlock_) {
    log(QStringLiteral("DataLoadManager: the previous block came again, asking again"));
    resend();
    return;
  }
  int skipped = 0;
  const bool good = text == id + QStringLiteral("START") &&
                    DataCreator(
                        data, RecsPerBlock, SensorCount, CurDev, results_, RadioCentury(thread_.clock().now()),
                        RecordCount, [this](const QString& line) { log(line); }, &skipped) > 0;
  if (!good) {
    if (text == id + QStringLiteral("EMPTY")) {
      UpdateDevStatus(5);
      SelectNextDev();
    } else {
      // A block of the wrong length, or one whose every record is bad, is asked for again.
      resend();
    }
    return;
  }
  if (skipped > 0) {
    skipped_[CurDev] += skipped;
    log(QStringLiteral("DataCreator: bad records skipped: ") + QString::number(skipped) + QStringLiteral(" of ") +
        QString::number(RecsPerBlock) + QStringLiteral("; logger ") + id + QStringLiteral(" total ") +
        QString::number(skipped_[CurDev]));
  }
  lastBlock_ = data;
  TotalBytes += static_cast<int>(data.size());
  post(WM_RF_PROGRESS, 0, 1);
  RecsLeft -= RecsPerBlock;
  RecsPerBlock = std::min(RecsPerBlock, RecsLeft);
  StartIdx -= RecsPerBlock;
  if (RecsPerBlock <= 0) {
    UpdateDevStatus(4);
    SelectNextDev();
    return;
  }
  TimerSkipDev.stop();
  TimerSkipDev.start();
  sendDataBlockRequest();
  UpdateDevStatus(3);
}

void RadioPollEngine::TimerReadStreamTimer() {
  if (thread_.isInterruptionRequested()) {
    TimerReadStream.stop();
    TimerSkipDev.stop();
    return;
  }
  if (thread_.CancelCmd) {
    DeactivateRadio();
    return;
  }
  if (ResetStream) {
    ResetStream = false;
    assembler_.reset();
    answerBytes_ = 0;
  }
  if (DataLoadStage != 2) post(WM_RF_PROGRESS, 0, 1);
  const int n = thread_.RxBufCount();
  if (thread_.verboseTrace())
    WriteLogLine(QStringLiteral("in TimerReadStreamTimer: RX buf cnt=") + QString::number(n) +
                     QStringLiteral("; DataLoadStage=") + QString::number(DataLoadStage) +
                     QStringLiteral("; ResetStream=") + flagText(ResetStream) + QStringLiteral("; ReceivedPktCnt=") +
                     QString::number(assembler_.receivedPackets()),
                 thread_.log().fileName());
  const int got = n > 0 ? thread_.ReadCOM(thread_.DataBuf(), std::min(n, CommThread::kQueueSize)) : n;
  if (got < 0) {
    // The adapter is gone (pulled out, or the driver failed): no answer can come, so the
    // request ends with what it has and says why.
    portError_ = QStringLiteral("Нет связи с радиомодемом: ошибка чтения COM-порта");
    log(QStringLiteral("TimerReadStreamTimer: ") + portError_);
    DeactivateRadio();
    return;
  }
  if (got > 0) {
    if (!assembler_.streamInvalid()) {
      log(QStringLiteral("TimerReadStreamTimer: Processing received Data"));
      assembler_.feed(thread_.DataBuf(), got);
    }
    answerBytes_ += got;
    if (answerBytes_ > kMaxAnswerBytes) {
      // Noise that never pauses would hold the exchange until the logger's time-out, and a
      // resend into it cannot be heard: the logger is given up as if that time-out had come.
      ++SumFailureCnt;
      PostCounters();
      log(QStringLiteral("TimerReadStreamTimer: line noise, ") + QString::number(answerBytes_) +
          QStringLiteral(" bytes without a pause; skipping the logger"));
      TimerSkipDevTimer();
    }
    return;
  }
  // A packet cut off by silence cannot be completed any more: the answer is damaged.
  const bool damaged = assembler_.streamInvalid() || assembler_.insidePacket();
  if (assembler_.receivedPackets() == 0 && !damaged) {
    log(QStringLiteral("ReceivedPktCnt = 0 and (not StreamInvalid)"));
    return;
  }
  ResetStream = true;
  log(QStringLiteral("RX buf cnt=") + QString::number(n) + QStringLiteral("; ResetStream=-1; ReceivedPktCnt=") +
      QString::number(assembler_.receivedPackets()));
  if (damaged) {
    ++SumFailureCnt;
    PostCounters();
    assembler_.setReload();
    thread_.PurgeComPort(true, true);
    thread_.SendToModem(false, currentCommand_, false);
    log(QStringLiteral("StreamInvalid, Inc(SumFailureCnt), resending: \"") + LoggerCommand::Printable(currentCommand_) +
        QStringLiteral("\""));
    return;
  }
  TimerReadStream.stop();
  log(QStringLiteral("TimerReadStream stopped, Task completed, calling DataLoadManager()"));
  DataLoadManager();
}

void RadioPollEngine::TimerSkipDevTimer() {
  log(QStringLiteral("in TimerSkipDevTimer"));
  SelectNextDev();
}

void RadioPollEngine::UpdateDevStatus(int status) {
  log(QStringLiteral("in UpdateDevStatus; Status=") + QString::number(status));
  post(WM_RF_DEV_STATUS, CurDev, status & 0xFF);
  if (CurDev >= 0 && CurDev < DevCount) DevStatus[CurDev] = static_cast<uint8_t>(status);
  if (status > 1) PostCounters();
}

void RadioPollEngine::PostCounters() {
  post(WM_RF_COUNTERS, SumFailureCnt, TotalBytes);
  post(WM_RF_SIGNAL, CurDev, assembler_.signalByte());
}

void RadioPollEngine::DeactivateRadio() {
  log(QStringLiteral("in DeactivateRadio"));
  TimerReadStream.stop();
  TimerSkipDev.stop();
  post(WM_RF_PROGRESS_SHOW, 0, 0);
  post(WM_RF_PHASE, 0, 0);
  post(WM_RF_CURRENT_DEV, 0, CurDev);
  if (thread_.PortOpen()) thread_.SetDtr(0);
  thread_.TaskCompleted = true;
  // The loop answers at its next pass; there is no reason to wait for it.
  QTimer::singleShot(0, this, &RadioPollEngine::Execute);
}

void RadioPollEngine::mergeEarlierVisits() {
  const int loggers = std::min({DevCount, results_.loggerCount(), static_cast<int>(earlier_.size())});
  for (int i = 0; i < loggers; ++i) {
    const RadioVisitRecords last = RadioVisitRecords::take(results_, i, skipped_[i]);
    std::vector<RadioVisitRecords> others = std::move(strays_[i]);
    strays_[i].clear();
    RadioVisitRecords kept = std::move(earlier_[i]);
    earlier_[i] = {};
    if (kept.empty() && others.empty()) continue;
    RadioVisitRecords merged = last;
    if (!kept.empty()) {
      if (last.empty() || kept.sameString(last)) {
        merged = RadioVisitRecords::merge(kept, last);
      } else {
        others.push_back(std::move(kept));
      }
    }
    merged.put(results_, i);
    skipped_[i] = merged.skipped;
    // Records of another thermal string than the last visit's go to strings of their own.
    for (const RadioVisitRecords& other : others) {
      if (other.empty()) continue;
      const int tk = results_.addString(i, other.TkSn, other.TkType, other.Distance);
      std::vector<int16_t> values(other.Temp.size());
      for (size_t r = 0; r < other.MeasTime.size(); ++r) {
        for (size_t k = 0; k < values.size(); ++k) values[k] = other.Temp[k][r];
        results_.appendMeasurement(i, tk, other.MeasTime[r], other.BatteryVoltage[r], values.data());
      }
      skipped_[i] += other.skipped;
    }
  }
  int32_t total = 0;
  for (int i = 0; i < results_.loggerCount(); ++i)
    for (int tk = 0; tk < results_.tkCount(i); ++tk) total += results_.measurementCount(i, tk);
  RecordCount = total;
}

void RadioPollEngine::CopyResults() {
  mergeEarlierVisits();
  query_->Results = results_;
  query_->SkippedRecords = skipped_;
  thread_.log().endOfRequest(thread_.verboseTrace());
}
