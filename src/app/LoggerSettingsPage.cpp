#include "app/LoggerSettingsPage.h"

#include <QHeaderView>

#include "app/CommandButton.h"
#include "ui_LoggerSettingsPage.h"

namespace {

constexpr int kInfoColumnWidth = 200;
constexpr int kInfoRowHeight = 20;

// A two-column grid of names and values, sized to its cells exactly: each column and row
// plus one grid line each, one more, and two pixels of frame.
void setUpInfoGrid(QTableWidget* grid, const QStringList& names) {
  const int rows = static_cast<int>(names.size());
  grid->setRowCount(rows);
  grid->setColumnCount(2);
  grid->horizontalHeader()->setVisible(false);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setDefaultSectionSize(kInfoColumnWidth);
  grid->verticalHeader()->setDefaultSectionSize(kInfoRowHeight);
  grid->verticalHeader()->setMinimumSectionSize(kInfoRowHeight);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int r = 0; r < rows; ++r) {
    auto* item = new QTableWidgetItem(names[r]);
    item->setBackground(grid->palette().button());
    grid->setItem(r, 0, item);
  }
  grid->setFixedSize(2 * kInfoColumnWidth + 2 + 1 + 2, rows * kInfoRowHeight + rows + 1 + 2);
}

}  // namespace

LoggerSettingsPage::LoggerSettingsPage(const MainActions& actions, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::LoggerSettingsPage>()) {
  ui_->setupUi(this);
  const std::pair<QToolButton*, Command> buttons[] = {
      {ui_->ButtonUsbReadSettings, Command::UsbReadSettings},
      {ui_->ButtonUsbWriteSettings, Command::UsbWriteSettings},
      {ui_->ButtonConfigFileSaveAs, Command::ConfigFileSaveAs},
      {ui_->ButtonConfigFileOpen, Command::ConfigFileOpen},
      {ui_->ButtonUsbPcTimeSync, Command::UsbPcTimeSync},
      {ui_->ButtonUsbGsmTimeSync, Command::UsbGsmTimeSync},
  };
  for (const auto& [button, command] : buttons) setCommandButton(button, actions.action(command));
  setCommandButton(ui_->ButtonUsbResetToDefaults, actions.action(Command::UsbResetToDefaults),
                   QStringLiteral("Сброс настроек по умолч."));

  QLineEdit* time = ui_->JvMaskEditUsbLoggerTime;
  time->setMinimumWidth(time->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16);
  setUpInfoGrid(ui_->StringGridUsbLoggerInfo,
                {QStringLiteral("Версия микропрограммы"), QStringLiteral("Объём внутренней памяти"),
                 QStringLiteral("Свободно внутренней памяти"), QStringLiteral("Занято внутренней памяти"),
                 QStringLiteral("Всего замеров")});
  setUpInfoGrid(ui_->StringGridUsbLoggerStatus,
                {QStringLiteral("Напряжение батареи"), QStringLiteral("Инициализация МЦДТ"),
                 QStringLiteral("Следующий запуск чтения МЦДТ"), QStringLiteral("Следующий запуск отправки по GSM"),
                 QStringLiteral("Уровень сигнала GSM"), QStringLiteral("Код ошибки")});
  column_ = new ControlColumn(ui_->PanelCfgControls, ui_->ScrollBoxCfgCtrls);
}

LoggerSettingsPage::~LoggerSettingsPage() = default;

QLineEdit* LoggerSettingsPage::loggerTimeEdit() const { return ui_->JvMaskEditUsbLoggerTime; }
QSpinBox* LoggerSettingsPage::pollPeriodSpin() const { return ui_->JvSpinEditUsbLoggerTkPollPeriod; }
QSpinBox* LoggerSettingsPage::rfChannelSpin() const { return ui_->JvSpinEditUsbLoggerRfChannel; }
QSpinBox* LoggerSettingsPage::gsmSendPeriodSpin() const { return ui_->JvSpinEditUsbLoggerGsmSendPeriod; }
QSpinBox* LoggerSettingsPage::clockAdjustSpin() const { return ui_->JvSpinEditUsbLoggerClockAdjust; }
QTableWidget* LoggerSettingsPage::infoGrid() const { return ui_->StringGridUsbLoggerInfo; }
QTableWidget* LoggerSettingsPage::statusGrid() const { return ui_->StringGridUsbLoggerStatus; }
QGroupBox* LoggerSettingsPage::summaryGroup() const { return ui_->GroupBoxUsbLoggerSummary; }
QLabel* LoggerSettingsPage::executionLabel() const { return ui_->LabelSettingsExecution; }
QProgressBar* LoggerSettingsPage::executionBar() const { return ui_->ProgressBarSettingsExec; }
QLabel* LoggerSettingsPage::progressStatusLabel() const { return ui_->JvLabelSettingsProgressStatus; }

void LoggerSettingsPage::fit() { column_->fit(); }
