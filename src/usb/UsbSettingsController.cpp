/*
 * Drives the logger settings page. RefreshSettingsPage empties the page or fills it from the
 * device image as the connection state changes, and ValidateUsbSettings tidies and checks the page
 * values. The write and reset actions send commands through HidDataModule, and their answers
 * return through completion handlers that the constructor registers. During a write, one command
 * runs at a time: each answer copies its value into the device image and sends the next command
 * from the snapshot in writing_. The chain ends with CMD_GET_HEADER in PSUsbReadSettings. The file
 * actions save or load the page values through UsbSettingsFile.
 */
#include "usb/UsbSettingsController.h"

#include "base/Cp1251.h"
#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "usb/HidDataModule.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbHost.h"
#include "usb/UsbPayloads.h"
#include "usb/UsbSettingsFile.h"
#include "usb/UsbState.h"
#include "usb/UsbViewInterface.h"

namespace {

using Bar = UsbViewInterface::Bar;
using Page = UsbViewInterface::Page;

// Shared by the first step of a write and by the same command sent later in the chain.
const QString kPollPeriodError = QStringLiteral("Ошибка записи периода опроса датчиков!");
const QString kRfChannelError = QStringLiteral("Ошибка установки радиоканала!");

/// The captions of the ten text edits, in payload order, with their group where two share one.
const char* const kTextCaptions[10] = {
    "Имя точки доступа (APN)",    "GSM: Имя пользователя",  "GSM: Пароль",  "MQTT: Сервер", "MQTT: Порт",
    "Идентификатор пользователя", "MQTT: Имя пользователя", "MQTT: Пароль", "Топик данных", "Топик конфигурации"};

// Both file dialogs use this request; they differ only in title and start folder.
FileChooser::Request fileRequest(const QString& title, const QString& folder) {
  FileChooser::Request r;
  r.title = title;
  r.kind = FileKind::Settings;
  r.folder = folder;
  r.filter = QStringLiteral("Файл настроек логгера (*.opt);;Все файлы (*)");
  r.defaultSuffix = QStringLiteral("opt");
  return r;
}

/// The first character of text that Windows-1251 lacks; null when there is none.
QChar firstUnencodable(const QString& text) {
  // A character that Cp1251 turns into '?' counts as unencodable, unless it is a literal '?',
  // which encodes to itself and is kept.
  for (const QChar c : text)
    if (Cp1251::fromUnicode(c.unicode()) == '?' && c != QLatin1Char('?')) return c;
  return QChar();
}

}  // namespace

UsbSettingsController::UsbSettingsController(HidDataModule& module, UsbConnectionController& usb,
                                             UsbViewInterface& view, UsbSettingsView& page, UsbHost& host,
                                             UserPrompt& prompt)
    : module_(module), usb_(usb), view_(view), page_(page), host_(host), prompt_(prompt) {
  // The five write commands share one handler, and writeStepDone picks the next step from the
  // command byte of each answer.
  for (uint8_t code : {CMD_SET_GSM_CONFIG, CMD_SET_GSM_SEND_PERIOD, CMD_SET_TIME_ADJUSTMENT, CMD_SET_RF_CHANNEL,
                       CMD_SET_TK_POLL_PERIOD})
    usb_.setCompletionHandler(code, [this](LoggerHidDevice& dev) { return writeStepDone(dev); });
  // The reset has its own handler, which looks at the status byte rather than the write state.
  usb_.setCompletionHandler(CMD_RESET_TO_DEFAULTS, [this](LoggerHidDevice& dev) { return resetDone(dev); });
  // The page starts empty and filled_ starts false, so settingsPageAvailable stays false until the
  // first fill.
  emptyPage();
}

void UsbSettingsController::showSettingsPage() { view_.showPage(Page::Settings); }

// ---- filling the page ----

