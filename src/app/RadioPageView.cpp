/*
 * Adapts the radio page's widgets, the window's command actions and one status label to the view
 * interface that the radio operations talk through. Reads gather the current inputs from the spin
 * boxes, slider, button groups, check boxes and pickers into one value. Writes push text,
 * progress, the attempt arrow and enabled states back to the same widgets. Window-wide refreshes
 * are forwarded to the Window functions given at construction. The view keeps references to the
 * page and the actions, so both must outlive it, and bind must run before the page's commands can
 * reach the operations.
 */
#include "app/RadioPageView.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>

#include "app/MainActions.h"
#include "app/RadioPage.h"
#include "radio/RadioOperations.h"

RadioPageView::RadioPageView(RadioPage& page, MainActions& actions, QLabel* statusLabel, Window window)
    : page_(page), actions_(actions), statusLabel_(statusLabel), window_(std::move(window)) {}

QString RadioPageView::portText() const { return page_.portBox()->currentText(); }

// Snapshot of every input a radio command reads, taken at the moment of the call. power[i] is the
// checked id of attempt i's button group, or -1 when no button in it is checked.
RadioExchangeInputs RadioPageView::exchangeInputs() const {
  RadioExchangeInputs in;
  in.channel = page_.channelSpin()->value();
  in.newChannel = page_.newChannelSpin()->value();
  in.pollPeriodHours = page_.pollPeriodSpin()->value();
  in.packetSize = page_.blockSizeSlider()->value();
  for (int i = 0; i < 3; ++i) {
    in.power[static_cast<size_t>(i)] = page_.powerButtons(i)->checkedId();
    in.attempt[static_cast<size_t>(i)] = page_.attemptBox(i)->isChecked();
  }
  in.allData = page_.allDataBox()->isChecked();
  in.begin = page_.beginEdit()->dateTime();
  in.finish = page_.finishEdit()->dateTime();
  return in;
}

void RadioPageView::setChannel(int channel) { page_.channelSpin()->setValue(channel); }

void RadioPageView::setBeginDate(const QDateTime& value) { page_.beginEdit()->setDateTime(value); }

void RadioPageView::setFinishDate(const QDateTime& value) { page_.finishEdit()->setDateTime(value); }

// Only panels 0 and 1 are routed: 0 goes to the window's link-status function, 1 to the status
// label, and any other number is ignored.
void RadioPageView::setStatusPanel(int panel, const QString& text) {
  if (panel == 0)
    window_.setLinkStatus(text);
  else if (panel == 1)
    statusLabel_->setText(text);
}

void RadioPageView::setExecutionText(const QString& text) { page_.executionLabel()->setText(text); }

void RadioPageView::setCurrentDevStatus(const QString& text) {
  // The tooltip repeats the text, so a status too long for the label's width can still be read in
  // full.
  page_.currentDevStatusLabel()->setText(text);
  page_.currentDevStatusLabel()->setToolTip(text);
}

void RadioPageView::setCurrentDevStatusVisible(bool visible) { page_.currentDevStatusLabel()->setVisible(visible); }

void RadioPageView::setProgressVisible(bool visible) { page_.executionBar()->setVisible(visible); }

void RadioPageView::setProgressMaximum(int maximum) { page_.executionBar()->setMaximum(maximum); }

void RadioPageView::setProgressValue(int value) { page_.executionBar()->setValue(value); }

