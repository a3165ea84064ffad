/*
 * Builds the USB page from its form and adds the parts made in code: the data table, command
 * buttons tied to the window's actions, the one-row logger grid with four labels laid over its
 * cells, the date-range picker rules and the control column. showLoggerInfo fills the row,
 * indicators and gauges from a UsbLoggerInfo, and emptyLoggerInfo returns them to the idle state.
 * placeRowIndicators moves the indicators onto their cells after every resize, horizontal scroll,
 * fit or refill. The indicators' enabled state and gsmModule_ tell that placement which labels may
 * show.
 */
#include "app/UsbPage.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "app/CommandButton.h"
#include "base/Clock.h"
#include "data/DataTableWidget.h"
#include "radio/LoggerGridWidths.h"
#include "radio/RfLoggerIndicators.h"
#include "radio/RfLoggerPicture.h"
#include "ui_UsbPage.h"
#include "usb/UsbDownloadRange.h"
#include "usb/UsbLoggerInfo.h"

namespace {
constexpr int kHeadingHeight = 44;
constexpr int kRowHeight = 20;
// Bounds both the headings taken and the cells written in the logger row.
constexpr int kLoggerColumns = 10;
constexpr int kLampSize = 9;
constexpr int kBarHeight = 5;
const QColor kLampRed(255, 0, 0);
const QColor kLampGreen(0, 128, 0);

/// The error lamp: a filled circle with a dark rim.
QPixmap lampPicture(const QColor& colour) {
  // A transparent pixmap leaves only the circle over the cell. The half-pixel offset and the size
  // minus one keep the antialiased rim inside the 9×9 square.
  QPixmap p(kLampSize, kLampSize);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(160));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(0.5, 0.5, kLampSize - 1, kLampSize - 1));
  return p;
}

/// The signal bar: white over the antenna picture's dark scale.
QPixmap barPicture(int width) {
  // A zero-width pixmap would be null, so the width is raised to at least 1 pixel. The label is
  // still resized to the real width, which can be 0.
  QPixmap p(std::max(width, 1), kBarHeight);
  p.fill(Qt::white);
  return p;
}
}  // namespace

