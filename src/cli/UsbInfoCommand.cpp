/*
 * Implements usb info: it connects to the first USB logger, or to a GSM+radio simulator with
 * --simulate, and prints the logger's parameters. runUsbInfo wires a HID backend, a data module, a
 * console view, a stub host and a stderr prompt into a UsbConnectionController. It then starts the
 * connection and runs a Qt event loop while the read chain proceeds. The loop stops when the
 * controller leaves PSUsbInit, when the device is unplugged or when a fixed deadline passes. Only
 * a logger that ends in PSUsbReady is printed, one "label: value" line per field. Every failure
 * writes a reason to stderr and returns 1.
 */
#include "cli/UsbInfoCommand.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/StringFunc.h"
#include "cli/CliStderrPrompt.h"
#include "cli/CliUsbView.h"
#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbHost.h"
#include "usb/UsbPayloads.h"

namespace {

// The deadline covers the whole read chain. It is a single timer started once and never restarted
// by progress.
constexpr int kDeadlineMs = 15000;

// No window exists: there is no received data to clear, and no controls to refresh.
class CliHost : public UsbHost {
 public:
  bool ClearUsbData(bool, bool) override { return true; }
  void UpdateControls() override {}
};

void line(const QString& label, const QString& value) {
  std::printf("%s: %s\n", label.toUtf8().constData(), value.toUtf8().constData());
}

// Any nonzero flag byte counts as present.
QString yesNo(uint8_t v) { return v ? QStringLiteral("есть") : QStringLiteral("нет"); }

void printImage(const LoggerHidDevice& d) {
  const QString model = ModelNameRu(d.loggerId);
  line(QStringLiteral("Логгер"),
       model.isEmpty() ? d.loggerId : d.loggerId + QStringLiteral(" (") + model + QLatin1Char(')'));
  line(QStringLiteral("Термокоса"), QStringLiteral("тип %1, № %2").arg(d.tkType).arg(d.tkSerial));
  QStringList sensors;
  // Each distance is reinterpreted as signed 16-bit before labelling, so stored values above 32767
  // become negative; for example, 65535 becomes -1.
  for (uint16_t distance : d.distances) sensors << QString::number(SensorLabelNumber(static_cast<int16_t>(distance)));
  line(QStringLiteral("Датчиков"),
       QString::number(d.sensorCount) +
           (sensors.isEmpty() ? QString() : QStringLiteral(" (") + sensors.join(QLatin1Char(' ')) + QLatin1Char(')')));
  line(QStringLiteral("Период опроса, ч"), QString::number(d.measPeriodHours));
  line(QStringLiteral("Всего замеров"), QString::number(d.totalRecCount));
  line(QStringLiteral("Дата, время логгера"), UsbPayloads::clockText(d.loggerClock));
  // The voltage is stored in hundredths of a volt: 372 prints as "3.72 В".
  line(QStringLiteral("Напряжение батареи"), QString::number(d.supplyVoltage / 100.0, 'f', 2) + QStringLiteral(" В"));
  line(QStringLiteral("Версия микропрограммы"), d.firmwareVersion);
  line(QStringLiteral("Объём внутренней памяти"), GroupThousands(d.memoryCapacity) + QStringLiteral(" Б"));
  line(QStringLiteral("Свободно внутренней памяти"), GroupThousands(d.freeMemory) + QStringLiteral(" Б"));
  line(QStringLiteral("Идентификатор памяти"), d.memoryChipId.trimmed());
  line(QStringLiteral("Модуль GSM"), yesNo(d.gsmModule));
  // The channel is shown only alongside a present radio module. Otherwise the line just says it is
  // absent.
  line(QStringLiteral("Радиомодуль"),
       d.rfModule ? yesNo(d.rfModule) + QStringLiteral(", канал %1").arg(d.rfChannel) : yesNo(0));
  line(QStringLiteral("Код ошибки"), QString::number(d.configErrorCode) + QStringLiteral(" ") + d.configErrorText);
  line(QStringLiteral("Следующий запуск чтения МЦДТ"), UsbPayloads::clockText(d.nextTkReadWakeup));
  // The GSM period, next wake-up and signal level are printed only for loggers with a GSM module.
  // The APN and MQTT lines below are printed either way.
  if (d.gsmModule) {
    line(QStringLiteral("Период отправки по GSM, ч"), QString::number(d.gsmSendPeriodHours));
    line(QStringLiteral("Следующий запуск отправки по GSM"), UsbPayloads::clockText(d.nextGsmSendWakeup));
    line(QStringLiteral("Уровень сигнала GSM (сырой)"), QString::number(d.gsmSignalLevel));
  }
  line(QStringLiteral("GSM APN"), d.apn);
  line(QStringLiteral("GSM пользователь"), d.apnUser);
  line(QStringLiteral("GSM пароль"), d.apnPwd);
  line(QStringLiteral("MQTT сервер"), d.mqttHost);
  line(QStringLiteral("MQTT порт"), d.mqttPort);
  line(QStringLiteral("MQTT идентификатор"), d.mqttClientId);
  line(QStringLiteral("MQTT пользователь"), d.mqttUser);
  line(QStringLiteral("MQTT пароль"), d.mqttPwd);
  line(QStringLiteral("MQTT топик данных"), d.mqttDataTopic);
  line(QStringLiteral("MQTT топик конфигурации"), d.mqttConfigTopic);
}

// Writes the text to stderr and returns 1, so callers can write "return fail(...)".
int fail(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  return 1;
}

}  // namespace