void RadioPageView::stepProgress() {
  // Advances by one and stops at the maximum: with maximum 10 and value 10 the bar stays at 10.
  QProgressBar* bar = page_.executionBar();
  bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

void RadioPageView::setAttemptArrowVisible(bool visible) { page_.attemptArrow()->setVisible(visible); }

void RadioPageView::setAttemptArrow(int attempt) {
  // Attempt n runs at the power chosen in group n, so the arrow points at that group.
  page_.placeAttemptArrow(attempt - 1);
}

void RadioPageView::setPeriodEnabled(bool enabled) {
  // The two editors and their two labels are switched together.
  for (QWidget* w :
       std::initializer_list<QWidget*>{page_.beginEdit(), page_.finishEdit(), page_.beginLabel(), page_.finishLabel()})
    w->setEnabled(enabled);
}

void RadioPageView::applyControlStates(const RadioControlStates& s) {
  // The six commands that talk to loggers over the link all follow the single commands flag.
  // Connect, disconnect, cancel, the two list-file commands and changing the list each have a flag
  // of their own.
  const std::pair<Command, bool> commands[] = {
      {Command::RfDevListFileOpen, s.listFileOpen},
      {Command::RfDevListFileSave, s.listFileSave},
      {Command::RfChangeLoggerList, s.changeList},
      {Command::RfComPortConnect, s.connect},
      {Command::RfComPortDisconnect, s.disconnect},
      {Command::RfDownloadData, s.commands},
      {Command::RfStartMeas, s.commands},
      {Command::RfClearLoggerData, s.commands},
      {Command::RfSyncTime, s.commands},
      {Command::RfSetTkPollPeriod, s.commands},
      {Command::RfSetRadiochannel, s.commands},
      {Command::RfCancelOperation, s.cancel},
  };
  for (const auto& [command, on] : commands) actions_.setEnabled(command, on);
  page_.portBox()->setEnabled(s.portBox);
  page_.exchangeGroup()->setEnabled(s.exchange);
  // The poll period and new channel spins feed only their own commands, so they share the
  // commandInputs flag rather than the exchange group's.
  page_.pollPeriodSpin()->setEnabled(s.commandInputs);
  page_.newChannelSpin()->setEnabled(s.commandInputs);
  page_.allDataBox()->setEnabled(s.allDataBox);
  setPeriodEnabled(s.period);
}

void RadioPageView::addRadioLogLine(const QString& line) { page_.memo()->appendPlainText(line); }

// window() is the page's top-level widget, so the caption lands on the main window rather than on
// the page.
void RadioPageView::setWindowCaption(const QString& caption) { page_.window()->setWindowTitle(caption); }

void RadioPageView::bind(RadioOperations& operations) {
  // Binds only the link-side commands; opening and saving the list file and changing the list are
  // not bound here. The operations object must outlive the bound actions, which call through ops.
  RadioOperations* ops = &operations;
  const std::pair<Command, void (RadioOperations::*)()> commands[] = {
      {Command::RfComPortConnect, &RadioOperations::ActionRfComPortConnectExecute},
      {Command::RfComPortDisconnect, &RadioOperations::ActionRfComPortDisconnectExecute},
      {Command::RfDownloadData, &RadioOperations::ActionRfDownloadDataExecute},
      {Command::RfStartMeas, &RadioOperations::ActionRfStartMeasExecute},
      {Command::RfClearLoggerData, &RadioOperations::ActionRfClearLoggerDataExecute},
      {Command::RfSyncTime, &RadioOperations::ActionRfSyncTimeExecute},
      {Command::RfSetTkPollPeriod, &RadioOperations::ActionRfSetTkPollPeriodExecute},
      {Command::RfSetRadiochannel, &RadioOperations::ActionRfSetRadiochannelExecute},
      {Command::RfCancelOperation, &RadioOperations::ActionRfCancelOperationExecute},
  };
  for (const auto& [command, execute] : commands)
    actions_.bind(command, [ops, execute = execute] { (ops->*execute)(); });
  // The pickers' rules apply when a date was chosen in the calendar, after the editor took it.
  QDateTimeEdit* begin = page_.beginEdit();
  QDateTimeEdit* finish = page_.finishEdit();
  // The queued connection supplies the "after" of the note above. It defers the handler to the
  // next event-loop pass, so dateTime() returns the picked date rather than the previous one.
  // Passing ops as the context drops the connection if the operations object is destroyed.
  QObject::connect(
      begin->calendarWidget(), &QCalendarWidget::clicked, ops,
      [begin, ops] { ops->DateTimeBeginCloseUp(begin->dateTime()); }, Qt::QueuedConnection);
  QObject::connect(
      finish->calendarWidget(), &QCalendarWidget::clicked, ops,
      [finish, ops] { ops->DateTimeFinishCloseUp(finish->dateTime()); }, Qt::QueuedConnection);
  // clicked fires only on user clicks, not on setChecked from code, so the operations hear only
  // the user's changes to the box.
  QObject::connect(page_.allDataBox(), &QCheckBox::clicked, ops, &RadioOperations::CheckBoxRfGetAllDataClick);
}
