/*
 * Runs the radio page of the main window on the main thread. User actions check the link, state_
 * and the logger list, then RunCommand builds a CmdQuery from the view's exchange inputs and a
 * copy of the list and queues it on the RadioLink. Events posted by the communication thread come
 * in through onRadioEvent and go to the view and the logger rows; an Answer event makes takeAnswer
 * take the finished query back and fill the book and the list, then queue HandleRfAnswer, which
 * reports the outcome. state_ ties these paths together: commands start only from RadioIdle,
 * RadioClosing silences events and answers, and controlStates derives the enabled controls from
 * it.
 */
#include "radio/RadioOperations.h"

#include <QThread>

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

#include "base/Clock.h"
#include "base/DateTimeValue.h"
#include "base/Logging.h"
#include "base/RegionalSettings.h"
#include "base/UserPrompt.h"
#include "data/MeasurementBook.h"
#include "radio/CmdQuery.h"
#include "radio/RadioLink.h"
#include "radio/RfLoggerRows.h"

namespace {
const QString kNoPort = QStringLiteral("Не выбран СОМ-порт для USB/PM модема!");
const QString kModemNotFound = QStringLiteral("Радиомодем не обнаружен");
const QString kThreadFailed = QStringLiteral("Не удалось создать коммуникационный поток! ");
const QString kNoConnection = QStringLiteral("Нет подключения");
const QString kNotConnected = QStringLiteral("Подключение к радио-модему не установлено!");
const QString kListEmpty = QStringLiteral("Список логгеров пуст!");
const QString kNoStrategy = QStringLiteral("Не заданы параметры стратегии поиска логгеров в параметрах радиообмена!");
const QString kBadPeriod = QStringLiteral("Некорректно задан временной интервал!");
const QString kBusy = QStringLiteral("Предыдущая команда не завершена! Завершить?");
const QString kThreadNotRunning = QStringLiteral("Коммуникационный поток не запущен!");
const QString kCancelled = QStringLiteral("Command cancelled");
const QString kOperationCancelled = QStringLiteral("Операция прервана");
const QString kChannelChanged = QStringLiteral("Изменение частотного канала проведено успешно.");
const QString kChannelNotChanged = QStringLiteral(
    "Критическая ошибка!\r\nНе все логгеры изменили частотный канал.\r\n"
    "Рекомендуется изменить местоположение и повторить попытку");
}  // namespace

// The link's event handler captures this, so from here on every event of the link goes through
// onRadioEvent; wait_ blocks the calling thread for the given milliseconds and is what
// previousCommandFinished waits with.
RadioOperations::RadioOperations(RadioLink& link, RadioOperationsView& view, UserPrompt& prompt, const Clock& clock,
                                 MeasurementBook& book, RfLoggerRows& rows, QObject* parent)
    : QObject(parent),
      link_(link),
      view_(view),
      prompt_(prompt),
      clock_(clock),
      book_(book),
      rows_(rows),
      wait_([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }) {
  // Error text shown by showError is cleared after kShowErrorMs; TimerShowErrorTimer stops the
  // timer itself, so each start clears the panel once.
  timerShowError_.setInterval(kShowErrorMs);
  connect(&timerShowError_, &QTimer::timeout, this, &RadioOperations::TimerShowErrorTimer);
  link_.setEventHandler([this](const RadioEvent& event) { onRadioEvent(event); });
}

// Marks that the list on screen came from a file; the next connect clears that list first.
void RadioOperations::showFileData() { state_ = RadioFileData; }

// From here on onRadioEvent drops every event and HandleRfAnswer stops after its trace lines, so
// nothing reaches a window that is closing.
void RadioOperations::closing() { state_ = RadioClosing; }

QString RadioOperations::stamp() const { return DateTimeValue::traceStamp(clock_.now()); }

void RadioOperations::trace(const QString& line) { view_.addRadioLogLine(line); }

