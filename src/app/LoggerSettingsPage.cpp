/*
 * Builds the logger settings page from its form. It binds the page's tool buttons to the shared
 * main-window actions, sizes the two read-only info grids to their content, masks both password
 * fields behind a hold-to-reveal eye, and lets a ControlColumn manage the command column. settings
 * and setSettings copy values between the widgets and a UsbSettings, pairing the text fields by
 * position through textEdits. setLayout shows, hides and enables parts of the form, and leaving
 * the logger time field emits loggerTimeLeft with its text.
 */
#include "app/LoggerSettingsPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

#include "app/CommandButton.h"
#include "ui_LoggerSettingsPage.h"

namespace {

constexpr int kInfoColumnWidth = 200;
constexpr int kInfoRowHeight = 20;

// A two-column grid of names and values, sized to its cells exactly: each column and row
// plus one grid line each, one more, and two pixels of frame. Columns are 200 pixels and rows
// 20 unless the platform's font needs more room for the names.
void setUpInfoGrid(QTableWidget* grid, const QStringList& names) {
  const int rows = static_cast<int>(names.size());
  const QFontMetrics metrics = grid->fontMetrics();
  // The margin allows for the focus frame on both sides of a cell plus two pixels. Example: with a
  // metric of 2 the margin is 8, so a name 210 pixels wide widens both columns to 218.
  const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
  int columnWidth = kInfoColumnWidth;
  for (const QString& name : names) columnWidth = std::max(columnWidth, metrics.horizontalAdvance(name) + margin);
  // Rows are at least 20 pixels, or the font's height plus 4 when that is taller.
  const int rowHeight = std::max(kInfoRowHeight, metrics.height() + 4);
  grid->setRowCount(rows);
  grid->setColumnCount(2);
  grid->horizontalHeader()->setVisible(false);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  // The minimum section size is set as well as the default, so rows cannot shrink below what their
  // text needs.
  grid->verticalHeader()->setMinimumSectionSize(rowHeight);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Scroll bars are off because the fixed size below already fits every cell.
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int r = 0; r < rows; ++r) {
    auto* item = new QTableWidgetItem(names[r]);
    // Name cells take the button colour, which sets them apart from the value cells in the second
    // column; those are left empty here.
    item->setBackground(grid->palette().button());
    grid->setItem(r, 0, item);
  }
  // Example: five rows of 20 pixels and 200-pixel columns give 405 by 108, that is 2*200+2+1+2
  // wide and 5*20+5+1+2 high.
  grid->setFixedSize(2 * columnWidth + 2 + 1 + 2, rows * rowHeight + rows + 1 + 2);
}

QIcon revealIcon(const QColor& colour) {
  QPixmap eye(16, 16);
  eye.fill(Qt::transparent);
  QPainter p(&eye);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 1.5));
  QPainterPath lids;
  lids.moveTo(1, 8);
  lids.quadTo(8, 1, 15, 8);
  lids.quadTo(8, 15, 1, 8);
  p.drawPath(lids);
  p.setBrush(colour);
  p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
  p.end();
  // The theme's icon is preferred. The drawn eye, in the field's text colour, is used only where
  // the theme has none.
  return QIcon::fromTheme(QStringLiteral("view-reveal-symbolic"), QIcon(eye));
}