UsbPage::UsbPage(const MeasurementSet& usbSet, const MainActions& actions, const Clock& clock, QWidget* parent)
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
  const int headingHeight = LoggerGridWidths::HeadingHeight(*grid, kHeadingHeight);
  // The header and the grid heights both follow headingHeight. A 44 px heading and a 16 px scroll
  // bar give 44 + 2·20 + 16 + 4 = 104.
  grid->horizontalHeader()->setFixedHeight(headingHeight);
  // Heading and one logger row, with room for the scroll bar that narrow windows need.
  grid->setFixedHeight(headingHeight + 2 * kRowHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  // The headings keep their CR LF breaks; a header view wants plain LF.
  QStringList headings;
  for (const QString& h : LoggerGridHeadings())
    headings << QString(h).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Only the first ten headings are used; any further ones are dropped.
  grid->setHorizontalHeaderLabels(headings.mid(0, kLoggerColumns));
  // The loop reads the first ten entries unchecked, so the returned widths must hold at least ten.
  const std::vector<int> widths = LoggerGridWidths::ForGrid(*grid, UsbLoggerGridBaseWidths());
  for (int c = 0; c < kLoggerColumns; ++c) grid->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  // The indicators are children of the grid's viewport, so their positions are viewport
  // coordinates, the same as the visualRect values used to place them.
  createRowIndicators();
  // The row never shows a selection: focus goes to the page instead.
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFocusPolicy(Qt::NoFocus);
  grid->setRowCount(1);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  // A viewport resize (through eventFilter) and a horizontal scroll both shift the cells, so both
  // re-place the indicators.
  grid->viewport()->installEventFilter(this);
  connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRowIndicators(); });
  // The page starts empty: the information group, the indicators and the row text are all hidden
  // or blank.
  emptyLoggerInfo();

  QLabel* errors = ui_->LabelUsbInfoErrorDesc;
  // Keeps three lines of height whether or not an error text is shown.
  errors->setMinimumHeight(3 * errors->fontMetrics().lineSpacing());
  // While "Все данные" is ticked the date range means nothing.
  connect(ui_->CheckBoxUsbGetAllData, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->LabelUsbFirst, ui_->DateTimePickerUsbFirst,
                                                      ui_->LabelUsbLast, ui_->DateTimePickerUsbLast})
      w->setEnabled(!on);
  });
  // Closing a calendar applies the picker's rule: never past now; the start at the start of
  // its day, the end at the end of its day (or now, today).
  const auto onCalendarClosed = [this, &clock](QDateTimeEdit* edit,
                                               QDateTime (*rule)(const QDateTime&, const QDateTime&)) {
    // The edit takes the chosen date after these signals; the rule runs once it has.
    const auto apply = [edit, rule, &clock] {
      // singleShot(0) runs the rule on the next event-loop pass, once the edit holds the picked
      // date, and the rule receives that date and clock.now(). The edit is the timer's context, so
      // a destroyed edit cancels the timer. The clock is held by reference and must outlive the
      // page.
      QTimer::singleShot(0, edit, [edit, rule, &clock] { edit->setDateTime(rule(edit->dateTime(), clock.now())); });
    };
    // clicked covers a mouse pick, and activated covers Enter or a double click. A double click
    // emits both, so the rule can run twice.
    connect(edit->calendarWidget(), &QCalendarWidget::clicked, this, apply);
    connect(edit->calendarWidget(), &QCalendarWidget::activated, this, apply);
  };
  onCalendarClosed(ui_->DateTimePickerUsbFirst, &UsbDownloadRange::firstPickerClosed);
  onCalendarClosed(ui_->DateTimePickerUsbLast, &UsbDownloadRange::lastPickerClosed);
  column_ = new ControlColumn(ui_->PanelUsbControls, ui_->ScrollBoxUsbCtrls);
  column_->followProgress(ui_->GroupBoxUsbProgress, ui_->ProgressBarUsbExec);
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
  // The lamp starts red; showLoggerInfo repaints it from errorGreen.
  errorLamp_->setPixmap(lampPicture(kLampRed));
  signalPicture_->setPixmap(RfLoggerPicture::Antenna());
}

QGroupBox* UsbPage::infoGroup() const { return ui_->GroupBoxUsbLoggerInfo; }
QGroupBox* UsbPage::progressGroup() const { return ui_->GroupBoxUsbProgress; }
QLabel* UsbPage::errorLabel() const { return ui_->LabelUsbInfoErrorDesc; }
QProgressBar* UsbPage::memoryGauge() const { return ui_->GaugeUsedMemory; }
QProgressBar* UsbPage::chargeGauge() const { return ui_->GaugeCharge; }
QProgressBar* UsbPage::gsmGauge() const { return ui_->GaugeGsmLevel; }
QLabel* UsbPage::gsmLevelLabel() const { return ui_->LabelUsbInfoGsmLevel; }

void UsbPage::setRowText(const QStringList& row) {
  // Writes all ten cells, blanking any cell with no entry, so a short or empty list clears the
  // rest of the row; entries past ten are ignored. Items are created on first write.
  QTableWidget* grid = ui_->StringGridUsbLogger;
  for (int c = 0; c < kLoggerColumns; ++c) {
    const QString text = c < row.size() ? row[c] : QString();
    QTableWidgetItem* item = grid->item(0, c);
    if (!item) {
      item = new QTableWidgetItem;
      grid->setItem(0, c, item);
    }
    item->setText(text);
  }
}