// Controls are refreshed before and after the attempt; a blank port box counts as empty after
// trimming and ends with an error message and no connect.
void RadioOperations::ActionRfComPortConnectExecute() {
  view_.showRadioPage();
  view_.UpdateControls();
  const QString port = view_.portText().trimmed();
  if (port.isEmpty()) {
    prompt_.error(kNoPort);
  } else {
    const bool fileShown = state_ == RadioFileData;
    if (fileShown) {
      rows_.list().clear();
      view_.ShowLoggerList(false);
    }
    // The file's loggers are gone with the list: a failed start leaves nothing shown.
    if (!ConnectAndStartThread() && fileShown) state_ = RadioNotConnected;
  }
  view_.UpdateControls();
}

// Returns true at once when the link is already up, leaving state_ as it is. The loop repeats only
// while the modem stays silent: a PortFailed or AlreadyRunning result ends it after that try, and
// the last result's text goes into the error message.
bool RadioOperations::ConnectAndStartThread() {
  if (link_.IsCommConnected()) return true;
  const QString port = view_.portText().trimmed();
  RadioLink::StartResult result;
  // A modem that is still waking up answers nothing at first; one that stays silent is
  // reported rather than waited for without end.
  for (int attempt = 0; attempt < kConnectTries; ++attempt) {
    result = link_.StartCommThread(port);
    if (result.ok || result.error != RadioStartError::ModemNotFound) break;
  }
  if (!result.ok) {
    prompt_.error(kThreadFailed + result.text);
    return false;
  }
  // Any earlier state, shown file data included, becomes RadioIdle, the one state commands start
  // from; panel 0 gets the modem's text.
  state_ = RadioIdle;
  view_.setStatusPanel(0, result.text);
  // A lost link's reason stays until the modem is back: then it is out of date.
  timerShowError_.stop();
  view_.setStatusPanel(1, QString());
  view_.UpdateControls();
  return true;
}

// Also runs when no link is up, so the panel and state_ always end up showing no connection.
void RadioOperations::ActionRfComPortDisconnectExecute() {
  if (link_.IsCommConnected()) link_.StopCommThread();
  view_.setStatusPanel(0, kNoConnection);
  state_ = RadioNotConnected;
  view_.UpdateControls();
}

// Shared precondition of the logger commands: a link that is up while state_ is anything but
// RadioIdle gets the same not-connected message as no link at all.
bool RadioOperations::connectedWithLoggers(bool download) {
  if (!link_.IsCommConnected() || state_ != RadioIdle) {
    prompt_.error(kNotConnected);
    trace(kNotConnected);
    return false;
  }
  if (rows_.list().empty()) {
    // Only the download says so; the other commands refuse with the trace line alone.
    if (download) prompt_.error(kListEmpty);
    trace(kListEmpty);
    return false;
  }
  return true;
}

// Asks only when the link reports busy; on consent it sets the cancel flag and, after waiting
// kCancelWaitMs, reports the previous command finished without asking the link again.
bool RadioOperations::previousCommandFinished() {
  if (!link_.IsCommBusy()) return true;
  if (!prompt_.warningQuestion(kBusy)) return false;
  link_.CancelCmdExecution();
  // The communication thread looks at the cancel flag every 200 ms.
  wait_(kCancelWaitMs);
  return true;
}

// The checks run inside a lambda called at once, so any refusal returns from it and the controls
// are still refreshed at the end. Order: link and list, every enabled search attempt needing a
// power of 0 or more, a busy link, the period, then the release of the previous data.
void RadioOperations::ActionRfDownloadDataExecute() {
  view_.showRadioPage();
  view_.UpdateControls();
  [this] {
    if (!connectedWithLoggers(true)) return;
    const RadioExchangeInputs in = view_.exchangeInputs();
    for (size_t i = 0; i < in.attempt.size(); ++i) {
      if (in.attempt[i] && in.power[i] < 0) {
        prompt_.error(kNoStrategy);
        return;
      }
    }
    if (!previousCommandFinished()) return;
    // The period must span at least one day, also when everything is asked for.
    if (in.begin.addDays(1) > in.finish) {
      prompt_.error(kBadPeriod);
      return;
    }
    if (!view_.FreeAllDynamicVariable(true, false)) return;
    // state_ changes before the request is queued; RunCommand sets it to RadioNotConnected or
    // RadioIdle again when nothing was queued.
    state_ = RadioDownload;
    RunCommand(RfCmdDownload);
  }();
  view_.UpdateControls();
}