void UsbSettingsController::RefreshSettingsPage() {
  const uint8_t state = usb_.UsbState();
  const LoggerHidDevice* dev = module_.currentDevice();
  if (state == PSUsbNotConnected || state == PSUsbInit || state == PSUsbFileData || !dev || !dev->hidDevice) {
    // A page already emptied in the same state is not cleared again on every refresh.
    if (filled_ || lastRefreshState_ != state) emptyPage();
  } else if (state == PSUsbReady && lastRefreshState_ != PSUsbReady) {
    // A write or reset that ended without its read chain (a time-out) leaves no title of a
    // running operation behind.
    if (lastRefreshState_ == PSUsbWriteSettings || lastRefreshState_ == PSUsbResetToDefaults)
      view_.setExecutionTitle(Bar::Settings, QString());
    // The page is filled only on the transition into PSUsbReady. Later refreshes while ready keep
    // whatever the user or a file put into the controls.
    fillFromImage(*dev);
  }
  // Remembered so that the next call can detect the transition.
  lastRefreshState_ = state;
}

bool UsbSettingsController::settingsPageAvailable() const {
  const uint8_t state = usb_.UsbState();
  // A page filled earlier still counts as unavailable while the logger is disconnected,
  // initialising or showing file data.
  return filled_ && state != PSUsbNotConnected && state != PSUsbInit && state != PSUsbFileData;
}

void UsbSettingsController::emptyPage() {
  filled_ = false;
  // The default Layout has every flag false, which hides or disables every optional control and
  // the main group.
  layout_ = UsbSettingsView::Layout();
  page_.setLayout(layout_);
  page_.clearFields();
}

void UsbSettingsController::fillFromImage(const LoggerHidDevice& d) {
  // Starts from the page's current values, so controls for modules the logger lacks keep what they
  // hold, for example values loaded from a file.
  UsbSettings s = page_.settings();
  layout_.mainEnabled = true;
  page_.setLoggerTime(UsbPayloads::clockText(d.loggerClock));
  s.tkPollPeriod = d.measPeriodHours;
  s.clockAdjust = d.clockAdjust;
  if (d.rfModule) {
    s.rfChannel = d.rfChannel;
    layout_.rfChannelVisible = true;
    layout_.rfChannelEnabled = true;
  } else {
    // Visibility is left as it was; only emptyPage resets it. Either way rfChannelOffered becomes
    // false, so validation and the write skip the channel.
    layout_.rfChannelEnabled = false;
  }
  if (d.gsmModule) {
    s.gsmSendPeriod = d.gsmSendPeriodHours;
    layout_.gsmPeriodVisible = true;
    layout_.gsmPeriodEnabled = true;
    layout_.gsmGroupsVisible = true;
    s.texts = UsbGsmTexts::fromImage(d);
  } else {
    // As with the channel, the period keeps its visibility but is no longer offered, and the GSM
    // and MQTT groups are hidden.
    layout_.gsmPeriodEnabled = false;
    layout_.gsmGroupsVisible = false;
  }
  page_.setSettings(s);
  page_.setLayout(layout_);
  filled_ = true;
}

// Only warns: the text is not stored or sent anywhere from here.
void UsbSettingsController::loggerTimeEdited(const QString& text) {
  bool hasDigit = false;
  for (const QChar c : text) hasDigit = hasDigit || c.isDigit();
  if (!hasDigit) usb_.tellPlain(QStringLiteral("Указано недопустимое значение даты/времени!"));
}

// ---- validation ----