void UsbPage::showLoggerInfo(const UsbLoggerInfo& info) {
  // Labels are enabled before placeRowIndicators runs at the end, because placement changes the
  // visibility of enabled labels only. The signal picture and bar show only with a GSM module.
  setRowText(info.row);
  batteryPicture_->setPixmap(RfLoggerPicture::Battery(info.batteryPicture));
  batteryPicture_->setToolTip(info.batteryHint);
  batteryPicture_->setEnabled(true);
  errorLamp_->setPixmap(lampPicture(info.errorGreen ? kLampGreen : kLampRed));
  errorLamp_->setToolTip(info.errorHint);
  errorLamp_->setEnabled(true);
  errorLamp_->setVisible(true);
  gsmModule_ = info.gsmModule;
  signalPicture_->setToolTip(info.levelHint);
  signalBar_->setToolTip(info.levelHint);
  // The bar lies on the antenna's scale: never narrower than nothing, never past its end.
  const int barWidth = std::clamp(info.signalBarWidth, 0, RfLoggerPicture::AntennaWidth - 17);
  signalBar_->resize(barWidth, kBarHeight);
  signalBar_->setPixmap(barPicture(barWidth));
  signalPicture_->setEnabled(true);
  signalBar_->setEnabled(true);
  batteryPicture_->setVisible(true);
  signalPicture_->setVisible(gsmModule_);
  // A signal width of 0 or less hides the bar even with a GSM module.
  signalBar_->setVisible(gsmModule_ && info.signalBarWidth > 0);

  ui_->GroupBoxUsbProgress->setEnabled(true);
  ui_->GroupBoxUsbLoggerInfo->setEnabled(true);
  ui_->GroupBoxUsbLoggerInfo->setVisible(true);
  ui_->LabelUsbInfoGsmLevel->setEnabled(info.gsmModule);
  ui_->GaugeGsmLevel->setEnabled(info.gsmModule);

  ui_->LabelUsbInfoErrorDesc->setText(info.errorLabel);
  ui_->LabelUsbInfoErrorDesc->setToolTip(info.errorLabelHint);
  // Lime and Yellow map to their names, and any other colour maps to red.
  const char* colour = info.chargeColour == UsbLoggerInfo::Colour::Lime     ? "lime"
                       : info.chargeColour == UsbLoggerInfo::Colour::Yellow ? "yellow"
                                                                            : "red";
  ui_->GaugeCharge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(QLatin1String(colour)));
  ui_->GaugeCharge->setRange(UsbLoggerInfo::kChargeMin, UsbLoggerInfo::kChargeMax);
  ui_->GaugeCharge->setValue(info.chargePosition);
  ui_->GaugeCharge->setToolTip(info.batteryHint);
  // The same colour name is stored as a dynamic property on the gauge, where it can be read back
  // with property().
  ui_->GaugeCharge->setProperty("chargeColour", QString::fromLatin1(colour));
  // The memory range is taken from the logger; emptyLoggerInfo puts it back to 0..128.
  ui_->GaugeUsedMemory->setRange(0, info.memoryMaximum);
  ui_->GaugeUsedMemory->setValue(info.memoryPosition);
  ui_->GaugeUsedMemory->setToolTip(info.memoryHint);
  ui_->GaugeGsmLevel->setRange(UsbLoggerInfo::kGsmMin, UsbLoggerInfo::kGsmMax);
  ui_->GaugeGsmLevel->setValue(info.gsmPosition);
  // Without a GSM module the gauge is disabled and carries no hint.
  ui_->GaugeGsmLevel->setToolTip(info.gsmModule ? info.levelHint : QString());
  // Placed last, after the bar has been resized and every label enabled.
  placeRowIndicators();
}

// Only the text changes; indicators, gauges and gsmModule_ keep their state.
void UsbPage::showFileRow(const QStringList& row) { setRowText(row); }