// The && chain stops at the first refusal so later prompts never appear: link and list, a busy
// command, unsaved data when the action asks about it, then the action's own question. A null
// confirmation skips the question.
void RadioOperations::runLoggerCommand(const CommandAction& action) {
  view_.showRadioPage();
  view_.UpdateControls();
  if (connectedWithLoggers(false) && previousCommandFinished() &&
      (!action.asksAboutUnsavedData || unsavedDataMayStay()) &&
      (!action.confirmation || prompt_.question(QString::fromUtf8(action.confirmation)))) {
    state_ = action.state;
    RunCommand(action.command);
  }
  view_.UpdateControls();
}

void RadioOperations::ActionRfSyncTimeExecute() { runLoggerCommand({nullptr, RadioSyncTime, RfCmdSetClock}); }

void RadioOperations::ActionRfStartMeasExecute() { runLoggerCommand({nullptr, RadioStartMeas, RfCmdStartMeas}); }

// The fourth field makes this the one action here that asks about unsaved downloaded data before
// its own question.
void RadioOperations::ActionRfClearLoggerDataExecute() {
  // Erased loggers leave the downloaded records as their only copy.
  runLoggerCommand({"Стереть все данные из памяти приборов?", RadioClearMem, RfCmdErase, true});
}

bool RadioOperations::unsavedDataMayStay() { return view_.confirmRadioDataLoss(); }

void RadioOperations::ActionRfSetTkPollPeriodExecute() {
  runLoggerCommand({nullptr, RadioSetPollPeriod, RfCmdSetPollPeriod});
}

void RadioOperations::ActionRfSetRadiochannelExecute() {
  runLoggerCommand({"Изменить частотный канал?", RadioSetChannel, RfCmdSetChannel});
}

void RadioOperations::ActionRfCancelOperationExecute() {
  if (link_.IsCommConnected()) link_.CancelCmdExecution();
  view_.UpdateControls();
}

// Keeps the hour count within a byte and at least 1: 0 or a negative value gives 1, 300 gives 255,
// 24 stays 24.
uint8_t RadioOperations::pollPeriodByte(int hours) { return static_cast<uint8_t>(std::clamp(hours, 1, 255)); }

// The request always takes the current inputs and a copy of the list at this moment; on success
// state_ keeps what the caller set.
bool RadioOperations::RunCommand(int command) {
  if (!link_.IsCommConnected()) {
    trace(kThreadNotRunning);
    // No request is under way, so no answer will bring the state back.
    state_ = RadioNotConnected;
    return false;
  }
  trace(stamp() + QStringLiteral(": in RunCommand; Cmd=") + QString::number(command));
  const RadioExchangeInputs in = view_.exchangeInputs();
  CmdQuery request;
  request.Ch = static_cast<uint8_t>(in.channel);
  request.NewPeriod = pollPeriodByte(in.pollPeriodHours);
  request.NewChannel = static_cast<uint8_t>(in.newChannel);
  request.Loggers = rows_.list();
  request.Command = command;
  request.Power1 = in.power[0];
  request.Power2 = in.power[1];
  request.Power3 = in.power[2];
  request.Attempt1 = in.attempt[0];
  request.Attempt2 = in.attempt[1];
  request.Attempt3 = in.attempt[2];
  // Setting 0..3 chooses 4096 down to 512 bytes per block; an input of 5 is sent as 3, of -1 as 0.
  request.PacketSize = static_cast<uint8_t>(std::clamp(in.packetSize, 0, 3));
  request.GetAllData = in.allData;
  request.FinishDate = in.finish;
  request.BeginDate = in.begin;
  // A refused request brings no answer, so the state goes back to RadioIdle here.
  if (!link_.EnqueueRequest(request)) {
    state_ = RadioIdle;
    return false;
  }
  if (LoggingOn())
    view_.setWindowCaption(QStringLiteral("Tundrabase Элементов в очереди: ") + QString::number(link_.QueuedCount()));
  return true;
}

