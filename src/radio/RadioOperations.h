#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "radio/CmdQuery.h"
#include "radio/RadioEvent.h"
#include "radio/RadioOperationsView.h"
#include "radio/RadioState.h"

class Clock;
class MeasurementBook;
class RadioLink;
class RfLoggerRows;
class UserPrompt;

/// The radio operations of the main window: connecting the modem, the download and the
/// logger commands with their checks and questions, turning a command into a request,
/// taking the answer over, following the communication thread's progress messages and
/// enabling the radio controls by RadioState. Headless: it reaches the user through the
/// view and the prompt only. User-interface thread only.
///
/// RadioState belongs to this class alone: the window reads it through state() and asks for
/// the two transitions that are its own (a radio data file shown, the window closing).
class RadioOperations : public QObject {
  Q_OBJECT

 public:
  /// The window's record of the radio exchange.
  struct RfAnswer {
    QString ErrorString;
    int Command = 0;
    int failures = 0;
    int bytes = 0;
    QDateTime answerTime;
    /// One line per logger of the last download: what arrived, what was skipped, how it
    /// ended; empty for other commands.
    QStringList summary;
  };

  /// How often a start that finds no modem is tried before it is reported.
  static constexpr int kConnectTries = 3;
  /// How long the window waits after cancelling a running request before queuing a new one.
  static constexpr int kCancelWaitMs = 300;
  static constexpr int kShowErrorMs = 10000;

  RadioOperations(RadioLink& link, RadioOperationsView& view, UserPrompt& prompt, const Clock& clock,
                  MeasurementBook& book, RfLoggerRows& rows, QObject* parent = nullptr);

  RadioStateValue state() const { return state_; }
  /// A radio data file is shown (state 8); the caller has disconnected the modem first.
  void showFileData();
  /// The window closes (state 9): late messages of the link are ignored from now on.
  void closing();

  /// Replaces the blocking wait after a cancellation (tests).
  void setWait(std::function<void(int ms)> wait) { wait_ = std::move(wait); }

  void ActionRfComPortConnectExecute();
  void ActionRfComPortDisconnectExecute();
  void ActionRfDownloadDataExecute();
  void ActionRfStartMeasExecute();
  void ActionRfClearLoggerDataExecute();
  void ActionRfSyncTimeExecute();
  void ActionRfSetTkPollPeriodExecute();
  void ActionRfSetRadiochannelExecute();
  void ActionRfCancelOperationExecute();

  /// Queues command as a request built from the page's settings; false when the link is
  /// not running (RadioState then returns to idle).
  bool RunCommand(int command);
  /// Every event of the radio link, in posting order.
  void onRadioEvent(const RadioEvent& event);
  /// Runs when the answer taken over on the link's answer event is handled.
  void HandleRfAnswer();

  /// The begin picker's calendar closed on value.
  void DateTimeBeginCloseUp(const QDateTime& value);
  /// The finish picker's calendar closed on value.
  void DateTimeFinishCloseUp(const QDateTime& value);
  void CheckBoxRfGetAllDataClick(bool checked);
  void TimerShowErrorTimer();
  /// The radio page refresh: enabled states by RadioState.
  void UpdateRadioControls();

  /// The state table of the radio controls. listShown: the list has a logger.
  static RadioControlStates controlStates(int radioState, bool listShown, bool allData);
  /// The poll period as a request carries it: one byte of hours, 1 to 255.
  static uint8_t pollPeriodByte(int hours);
  /// "Пропущено повреждённых записей: ID - N, ..." for the loggers of a download that
  /// skipped bad records (skipped[i] belongs to loggers[i]); empty when none did.
  static QString skippedRecordsText(const RfLoggerArray& loggers, const std::vector<int32_t>& skipped);
  /// One line per selected logger of a download: "ID: принято замеров: N, пропущено: M,
  /// статус: …" (records of set, skipped[i], the logger's Status).
  static QStringList downloadSummary(const RfLoggerArray& loggers, const MeasurementSet& set,
                                     const std::vector<int32_t>& skipped);

  const RfAnswer& answer() const { return answer_; }
  bool showErrorTimerActive() const { return timerShowError_.isActive(); }

 private:
  struct CommandAction {
    const char* confirmation;  ///< question asked first, or null
    RadioStateValue state;
    int command;
    bool asksAboutUnsavedData = false;
  };

  /// Checks 1 and 2 common to every command; download: whether an empty list shows a box.
  bool connectedWithLoggers(bool download);
  /// Check 4: a request still running is cancelled on Yes; false on No.
  bool previousCommandFinished();
  void runLoggerCommand(const CommandAction& action);
  bool ConnectAndStartThread();
  /// The link failed under a request: it is stopped, the page shows no connection, and the
  /// reason stays in the status bar and the trace.
  void linkLost(const QString& text);
  /// The user agrees to an action that leaves unsaved radio data as the only copy.
  bool unsavedDataMayStay();
  void takeAnswer(const CmdQuery* answered);
  void showError(const QString& text);
  void trace(const QString& line);
  QString stamp() const;

  RadioLink& link_;
  RadioOperationsView& view_;
  UserPrompt& prompt_;
  const Clock& clock_;
  MeasurementBook& book_;
  RfLoggerRows& rows_;
  RadioStateValue state_ = RadioNotConnected;
  RfAnswer answer_;
  RfAnswerKind answerKind_ = RfAnswerKind::Completed;
  QTimer timerShowError_;
  std::function<void(int)> wait_;
};
