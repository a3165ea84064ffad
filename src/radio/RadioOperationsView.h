#pragma once

#include <QDateTime>
#include <QString>

#include <array>

/// Enabled states of the radio page by RadioState (UpdateRadioControls).
struct RadioControlStates {
  bool listFileOpen = false;
  bool listFileSave = false;
  bool changeList = false;
  bool connect = false;
  bool disconnect = false;
  /// Download, measurement, erase, clock, period and channel commands.
  bool commands = false;
  bool cancel = false;
  bool portBox = false;
  /// The radio exchange group with every control in it.
  bool exchange = false;
  /// Poll period and new channel inputs.
  bool commandInputs = false;
  bool allDataBox = false;
  /// Date pickers and their labels.
  bool period = false;

  bool operator==(const RadioControlStates&) const = default;
};

/// The radio exchange settings as the page shows them when a request is made.
struct RadioExchangeInputs {
  int channel = 20;
  int newChannel = 20;
  int pollPeriodHours = 8;
  int packetSize = 1;                    ///< track bar position 0..3
  std::array<int, 3> power = {0, 1, 2};  ///< chosen item of each power group, -1 for none
  std::array<bool, 3> attempt = {true, true, false};
  bool allData = false;
  QDateTime begin;
  QDateTime finish;
};

/// What the radio operations show and ask of the main window: the radio page's controls,
/// the status bar panels, the trace pane and the window-wide refreshes. Implemented over the
/// widgets by the GUI and by a recording fake in tests. User-interface thread only.
class RadioOperationsView {
 public:
  virtual ~RadioOperationsView() = default;

  virtual QString portText() const = 0;
  virtual RadioExchangeInputs exchangeInputs() const = 0;
  virtual void setChannel(int channel) = 0;
  virtual void setBeginDate(const QDateTime& value) = 0;
  virtual void setFinishDate(const QDateTime& value) = 0;

  /// Panel 0: connection text; panel 1: exchange counters and error texts.
  virtual void setStatusPanel(int panel, const QString& text) = 0;
  virtual void setExecutionText(const QString& text) = 0;
  /// Text and hint of the current-logger status label.
  virtual void setCurrentDevStatus(const QString& text) = 0;
  virtual void setCurrentDevStatusVisible(bool visible) = 0;
  virtual void setProgressVisible(bool visible) = 0;
  virtual void setProgressMaximum(int maximum) = 0;
  virtual void setProgressValue(int value) = 0;
  /// One step forward, never beyond the maximum.
  virtual void stepProgress() = 0;
  virtual void setAttemptArrowVisible(bool visible) = 0;
  /// Puts the arrow over the power group of attempt 1, 2 or 3.
  virtual void setAttemptArrow(int attempt) = 0;
  /// The date pickers and their labels, as "Все данные" decides.
  virtual void setPeriodEnabled(bool enabled) = 0;
  virtual void applyControlStates(const RadioControlStates& states) = 0;
  /// One line of the radio trace pane.
  virtual void addRadioLogLine(const QString& line) = 0;
  /// The main window's caption (the request count while diagnostic logging is on).
  virtual void setWindowCaption(const QString& caption) = 0;

  // Window-wide.
  virtual void showRadioPage() = 0;
  virtual void UpdateControls() = 0;
  /// Clears the radio set, asking first when askUser and data are unsaved; false on No.
  virtual bool FreeAllDynamicVariable(bool askUser, bool destroy) = 0;
  /// Asks the unsaved-radio-data question when radio data are unsaved; false on No. Nothing
  /// is cleared.
  virtual bool confirmRadioDataLoss() = 0;
  /// Rebuilds the logger grid from the list (and empties the radio set).
  virtual void ShowLoggerList(bool warnIfEmpty) = 0;
  /// Refreshes the logger grid cells, the radio table and the graph lines from the radio set.
  virtual void ShowRadioData() = 0;
};