bool UsbSettingsController::ValidateUsbSettings() {
  UsbSettings s = page_.settings();
  auto texts = s.textFields();
  for (size_t i = 0; i < texts.size(); ++i)
    *texts[i] = texts[i]->trimmed().left(UsbSettings::textWidth(static_cast<int>(i)));
  // Writes the tidied texts back so the edits show exactly what will be sent or saved.
  page_.setSettings(s);

  if (s.tkPollPeriod < 1 || s.tkPollPeriod > 100) {
    usb_.tellPlain(QStringLiteral("Недопустимое значение периода опроса МЦДТ! Задайте значение от 1 до 100"));
    return false;
  }
  if (s.clockAdjust < -499 || s.clockAdjust > 500) {
    usb_.tellPlain(QStringLiteral("Недопустимое значение коррекции хода часов! Задайте значение от -499 до 500"));
    return false;
  }
  // The channel and GSM period are checked only when offered, so a stale value in a hidden or
  // disabled control never blocks a write or a save.
  if (layout_.rfChannelOffered() && (s.rfChannel < 16 || s.rfChannel > 23)) {
    usb_.tellPlain(QStringLiteral("Недопустимое значение радиочастотного канала! Задайте значение от 16 до 23"));
    return false;
  }
  if (layout_.gsmPeriodOffered() && (s.gsmSendPeriod < 12 || s.gsmSendPeriod > 168)) {
    usb_.tellPlain(QStringLiteral("Недопустимое значение периода отправки по GSM! Задайте значение от 12 до 168"));
    return false;
  }
  // The logger and the settings files take Windows-1251 bytes: a character the code page
  // lacks would arrive as '?'.
  for (size_t i = 0; i < texts.size(); ++i) {
    const QChar bad = firstUnencodable(*texts[i]);
    if (bad.isNull()) continue;
    // The caption shares index i with the text, so the box names the field the user has to edit.
    usb_.tellPlain(QStringLiteral("Недопустимый символ «%1» в поле «%2»! Используйте буквы, цифры и знаки кодировки "
                                  "Windows-1251")
                       .arg(bad, QString::fromUtf8(kTextCaptions[i])));
    return false;
  }
  return true;
}

// ---- the write chain ----

bool UsbSettingsController::sendStep(uint8_t code, const QByteArray& payload, const QString& errorBox) {
  const QString name = UsbCommandName(code);
  usb_.usbLog(QStringLiteral("RunCommand(") + name + QLatin1Char(')'));
  // On failure the state is left unchanged and the caller decides what to do next.
  if (!module_.RunCommand(code, payload)) {
    usb_.tellError(errorBox);
    return false;
  }
  usb_.usbLog(usb_.stampedNow(name + QStringLiteral(" started ...")));
  return true;
}

void UsbSettingsController::ActionUsbWriteSettingsExecute() {
  if (usb_.UsbState() != PSUsbReady) {
    usb_.tellWarning(UsbConnectionController::kNotReady);
    return;
  }
  // Validation may rewrite the page texts before the snapshot below is taken.
  if (!ValidateUsbSettings()) return;
  // This snapshot is what every later step sends, so edits made during the chain do not change the
  // values written.
  writing_ = page_.settings();
  // A logger with both modules takes its channel too: the GSM path alone would drop a
  // changed channel and still report the settings written.
  writeRfChannel_ = layout_.rfChannelOffered();
  bool sent = false;
  // The first command depends on the modules. A GSM logger starts with the GSM config, a
  // radio-only logger with the channel, and any other logger with the poll period. With
  // mainEnabled false, nothing is sent.
  if (layout_.gsmGroupsVisible) {
    // Only the GSM path enters PSUsbWriteSettings before its first command is sent; the other
    // paths enter it below, after a successful send.
    usb_.setUsbState(PSUsbWriteSettings);
    sent = sendStep(CMD_SET_GSM_CONFIG, UsbPayloads::gsmConfig(writing_.texts),
                    QStringLiteral("Ошибка записи параметров GSM!"));
  } else if (writeRfChannel_) {
    sent = sendStep(CMD_SET_RF_CHANNEL, UsbPayloads::oneByte(writing_.rfChannel), kRfChannelError);
  } else if (layout_.mainEnabled) {
    sent = sendStep(CMD_SET_TK_POLL_PERIOD, UsbPayloads::oneByte(writing_.tkPollPeriod), kPollPeriodError);
  }
  if (!sent) {
    // The GSM path is already in PSUsbWriteSettings: the commands must show it.
    if (usb_.UsbState() != PSUsbReady) host_.UpdateControls();
    return;
  }
  // This repeats the GSM path's state; for the other paths it makes writeStepDone accept their
  // answers.
  usb_.setUsbState(PSUsbWriteSettings);
  view_.setActionEnabled(UsbAction::WriteSettings, false);
  view_.setProgressRange(Bar::Settings, 0, 6);
  view_.setProgressPosition(Bar::Settings, 0);
  view_.setProgressVisible(Bar::Settings, true);
  view_.setExecutionTitle(Bar::Settings, QStringLiteral("Запись настроек в логгер"));
  view_.setProgressStatus(Bar::Settings, QString());
  usb_.timerProgress().start();
  showSettingsPage();
  host_.UpdateControls();
}