void UsbPage::emptyLoggerInfo() {
  // Disabling the four labels and clearing gsmModule_ makes later placements leave them hidden
  // until the next showLoggerInfo. The gauges go to their minimum with neutral hints.
  ui_->GroupBoxUsbLoggerInfo->setVisible(false);
  ui_->LabelUsbInfoErrorDesc->clear();
  ui_->LabelUsbInfoErrorDesc->setToolTip(QString());
  ui_->GaugeUsedMemory->setRange(0, 128);
  ui_->GaugeUsedMemory->setValue(0);
  ui_->GaugeUsedMemory->setToolTip(QStringLiteral("0"));
  ui_->GaugeCharge->setRange(UsbLoggerInfo::kChargeMin, UsbLoggerInfo::kChargeMax);
  ui_->GaugeCharge->setValue(UsbLoggerInfo::kChargeMin);
  ui_->GaugeCharge->setToolTip(QStringLiteral("Неизвестно"));
  ui_->GaugeGsmLevel->setRange(UsbLoggerInfo::kGsmMin, UsbLoggerInfo::kGsmMax);
  ui_->GaugeGsmLevel->setValue(UsbLoggerInfo::kGsmMin);
  ui_->GaugeGsmLevel->setToolTip(UsbLoggerInfo::gsmLevelHint(UsbLoggerInfo::kGsmMin));
  ui_->GroupBoxUsbProgress->setEnabled(false);
  // An empty list blanks all ten cells.
  setRowText({});
  gsmModule_ = false;
  for (QLabel* w : {signalPicture_, signalBar_, errorLamp_, batteryPicture_}) {
    w->setEnabled(false);
    w->setVisible(false);
  }
}

void UsbPage::placeRowIndicators() {
  // Cells come from visualRect of row 0, which moves with the horizontal scroll. Column 9 carries
  // the antenna and bar, column 8 the lamp, and column 7 the battery. For example, a battery cell
  // at left 300 and top 20 puts the battery at (340, 24).
  QTableWidget* grid = ui_->StringGridUsbLogger;
  const auto cell = [grid](int column) { return grid->visualRect(grid->model()->index(0, column)); };
  const int width = grid->viewport()->width();
  // An indicator shows only while its column starts inside the grid; a disabled one keeps
  // its visibility (the page hides it when it is emptied).
  const auto place = [width](QLabel* w, const QRect& c, int dx, int dy, bool allowed) {
    w->move(c.left() + dx, c.top() + dy);
    // The test is on the cell's left edge only. A cell that starts inside the viewport keeps its
    // indicator, and the viewport clips whatever sticks out.
    if (c.left() >= width)
      w->setVisible(false);
    else if (w->isEnabled())
      w->setVisible(allowed);
  };
  place(signalPicture_, cell(9), 2, 3, gsmModule_);
  place(signalBar_, cell(9), 17, 5, gsmModule_ && signalBar_->width() > 0);
  place(batteryPicture_, cell(7), 40, 4, true);
  place(errorLamp_, cell(8), 4, 5, true);
  // Keeps the bar stacked over the antenna picture that it overlaps.
  signalBar_->raise();
}

bool UsbPage::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes of the grid's viewport are acted on; every event still goes on to the base
  // filter.
  if (watched == ui_->StringGridUsbLogger->viewport() && event->type() == QEvent::Resize) placeRowIndicators();
  return QWidget::eventFilter(watched, event);
}

void UsbPage::clearLoggerIndicators() {
  // Only these two change. The lamp stays enabled, so a later placeRowIndicators shows it again.
  errorLamp_->setVisible(false);
  batteryPicture_->clear();
}

void UsbPage::enableDownloadRange(bool downloadEnabled) {
  // The tick is read first. The pickers are on only while download is allowed and the box is
  // unticked: with download on and the box ticked, the box is enabled and both pickers are
  // disabled. The labels are left to the toggled handler.
  const bool all = ui_->CheckBoxUsbGetAllData->isChecked();
  ui_->CheckBoxUsbGetAllData->setEnabled(downloadEnabled);
  ui_->DateTimePickerUsbFirst->setEnabled(downloadEnabled && !all);
  ui_->DateTimePickerUsbLast->setEnabled(downloadEnabled && !all);
}

void UsbPage::fit() {
  // Column widths are recomputed from the viewport's current width. The indicators are placed last
  // because the cells have moved.
  QTableWidget* grid = ui_->StringGridUsbLogger;
  const std::vector<int> base = LoggerGridWidths::ForGrid(*grid, UsbLoggerGridBaseWidths());
  const auto widths = LoggerGridColumnWidths(grid->viewport()->width(), base, LoggerGridWidths::Divisor(base));
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) grid->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  table_->ApplySizingRule();
  column_->fit();
  placeRowIndicators();
}