void RadioOperations::onRadioEvent(const RadioEvent& event) {
  // Late events of a link that is being shut down with the window.
  if (state_ == RadioClosing) return;
  namespace E = RadioEvents;
  // RadioEventVisitor merges the lambdas into one overload set; std::visit needs an overload for
  // every alternative of RadioEvent, so a new event kind must get a lambda here for this to
  // compile.
  std::visit(RadioEventVisitor{
                 [this](const E::Counters& e) {
                   // The counters are kept in answer_ as well as shown in status panel 1.
                   answer_.failures = e.failures;
                   answer_.bytes = e.bytes;
                   view_.setStatusPanel(1, QStringLiteral("Сбоев: ") + QString::number(e.failures) +
                                               QStringLiteral(" Байт: ") + QString::number(e.bytes));
                 },
                 [this](const E::Signal& e) { rows_.OnSignal(e.logger, e.level); },
                 [this](const E::Answer& e) { takeAnswer(e.query); },
                 [this](const E::ProgressReset& e) {
                   if (e.maximum > 0) view_.setProgressMaximum(e.maximum);
                   view_.setProgressValue(0);
                 },
                 [this](const E::ProgressStep&) { view_.stepProgress(); },
                 [this](const E::ProgressShown& e) {
                   view_.setProgressVisible(e.shown);
                   if (!e.shown) view_.setProgressValue(0);
                   // Hidden at the end of the previous request; each request shows it afresh.
                   view_.setCurrentDevStatusVisible(e.shown);
                 },
                 [this](const E::LoggerStatus& e) {
                   // OnDevStatus returns the text for the current-logger status field; whether
                   // state_ counts as busy is passed along.
                   view_.setCurrentDevStatus(rows_.OnDevStatus(e.logger, e.status, RadioStateBusy(state_)));
                 },
                 [this](const E::PhaseChanged& e) {
                   switch (e.phase) {
                     case E::Phase::Idle:
                       view_.setExecutionText(QString());
                       break;
                     case E::Phase::Searching:
                       view_.setExecutionText(QStringLiteral("Поиск..."));
                       break;
                     case E::Phase::Loading:
                       view_.setExecutionText(QStringLiteral("Загрузка..."));
                       break;
                   }
                 },
                 [this](const E::ErrorCode& e) { rows_.OnErrorCode(e.logger, e.code); },
                 [this](const E::AttemptStarted& e) {
                   view_.setAttemptArrowVisible(true);
                   view_.setAttemptArrow(e.attempt);
                 },
                 [this](const E::AttemptsEnded&) {
                   view_.setAttemptArrowVisible(false);
                   view_.setStatusPanel(1, QString());
                 },
                 [this](const E::Voltage& e) { rows_.OnVoltage(e.logger, e.hundredths); },
                 [this](const E::CurrentLogger& e) { rows_.setCurrentDevRow(e.marked ? e.logger : -1); },
                 [this](const E::Sensors& e) { rows_.OnSensors(e.logger, e.tkSerial, e.sensorCount); },
                 [this](const E::PeriodCount& e) { rows_.OnPeriodCount(e.logger, e.periodHours, e.storedCount); },
             },
             event);
}