bool UsbSettingsController::writeStepDone(LoggerHidDevice& dev) {
  // Answers that arrive outside a write, including late ones after a time-out, are left alone and
  // return true.
  if (usb_.UsbState() != PSUsbWriteSettings) return true;
  // The first byte of the answer packet names the command that ended.
  const uint8_t code = dev.cmdPacket[0];
  usb_.usbLog(usb_.stampedNow(UsbCommandName(code) + QStringLiteral(" ended")));
  switch (code) {
    // The written texts are copied into the image so it matches the logger until the read at the
    // end of the chain.
    case CMD_SET_GSM_CONFIG: {
      const UsbGsmTexts& t = writing_.texts;
      dev.apn = t.apn;
      dev.apnUser = t.apnUser;
      dev.apnPwd = t.apnPwd;
      dev.mqttHost = t.mqttHost;
      dev.mqttPort = t.mqttPort;
      dev.mqttClientId = t.mqttClientId;
      dev.mqttUser = t.mqttUser;
      dev.mqttPwd = t.mqttPwd;
      dev.mqttDataTopic = t.mqttDataTopic;
      dev.mqttConfigTopic = t.mqttConfigTopic;
      // The chain order is GSM config, GSM send period, clock adjustment, then the channel if
      // writeRfChannel_ is set, and finally the poll period.
      sendStep(CMD_SET_GSM_SEND_PERIOD, UsbPayloads::oneByte(writing_.gsmSendPeriod),
               QStringLiteral("Ошибка записи периода отправки по GSM!"));
      break;
    }
    case CMD_SET_GSM_SEND_PERIOD:
      dev.gsmSendPeriodHours = writing_.gsmSendPeriod;
      sendStep(CMD_SET_TIME_ADJUSTMENT, UsbPayloads::clockAdjust(writing_.clockAdjust),
               QStringLiteral("Ошибка записи коррекции времени!"));
      break;
    case CMD_SET_TIME_ADJUSTMENT:
      dev.clockAdjust = writing_.clockAdjust;
      // A GSM logger with a radio module sends its channel here. Without writeRfChannel_, a
      // changed channel would be dropped.
      if (writeRfChannel_)
        sendStep(CMD_SET_RF_CHANNEL, UsbPayloads::oneByte(writing_.rfChannel), kRfChannelError);
      else
        sendStep(CMD_SET_TK_POLL_PERIOD, UsbPayloads::oneByte(writing_.tkPollPeriod), kPollPeriodError);
      break;
    case CMD_SET_RF_CHANNEL: {
      // The logger answers with the channel it put in force.
      dev.rfChannel = dev.cmdPacket[1];
      // Only the channel control is updated; the other controls keep their current values.
      UsbSettings shown = page_.settings();
      shown.rfChannel = dev.rfChannel;
      page_.setSettings(shown);
      sendStep(CMD_SET_TK_POLL_PERIOD, UsbPayloads::oneByte(writing_.tkPollPeriod), kPollPeriodError);
      break;
    }
    // Any command not matched above also ends the chain here.
    default: {  // CMD_SET_TK_POLL_PERIOD
      dev.measPeriodHours = writing_.tkPollPeriod;
      // The image keeps the poll period in seconds as well; 8 hours gives 28800.
      dev.tkPollPeriodSec = writing_.tkPollPeriod * 3600;
      view_.setActionEnabled(UsbAction::WriteSettings, true);
      // Once the state leaves PSUsbWriteSettings, writeStepDone ignores further answers. When the
      // read brings the state back to PSUsbReady, RefreshSettingsPage refills the page from the
      // image.
      usb_.setUsbState(PSUsbReadSettings);
      usb_.usbLog(QStringLiteral("RunCommand(CMD_GET_HEADER)"));
      if (module_.RunCommand(CMD_GET_HEADER)) {
        view_.setActionEnabled(UsbAction::ReadSettings, false);
        view_.setProgressStatus(Bar::Settings, QStringLiteral("Настройки записаны"));
        usb_.usbLog(usb_.stampedNow(QStringLiteral("CMD_GET_HEADER started ...")));
      } else {
        usb_.tellError(QStringLiteral("Ошибка чтения метаданных!"));
      }
      showSettingsPage();
      break;
    }
  }
  // The next command has emptied the data buffer: nothing is left to dump.
  return false;
}

