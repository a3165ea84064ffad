#include "app/UsbPage.h"

#include <QHeaderView>
#include <QStyle>

#include "app/CommandButton.h"
#include "data/DataTableWidget.h"
#include "radio/RfLoggerIndicators.h"
#include "ui_UsbPage.h"

namespace {
constexpr int kHeadingHeight = 44;
constexpr int kRowHeight = 20;
constexpr int kLoggerColumns = 10;
}  // namespace

UsbPage::UsbPage(const TMeasurementSet& usbSet, const MainActions& actions, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UsbPage>()) {
  ui_->setupUi(this);
  table_ = new DataTableWidget(DataTableWidget::Page::Usb);
  table_->setMeasurementSet(&usbSet);
  table_->setActions(actions.action(Command::ShowGraphic), actions.action(Command::ExportToExcel));
  ui_->leftLayout->insertWidget(2, table_, 3);

  const std::pair<QToolButton*, Command> buttons[] = {
      {ui_->ButtonUsbConnect, Command::UsbConnect},
      {ui_->ButtonUsbDisconnect, Command::UsbDisconnect},
      {ui_->ButtonUsbCancelDataLoading, Command::UsbCancelDataLoading},
      {ui_->ButtonUsbStartMeas, Command::UsbStartMeas},
      {ui_->ButtonUsbClearLoggerData, Command::UsbClearLoggerData},
      {ui_->ButtonUsbStartGsmSending, Command::UsbStartGsmSending},
  };
  for (const auto& [button, command] : buttons) setCommandButton(button, actions.action(command));
  // The column's buttons carry shorter captions than the menus.
  setCommandButton(ui_->ButtonUsbDownloadData, actions.action(Command::UsbDownloadData), QStringLiteral("Принять"));
  setCommandButton(ui_->ButtonUsbSaveDataToFile, actions.action(Command::UsbSaveDataToFile),
                   QStringLiteral("Сохранить"));

  QTableWidget* grid = ui_->StringGridUsbLogger;
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setFixedHeight(kHeadingHeight);
  // Heading and one logger row, with room for the scroll bar that narrow windows need.
  grid->setFixedHeight(kHeadingHeight + 2 * kRowHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  // The headings keep their CR LF breaks; a header view wants plain LF.
  QStringList headings;
  for (const QString& h : LoggerGridHeadings())
    headings << QString(h).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  grid->setHorizontalHeaderLabels(headings.mid(0, kLoggerColumns));
  const std::vector<int>& widths = UsbLoggerGridBaseWidths();
  for (int c = 0; c < kLoggerColumns; ++c) grid->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  createRowIndicators();

  QLabel* errors = ui_->LabelUsbInfoErrorDesc;
  errors->setMinimumHeight(3 * errors->fontMetrics().lineSpacing());
  // While "Все данные" is ticked the date range means nothing.
  connect(ui_->CheckBoxUsbGetAllData, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->LabelUsbFirst, ui_->DateTimePickerUsbFirst,
                                                      ui_->LabelUsbLast, ui_->DateTimePickerUsbLast})
      w->setEnabled(!on);
  });
  column_ = new ControlColumn(ui_->PanelUsbControls, ui_->ScrollBoxUsbCtrls);
}

UsbPage::~UsbPage() = default;

QTableWidget* UsbPage::loggerGrid() const { return ui_->StringGridUsbLogger; }
QPlainTextEdit* UsbPage::memo() const { return ui_->Memo2; }
QCheckBox* UsbPage::allDataBox() const { return ui_->CheckBoxUsbGetAllData; }
QDateTimeEdit* UsbPage::firstEdit() const { return ui_->DateTimePickerUsbFirst; }
QDateTimeEdit* UsbPage::lastEdit() const { return ui_->DateTimePickerUsbLast; }
QLabel* UsbPage::executionLabel() const { return ui_->LabelUsbExecution; }
QProgressBar* UsbPage::executionBar() const { return ui_->ProgressBarUsbExec; }
QLabel* UsbPage::progressStatusLabel() const { return ui_->JvLabelUsbProgressStatus; }

void UsbPage::createRowIndicators() {
  // Placed over the logger row; hidden and disabled until a logger is shown.
  const auto indicator = [this](const char* name, QRect rect, const QString& hint) {
    auto* w = new QLabel(ui_->StringGridUsbLogger->viewport());
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(rect);
    w->setToolTip(hint);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setVisible(false);
    w->setEnabled(false);
    return w;
  };
  signalPicture_ = indicator("ImageUsbSignal", {124, 19, 76, 12}, {});
  signalBar_ = indicator("ShapeUsbSignalBar", {139, 21, 10, 5}, {});
  errorLamp_ = indicator("ShapeUsbErrorLamp", {236, 21, 9, 9}, QStringLiteral("Нет ошибок"));
  batteryPicture_ = indicator("ImageUsbBattery", {207, 20, 24, 12}, {});
  signalBar_->setStyleSheet(QStringLiteral("background: white;"));
  errorLamp_->setStyleSheet(QStringLiteral("background: red; border-radius: 4px;"));
}

void UsbPage::clearLoggerIndicators() {
  errorLamp_->setVisible(false);
  batteryPicture_->clear();
}

void UsbPage::enableDownloadRange(bool downloadEnabled) {
  const bool all = ui_->CheckBoxUsbGetAllData->isChecked();
  ui_->CheckBoxUsbGetAllData->setEnabled(downloadEnabled);
  ui_->DateTimePickerUsbFirst->setEnabled(downloadEnabled && !all);
  ui_->DateTimePickerUsbLast->setEnabled(downloadEnabled && !all);
}

void UsbPage::fit() {
  QTableWidget* grid = ui_->StringGridUsbLogger;
  const auto widths =
      LoggerGridColumnWidths(grid->viewport()->width(), UsbLoggerGridBaseWidths(), UsbLoggerGridWidthDivisor);
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) grid->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  table_->ApplySizingRule();
  column_->fit();
}