// The link gives null for a query it no longer holds, an answer already taken or a stopped link,
// and then nothing changes. Otherwise the answer's error text, command and kind are kept in
// answer_ for HandleRfAnswer, and the summary is rebuilt for a download.
void RadioOperations::takeAnswer(const CmdQuery* answered) {
  if (LoggingOn())
    view_.setWindowCaption(QStringLiteral("Tundrabase. Элементов в очереди: ") + QString::number(link_.QueuedCount()));
  std::unique_ptr<CmdQuery> query = link_.TakeAnswer(answered);
  if (!query) return;
  answer_.ErrorString = query->ErrorString;
  answer_.Command = query->Command;
  answer_.summary.clear();
  answerKind_ = query->AnswerKind;
  if (query->Command == RfCmdDownload) {
    RfLoggerArray& list = rows_.list();
    // Entry i of the list is logger i of the set: results of another shape (a request
    // refused before it started) leave the cleared set as it is.
    if (query->Results.loggerCount() == static_cast<int>(list.size())) book_.RadioSet = std::move(query->Results);
    // The received count is taken even when the results' shape kept them out of the book.
    book_.RadioReceivedCount = query->RecordCount;
    // Only entries held by both the list and the query's copy are updated.
    const size_t n = std::min(list.size(), query->Loggers.size());
    for (size_t i = 0; i < n; ++i) {
      const RfLogger& from = query->Loggers[i];
      RfLogger& to = list[i];
      // A cancelled request carries the statuses of its queuing time; the list already holds
      // the ones the thread reported as it went.
      if (answerKind_ != RfAnswerKind::Cancelled) to.Status = from.Status;
      to.ErrorCode = from.ErrorCode;
      to.SensorCount = from.SensorCount;
      to.PeriodHours = from.PeriodHours;
      to.StoredCount = from.StoredCount;
      to.ClockTime = from.ClockTime;
    }
    // Nothing of a request refused before it started arrived; everything else is accounted for.
    if (answerKind_ != RfAnswerKind::Refused)
      answer_.summary = downloadSummary(list, book_.RadioSet, query->SkippedRecords);
  }
  if (LoggingOn())
    WriteLogLine(QStringLiteral("-------------- Answer received at ") +
                 clock_.now().time().toString(RegionalSettings::longTimeFormat()));
  // HandleRfAnswer runs later from the event loop, after this event handler has returned, using
  // the answer_ fields set above.
  QMetaObject::invokeMethod(this, &RadioOperations::HandleRfAnswer, Qt::QueuedConnection);
}