// A password shows as dots; the eye in its field shows it only while held down, so it is
// never left readable on the screen.
void maskPassword(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  QAction* reveal = edit->addAction(revealIcon(edit->palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
  reveal->setToolTip(QStringLiteral("Показать пароль, пока кнопка нажата"));
  reveal->setObjectName(edit->objectName() + QStringLiteral("Reveal"));
  // addAction puts a tool button into the field. The button is found among the action's associated
  // objects and given the action's object name.
  for (QObject* shown : reveal->associatedObjects()) {
    auto* button = qobject_cast<QAbstractButton*>(shown);
    if (!button) continue;
    button->setObjectName(reveal->objectName());
    // Pressing shows the plain text, and releasing goes back to dots.
    QObject::connect(button, &QAbstractButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    QObject::connect(button, &QAbstractButton::released, edit, [edit] { edit->setEchoMode(QLineEdit::Password); });
  }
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
  // These buttons take their captions from their actions.
  for (const auto& [button, command] : buttons) setCommandButton(button, actions.action(command));
  // This button keeps its own shorter caption, which is restored after every change of the action.
  setCommandButton(ui_->ButtonUsbResetToDefaults, actions.action(Command::UsbResetToDefaults),
                   QStringLiteral("Сброс настроек по умолч."));

  QLineEdit* time = ui_->JvMaskEditUsbLoggerTime;
  // Wide enough for a date and time in the sample's format, plus 16 pixels.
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
  // When a settings job shows its progress bar, the column scrolls the progress group into view.
  column_->followProgress(ui_->GroupBoxCfgProgress, ui_->ProgressBarSettingsExec);
  for (QLineEdit* password : {ui_->LabeledEditUsbLoggerGsmApnPwd, ui_->LabeledEditMqttUserPwd}) maskPassword(password);

  // The spins take any integer (the form gives them the whole range): the limits are the
  // validation's to tell, and a spin that narrowed a value would change a setting from a file
  // behind the user's back. They stay as narrow as the numbers the loggers use.
  for (QSpinBox* spin : {pollPeriodSpin(), rfChannelSpin(), gsmSendPeriodSpin(), clockAdjustSpin()})
    spin->setMaximumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("-0000000000")) + 32);
  // The field is shown only; a change by the program leaves it unmodified.
  connect(time, &QLineEdit::textChanged, time, [time] { time->setModified(false); });
  // The page filters the field's events so that it can report focus loss; see eventFilter.
  time->installEventFilter(this);
}

bool LoggerSettingsPage::eventFilter(QObject* watched, QEvent* event) {
  // The text is sent each time focus leaves the field, whether or not it changed.
  if (watched == ui_->JvMaskEditUsbLoggerTime && event->type() == QEvent::FocusOut)
    emit loggerTimeLeft(ui_->JvMaskEditUsbLoggerTime->text());
  return QWidget::eventFilter(watched, event);
}

// The order must match UsbSettings::textFields, because settings and setSettings pair the two
// arrays by index.
std::array<QLineEdit*, 10> LoggerSettingsPage::textEdits() const {
  return {ui_->LabeledEditUsbLoggerGsmApnName,
          ui_->LabeledEditUsbLoggerGsmApnUsername,
          ui_->LabeledEditUsbLoggerGsmApnPwd,
          ui_->LabeledEditMqttServer,
          ui_->LabeledEditMqttPort,
          ui_->LabeledEditMqttUserId,
          ui_->LabeledEditMqttUserName,
          ui_->LabeledEditMqttUserPwd,
          ui_->LabeledEditMqttDataTopic,
          ui_->LabeledEditMqttConfigTopic};
}

UsbSettings LoggerSettingsPage::settings() const {
  UsbSettings s;
  s.tkPollPeriod = pollPeriodSpin()->value();
  s.clockAdjust = clockAdjustSpin()->value();
  s.rfChannel = rfChannelSpin()->value();
  s.gsmSendPeriod = gsmSendPeriodSpin()->value();
  const auto edits = textEdits();
  const auto texts = s.textFields();
  // Each edit's text is written through the matching field pointer into the copy s.
  for (size_t i = 0; i < edits.size(); ++i) *texts[i] = edits[i]->text();
  return s;
}

void LoggerSettingsPage::setSettings(const UsbSettings& s) {
  pollPeriodSpin()->setValue(s.tkPollPeriod);
  clockAdjustSpin()->setValue(s.clockAdjust);
  rfChannelSpin()->setValue(s.rfChannel);
  gsmSendPeriodSpin()->setValue(s.gsmSendPeriod);
  const auto edits = textEdits();
  const auto texts = s.textFields();
  for (size_t i = 0; i < edits.size(); ++i) edits[i]->setText(*texts[i]);
}

void LoggerSettingsPage::setLoggerTime(const QString& text) { ui_->JvMaskEditUsbLoggerTime->setText(text); }

// Only the time field and the spins are emptied; the text fields keep what they hold.
void LoggerSettingsPage::clearFields() {
  ui_->JvMaskEditUsbLoggerTime->clear();
  for (QSpinBox* spin : {pollPeriodSpin(), rfChannelSpin(), gsmSendPeriodSpin(), clockAdjustSpin()}) spin->clear();
}

void LoggerSettingsPage::setLayout(const Layout& layout) {
  ui_->GroupBoxMainParams->setEnabled(layout.mainEnabled);
  // These widgets are enabled one by one as well as through their group.
  for (QWidget* w : {static_cast<QWidget*>(ui_->LabelUsbLoggerTime), static_cast<QWidget*>(loggerTimeEdit()),
                     static_cast<QWidget*>(ui_->LabelUsbLoggerTkPollPeriod), static_cast<QWidget*>(pollPeriodSpin())})
    w->setEnabled(layout.mainEnabled);
  for (QWidget* w : {static_cast<QWidget*>(ui_->LabelUsbLoggerRfChannel), static_cast<QWidget*>(rfChannelSpin())}) {
    w->setVisible(layout.rfChannelVisible);
    w->setEnabled(layout.rfChannelEnabled);
  }
  for (QWidget* w :
       {static_cast<QWidget*>(ui_->LabelUsbLoggerGsmSendPeriod), static_cast<QWidget*>(gsmSendPeriodSpin())}) {
    w->setVisible(layout.gsmPeriodVisible);
    w->setEnabled(layout.gsmPeriodEnabled);
  }
  // The clock correction is kept and written but never shown.
  ui_->LabelUsbLoggerClockAdjust->setVisible(false);
  clockAdjustSpin()->setVisible(false);
  // The GSM and MQTT groups share one visibility switch.
  ui_->GroupBoxGsmParams->setVisible(layout.gsmGroupsVisible);
  ui_->GroupBoxMqttParams->setVisible(layout.gsmGroupsVisible);
}

// Defined here, where Ui::LoggerSettingsPage is a complete type, because unique_ptr needs the
// complete type to destroy it.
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

// Passes on to the column's width rule for its current height.
void LoggerSettingsPage::fit() { column_->fit(); }
