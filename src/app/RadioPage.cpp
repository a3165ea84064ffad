/*
 * Builds the radio page from its form and adds two widgets to the form's left layout: the logger
 * grid, built over the given rows, and a data table showing the radio measurement set. Each
 * command button of the form is tied to the shared action for its command. The three power radio
 * groups get button groups whose ids are the power values. A ControlColumn is made around the
 * control panel. The accessors hand form widgets to other code, such as the settings binding.
 * placeAttemptArrow moves the attempt arrow, and fit() resizes the grid, the table and the column
 * in turn.
 */
#include "app/RadioPage.h"

#include <QButtonGroup>

#include "app/CommandButton.h"
#include "data/DataTableWidget.h"
#include "radio/RfLoggerGrid.h"
#include "ui_RadioPage.h"

RadioPage::RadioPage(RfLoggerRows& rows, const MeasurementSet& radioSet, const MainActions& actions, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::RadioPage>()) {
  ui_->setupUi(this);
  // A download of many loggers ends with a few lines of results for each: they scroll within
  // two lines' height rather than pushing the commands below out of the column.
  ui_->ScrollExecution->setMaximumHeight(ui_->LabelExecution->fontMetrics().lineSpacing() * 2);
  ui_->ScrollExecution->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  ui_->ScrollExecution->viewport()->setAutoFillBackground(false);
  // The grid is created without a parent; insertWidget below makes the page its parent.
  loggerGrid_ = new RfLoggerGrid(rows);
  // In the left layout the grid takes index 0 with stretch 2. The table, inserted at index 2 with
  // stretch 3, lands after the layout's first form item, so spare height splits 2:3 between them.
  ui_->leftLayout->insertWidget(0, loggerGrid_, 2);
  table_ = new DataTableWidget(DataTableWidget::Page::Radio);
  table_->setMeasurementSet(&radioSet);
  table_->setActions(actions.action(Command::ShowGraphic), actions.action(Command::ExportToExcel));
  ui_->leftLayout->insertWidget(2, table_, 3);

  const std::pair<QToolButton*, Command> buttons[] = {
      {ui_->ButtonRfChangeLoggerList, Command::RfChangeLoggerList},
      {ui_->ButtonRfDevListFileOpen, Command::RfDevListFileOpen},
      {ui_->ButtonRfDevListFileSave, Command::RfDevListFileSave},
      {ui_->ButtonRfComPortConnect, Command::RfComPortConnect},
      {ui_->ButtonRfComPortDisconnect, Command::RfComPortDisconnect},
      {ui_->ButtonRfDownloadData, Command::RfDownloadData},
      {ui_->ButtonRfSaveDataToFile, Command::RfSaveDataToFile},
      {ui_->ButtonRfCancelOperation, Command::RfCancelOperation},
      {ui_->ButtonRfStartMeas, Command::RfStartMeas},
      {ui_->ButtonRfClearLoggerData, Command::RfClearLoggerData},
      {ui_->ButtonRfSyncTime, Command::RfSyncTime},
      {ui_->ButtonRfSetTkPollPeriod, Command::RfSetTkPollPeriod},
      {ui_->ButtonRfSetRadiochannel, Command::RfSetRadiochannel},
  };
  // Triggering and enabling stay with the shared actions; the buttons only present them.
  for (const auto& [button, command] : buttons) setCommandButton(button, actions.action(command));

  powerGroups_ = {ui_->RadioGrPower1, ui_->RadioGrPower2, ui_->RadioGrPower3};
  attemptBoxes_ = {ui_->CheckBoxAttempt1, ui_->CheckBoxAttempt2, ui_->CheckBoxAttempt3};
  const std::array<std::array<QRadioButton*, 3>, 3> items = {{
      {ui_->RadioPower1Item0, ui_->RadioPower1Item1, ui_->RadioPower1Item2},
      {ui_->RadioPower2Item0, ui_->RadioPower2Item1, ui_->RadioPower2Item2},
      {ui_->RadioPower3Item0, ui_->RadioPower3Item1, ui_->RadioPower3Item2},
  }};
  for (size_t g = 0; g < 3; ++g) {
    // The group's parent is the power group box, so it lives as long as that box.
    auto* group = new QButtonGroup(powerGroups_[g]);
    group->setObjectName(QStringLiteral("RadioGrPower%1Items").arg(g + 1));
    // Ids 0 to 2 are the stored power values: ProgramSettingsBinding::apply checks
    // button(power[g]), and collect reads checkedId().
    for (int item = 0; item < 3; ++item) group->addButton(items[g][static_cast<size_t>(item)], item);
    powerButtons_[g] = group;
    // A power group takes part only when its attempt is ticked.
    connect(attemptBoxes_[g], &QCheckBox::toggled, powerGroups_[g], &QWidget::setEnabled);
  }
  column_ = new ControlColumn(ui_->PanelRfControls, ui_->ScrollBoxRfCtrls);
  column_->followProgress(ui_->GroupBoxRfProgress, ui_->ProgrBarExecution);
}

RadioPage::~RadioPage() = default;

QPlainTextEdit* RadioPage::memo() const { return ui_->Memo1; }
QComboBox* RadioPage::portBox() const { return ui_->ComboBoxPortNum; }
QSpinBox* RadioPage::channelSpin() const { return ui_->JvSpinEditRfChannel; }
QSpinBox* RadioPage::newChannelSpin() const { return ui_->JvSpinEditNewRfChannel; }
QSpinBox* RadioPage::pollPeriodSpin() const { return ui_->JvSpinEditTkPollPeriod; }
QSlider* RadioPage::blockSizeSlider() const { return ui_->TrackBarDataBlockSize; }
QDateTimeEdit* RadioPage::beginEdit() const { return ui_->DateTimeBegin; }
QDateTimeEdit* RadioPage::finishEdit() const { return ui_->DateTimeFinish; }
QCheckBox* RadioPage::allDataBox() const { return ui_->CheckBoxRfGetAllData; }
QLabel* RadioPage::executionLabel() const { return ui_->LabelExecution; }
QLabel* RadioPage::currentDevStatusLabel() const { return ui_->JvLabelCurrDevStatus; }
QProgressBar* RadioPage::executionBar() const { return ui_->ProgrBarExecution; }
QScrollArea* RadioPage::controlScroll() const { return ui_->ScrollBoxRfCtrls; }
QGroupBox* RadioPage::exchangeGroup() const { return ui_->GroupBoxRfExchange; }
QLabel* RadioPage::beginLabel() const { return ui_->LabelRfBegin; }
QLabel* RadioPage::finishLabel() const { return ui_->LabelRfFinish; }
QLabel* RadioPage::attemptArrow() const { return ui_->ImageArrowAttemptPtr; }

void RadioPage::placeAttemptArrow(int attempt) {
  // Attempts outside 0 to 2 are ignored, and the arrow stays where it is.
  if (attempt < 0 || attempt > 2) return;
  ui_->powersLayout->removeWidget(ui_->ImageArrowAttemptPtr);
  // The arrow is removed first so that it leaves its old cell, then placed in row 0 at column 1 +
  // attempt: attempt 0 goes to column 1, and attempt 2 goes to column 3.
  ui_->powersLayout->addWidget(ui_->ImageArrowAttemptPtr, 0, 1 + attempt, Qt::AlignHCenter);
}

void RadioPage::fit() {
  // The steps run in this order: the grid's columns first, then the table's sizing rule, then the
  // control column.
  loggerGrid_->FitColumns();
  table_->ApplySizingRule();
  column_->fit();
}