const char* const kUsbInfoUsage = "Использование: tundrabase-cli usb info [--simulate]\n";

// Any argument other than --simulate is rejected; repeating it changes nothing. With no arguments
// the real USB backend is used.
CliParsed<UsbInfoOptions> parseUsbInfoArguments(const QStringList& args) {
  UsbInfoOptions o;
  for (const QString& a : args) {
    if (a != QLatin1String("--simulate")) return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    o.simulate = true;
  }
  return o;
}

int runUsbInfo(const UsbInfoOptions& options) {
  const bool simulate = options.simulate;
  std::unique_ptr<HidBackend> backend =
      CliUsbBackend(simulate ? std::optional<UsbSimKind>(UsbSimKind::GsmRf) : std::nullopt);
  CliUsbView view;
  CliHost host;
  CliStderrPrompt prompt;
  auto module = std::make_unique<HidDataModule>(*backend, Clock::system());
  module->setView(&view);
  UsbConnectionController controller(*module, view, host, prompt, Clock::system());

  controller.ActionUsbConnectExecute();
  // If the controller is not in PSUsbInit right after the connect call, the read chain never
  // started, so there is nothing to wait for.
  if (controller.UsbState() != PSUsbInit) {
    // A logger that is present but cannot be opened has said why in the status panel.
    if (!view.status.isEmpty()) return fail(view.status);
    // A prompt that has already shown text has reported the failure itself, so only the exit code
    // is returned, to avoid a second message.
    return prompt.lastText().isEmpty() ? fail(QStringLiteral("Соединение с прибором не установлено!")) : 1;
  }

  QEventLoop loop;
  QObject::connect(module.get(), &HidDataModule::usbCommandDone, &loop, [&] {
    // The loop keeps running while the controller is still in PSUsbInit, because more commands of
    // the read chain are due. Any other state ends the wait.
    if (controller.UsbState() != PSUsbInit) loop.quit();
  });
  QObject::connect(module.get(), &HidDataModule::currentDeviceUnplugged, &loop, [&] { loop.quit(); });
  QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
  loop.exec();

  // The deadline, an unplug and a failed read all land here. The status-panel text is preferred
  // over the generic time-out message.
  if (controller.UsbState() != PSUsbReady) {
    if (!view.status.isEmpty()) return fail(view.status);
    return fail(UsbConnectionController::kTimeoutBox);
  }
  // The device image is printed before the module is released, because the module still owns the
  // device it describes.
  printImage(*module->currentDevice());
  module.reset();  // hands the device back before the backend goes
  return 0;
}