// ---- reset to defaults ----

void UsbSettingsController::ActionUsbResetToDefaultsExecute() {
  if (usb_.UsbState() != PSUsbReady) {
    usb_.tellWarning(UsbConnectionController::kNotReady);
    return;
  }
  // A declined question ends the action with no command sent and no state change.
  if (!prompt_.question(QStringLiteral("Выполнить сброс настроек в значения по умолчанию?"))) return;
  // The command is sent before the state changes, so a failed send leaves the state at PSUsbReady.
  if (!sendStep(CMD_RESET_TO_DEFAULTS, QByteArray(), QStringLiteral("Ошибка сброса настроек!"))) return;
  usb_.setUsbState(PSUsbResetToDefaults);
  view_.setActionEnabled(UsbAction::ResetToDefaults, false);
  view_.setProgressRange(Bar::Settings, 0, 11);
  view_.setProgressPosition(Bar::Settings, 0);
  view_.setProgressVisible(Bar::Settings, true);
  view_.setExecutionTitle(Bar::Settings, QStringLiteral("Сброс настроек по умолч."));
  view_.setProgressStatus(Bar::Settings, QString());
  usb_.timerProgress().start();
  showSettingsPage();
  host_.UpdateControls();
}

bool UsbSettingsController::resetDone(LoggerHidDevice& dev) {
  // Packets without the done status are left alone, so the reset stays in progress until the done
  // status arrives.
  if (dev.statusByte() != USB_STATUS_DONE) return true;
  usb_.usbLog(usb_.stampedNow(QStringLiteral("CMD_RESET_TO_DEFAULTS ended ...")));
  // Only leaves PSUsbResetToDefaults if the state is still there; any other state set in the
  // meantime is kept.
  if (usb_.UsbState() == PSUsbResetToDefaults) usb_.setUsbState(PSUsbReady);
  view_.setActionEnabled(UsbAction::ResetToDefaults, true);
  usb_.timerProgress().stop();
  view_.setProgressStatus(Bar::Settings, QStringLiteral("Настройки сброшены"));
  view_.setProgressPosition(Bar::Settings, 0);
  view_.setProgressVisible(Bar::Settings, false);
  view_.setExecutionTitle(Bar::Settings, QString());
  showSettingsPage();
  host_.UpdateControls();
  // A fresh read of the logger's settings lets the page show the defaults that the logger now
  // holds.
  usb_.UsbReadSettings();
  return true;
}

// ---- settings files ----

void UsbSettingsController::ActionConfigFileSaveAsExecute(FileChooser& files, const QString& folder) {
  // The page is shown and the controls are updated before the dialog opens.
  showSettingsPage();
  host_.UpdateControls();
  const QString path = files.saveFileName(fileRequest(QStringLiteral("Сохранить настройки в файл"), folder));
  // A cancelled dialog returns an empty path and nothing happens. Validation runs only once a path
  // is chosen, and it trims the page texts before they are saved.
  if (path.isEmpty() || !ValidateUsbSettings()) return;
  QString problem;
  if (!UsbSettingsFile::save(path, page_.settings(), &problem))
    usb_.tellError(QStringLiteral("Не удалось записать файл настроек ") + path + QStringLiteral("!\n") + problem);
}

void UsbSettingsController::ActionConfigFileOpenExecute(FileChooser& files, const QString& folder) {
  showSettingsPage();
  host_.UpdateControls();
  const QString path = files.openFileName(fileRequest(QStringLiteral("Открыть настройки из файла"), folder));
  if (path.isEmpty()) return;
  const UsbSettingsFile::Reading r = UsbSettingsFile::read(path);
  if (!r.ok) {
    usb_.tellError(r.error);
    return;
  }
  // The page takes the file's values, including texts longer than their fields; nothing is written
  // to the logger until the user writes the settings.
  page_.setSettings(r.settings);
  // Warnings about missing, unreadable or over-long keys come after the values are shown, and they
  // do not undo them.
  if (const QString warning = r.warningText(); !warning.isEmpty()) usb_.tellWarning(warning);
}