// Traces the answer, writes the download summary, then takes the success path or the error path;
// every path except closing and a lost link ends in RadioIdle.
void RadioOperations::HandleRfAnswer() {
  answer_.answerTime = clock_.now();
  const int queued = link_.QueuedCount();
  trace(DateTimeValue::traceStamp(answer_.answerTime) + QStringLiteral(": in HandleRfAnswer; элементов в очереди: ") +
        QString::number(queued) + QStringLiteral("; err str=") + answer_.ErrorString);
  if (LoggingOn()) WriteLogLine(QStringLiteral("получен ответ, элементов в очереди: ") + QString::number(queued));
  // After closing only the trace lines are written and state_ stays RadioClosing.
  if (state_ == RadioClosing) return;
  // Only a download replaces the radio set; other commands leave saved data saved.
  const bool download = answer_.Command == RfCmdDownload;
  // A download that brought no records leaves RadioDataSaved as it was.
  const bool newData = download && book_.RadioReceivedCount > 0;
  if (download) {
    // A logger whose download ended part of the way says so only now that it has ended.
    const RfLoggerArray& list = rows_.list();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Status == 3) rows_.OnDevStatus(static_cast<int>(i), 3, false);
  }
  for (const QString& line : std::as_const(answer_.summary)) {
    view_.addRadioLogLine(line);
    if (LoggingOn()) WriteLogLine(line);
  }
  const QString summary = answer_.summary.join(QLatin1Char('\n'));
  if (answer_.ErrorString.isEmpty()) {
    view_.ShowRadioData();
    if (!summary.isEmpty()) view_.setExecutionText(summary);
    if (newData) book_.RadioDataSaved = false;
    // A channel change counts only when some logger is selected and each selected one reports
    // status 4 or above: with two selected at 4 and 2 the error is shown and the channel box keeps
    // the old channel.
    if (state_ == RadioSetChannel) {
      const RfLoggerArray& list = rows_.list();
      const bool anySelected = std::any_of(list.begin(), list.end(), [](const RfLogger& l) { return l.Selected; });
      const bool allDone =
          std::all_of(list.begin(), list.end(), [](const RfLogger& l) { return !l.Selected || l.Status >= 4; });
      // With no logger selected nobody moved: the channel of further requests stays.
      if (anySelected && allDone) {
        // Further requests then go out on the new channel.
        view_.setChannel(view_.exchangeInputs().newChannel);
        prompt_.information(kChannelChanged);
      } else {
        prompt_.error(kChannelNotChanged);
      }
    }
  } else {
    if (LoggingOn())
      WriteLogLine(answer_.answerTime.time().toString(RegionalSettings::longTimeFormat()) +
                   QStringLiteral(" ErrorString: ") + answer_.ErrorString);
    // A cancel shows its own text with the summary under it when there is one; another error with
    // a summary shows error text and summary, and without one only the timed panel text of
    // showError.
    if (answerKind_ == RfAnswerKind::Cancelled) {
      view_.setStatusPanel(1, kOperationCancelled);
      view_.setExecutionText(summary.isEmpty() ? kOperationCancelled
                                               : kOperationCancelled + QLatin1Char('\n') + summary);
    } else if (!summary.isEmpty()) {
      view_.setExecutionText(answer_.ErrorString + QLatin1Char('\n') + summary);
    }
    // Whatever ended the request, the records that arrived are shown and count as unsaved:
    // the answer has replaced the set with them.
    if (newData || answerKind_ == RfAnswerKind::Cancelled) view_.ShowRadioData();
    view_.setProgressVisible(false);
    view_.setCurrentDevStatusVisible(false);
    if (newData) book_.RadioDataSaved = false;
    // Returns before the final RadioIdle: linkLost leaves state_ at RadioNotConnected and keeps
    // its reason in the panel rather than timing it out.
    if (answerKind_ == RfAnswerKind::LinkLost) {
      linkLost(answer_.ErrorString);
      return;
    }
    showError(answer_.ErrorString);
  }
  state_ = RadioIdle;
  view_.UpdateControls();
}

void RadioOperations::linkLost(const QString& text) {
  // The thread is stopped here, so that a new connect finds none in its way.
  link_.StopCommThread();
  trace(stamp() + QStringLiteral(": ") + text);
  // The thread that would have hidden the attempt arrow is gone.
  view_.setAttemptArrowVisible(false);
  view_.setStatusPanel(0, kNoConnection);
  // The reason stays in view until something else is shown there.
  timerShowError_.stop();
  view_.setStatusPanel(1,
                       clock_.now().time().toString(RegionalSettings::longTimeFormat()) + QStringLiteral(": ") + text);
  state_ = RadioNotConnected;
  view_.UpdateControls();
}

// One line per selected logger, in list order; records are summed over every thermal string the
// set holds for the logger. Example: 120 records in string 0, 30 in a second string, 2 skipped and
// status 4 give 150 received, 2 skipped and the text for a finished download.
QStringList RadioOperations::downloadSummary(const RfLoggerArray& loggers, const MeasurementSet& set,
                                             const std::vector<int32_t>& skipped) {
  QStringList lines;
  for (size_t i = 0; i < loggers.size(); ++i) {
    const RfLogger& logger = loggers[i];
    if (!logger.Selected) continue;
    const int index = static_cast<int>(i);
    int records = 0;
    if (index < set.loggerCount())
      for (int tk = 0; tk < set.tkCount(index); ++tk) records += set.measurementCount(index, tk);
    // A logger beyond the end of the skipped vector counts 0 skipped.
    const int32_t bad = i < skipped.size() ? skipped[i] : 0;
    static const char* const statuses[] = {"не опрашивался",
                                           "не обнаружен",
                                           "статус загружен, замеры не приняты",
                                           "загрузка измерений выполнена частично",
                                           "загрузка измерений выполнена",
                                           "измерения отсутствуют"};
    // The texts are indexed by the logger's status 0 to 5; any other status reads as unknown.
    const QString status =
        QString::fromUtf8(logger.Status < std::size(statuses) ? statuses[logger.Status] : "неизвестен");
    lines << logger.LoggerId + QStringLiteral(": принято замеров: ") + QString::number(records) +
                 QStringLiteral(", пропущено: ") + QString::number(bad) + QStringLiteral(", статус: ") + status;
  }
  return lines;
}

// Lists only loggers with at least one skipped record and gives an empty string when there are
// none: counts 0 and 3 for two loggers yield just the second identifier with " - 3".
QString RadioOperations::skippedRecordsText(const RfLoggerArray& loggers, const std::vector<int32_t>& skipped) {
  QStringList parts;
  const size_t n = std::min(loggers.size(), skipped.size());
  for (size_t i = 0; i < n; ++i)
    if (skipped[i] > 0) parts << loggers[i].LoggerId + QStringLiteral(" - ") + QString::number(skipped[i]);
  if (parts.isEmpty()) return {};
  return QStringLiteral("Пропущено повреждённых записей: ") + parts.join(QStringLiteral(", "));
}

// Stopping before starting restarts the interval, so a newer error stays the full kShowErrorMs
// even when an older one was about to be cleared.
void RadioOperations::showError(const QString& text) {
  timerShowError_.stop();
  view_.setStatusPanel(1,
                       clock_.now().time().toString(RegionalSettings::longTimeFormat()) + QStringLiteral(": ") + text);
  timerShowError_.start();
}

// Stopping here makes the timer fire once per showError.
void RadioOperations::TimerShowErrorTimer() {
  timerShowError_.stop();
  view_.setStatusPanel(1, QString());
}

// A begin in the future is pulled back to now, then to midnight of its day: tomorrow 15:00 becomes
// today 00:00.
void RadioOperations::DateTimeBeginCloseUp(const QDateTime& value) {
  const QDateTime now = clock_.now();
  const QDateTime v = value > now ? now : value;
  view_.setBeginDate(QDateTime(v.date(), QTime(0, 0)));
}

// A future finish becomes now, a past day ends at 23:59:59 and today ends at the current time, so
// the window never reaches past the clock.
void RadioOperations::DateTimeFinishCloseUp(const QDateTime& value) {
  const QDateTime now = clock_.now();
  const QDateTime v = value > now ? now : value;
  view_.setFinishDate(v.date() < now.date() ? QDateTime(v.date(), QTime(23, 59, 59)) : now);
}

// Asking for all data makes the period boxes irrelevant, so they are disabled.
void RadioOperations::CheckBoxRfGetAllDataClick(bool checked) { view_.setPeriodEnabled(!checked); }

// Maps a state to enabled controls without touching the view. Not connected and shown file data
// enable connect and the port box; RadioIdle enables disconnect and every command and input;
// cancel follows RadioStateBusy. Example: RadioIdle with all data checked enables the all-data box
// but not the period.
RadioControlStates RadioOperations::controlStates(int radioState, bool listShown, bool allData) {
  RadioControlStates s;
  const bool idleOrFile = radioState == RadioNotConnected || radioState == RadioFileData;
  const bool idle = radioState == RadioIdle;
  const bool busy = RadioStateBusy(radioState);
  s.listFileOpen = idleOrFile || idle;
  s.listFileSave = s.listFileOpen && listShown;
  s.changeList = s.listFileOpen;
  s.connect = idleOrFile;
  s.disconnect = idle;
  // Offered on an empty list too: the download then says the list is empty, the others
  // refuse with a trace line.
  s.commands = idle;
  s.cancel = busy;
  s.portBox = idleOrFile;
  s.exchange = idle || busy;
  s.commandInputs = idle;
  s.allDataBox = s.commands;
  s.period = s.commands && !allData;
  return s;
}

// Reads the list and the all-data box afresh on each call, so it can follow any change.
void RadioOperations::UpdateRadioControls() {
  view_.applyControlStates(controlStates(state_, !rows_.list().empty(), view_.exchangeInputs().allData));
}
