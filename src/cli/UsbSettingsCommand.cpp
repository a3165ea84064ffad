// tundrabase-cli usb settings|configure|reset-settings: the logger settings page without a
// window. The same settings logic as the GUI's runs over a settings "page" held in memory.
#include "cli/UsbSettingsCommand.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "cli/CliUsbView.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbHost.h"
#include "usb/UsbSettingsController.h"
#include "usb/UsbSettingsView.h"

namespace {

/// Longest a logger may take for a connection, a write chain or a reset with its re-read:
/// the reset alone may take 20 s.
constexpr int kDeadlineMs = 45000;

const char* const kUsage =
    "usb settings [--simulate[=gsm|rf|plain]] [--json]\n"
    "  usb settings [--simulate[=gsm|rf|plain]] --save FILE.opt\n"
    "  usb configure [--simulate[=gsm|rf|plain]] FILE.opt\n"
    "  usb reset-settings [--simulate[=gsm|rf|plain]]";

/// The simulated logger asked for: none, or its kind; false for an option that is none.
bool simulateOption(const QString& arg, std::optional<UsbSimKind>& kind) {
  if (arg == QLatin1String("--simulate")) {
    kind = UsbSimKind::GsmRf;
    return true;
  }
  if (!arg.startsWith(QLatin1String("--simulate="))) return false;
  kind = UsbLoggerSimulator::kindFromName(arg.mid(11));
  return kind.has_value();
}

int usage() {
  std::fprintf(stderr, "Использование: tundrabase-cli %s\n", kUsage);
  return 2;
}

/// The settings page's progress texts are what the commands report.
class CliView : public CliUsbView {
 public:
  CliView() : CliUsbView(Page::Settings) {}
  void setProgressStatus(Bar bar, const QString& text) override {
    if (bar == Bar::Settings) settingsStatus = text;
  }
  QString settingsStatus;
};

/// The settings page held in memory.
class CliSettingsPage : public UsbSettingsView {
 public:
  UsbSettings settings() const override { return values; }
  void setSettings(const UsbSettings& s) override { values = s; }
  void setLoggerTime(const QString& text) override { loggerTime = text; }
  void clearFields() override { loggerTime.clear(); }
  void setLayout(const Layout& l) override { layout = l; }
  UsbSettings values;
  Layout layout;
  QString loggerTime;
};

/// The window's refresh: the settings page follows the connection.
class CliHost : public UsbHost {
 public:
  bool ClearUsbData(bool, bool) override { return true; }
  void UpdateControls() override {
    if (settings) settings->RefreshSettingsPage();
  }
  UsbSettingsController* settings = nullptr;
};

/// Boxes become lines on stderr. The one question asked here is the reset's, which the
/// command itself has already answered.
class CliPrompt : public UserPrompt {
 public:
  bool show(Kind kind, const QString&, const QString& text) override {
    if (kind == Kind::Question || kind == Kind::WarningQuestion) return true;
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    if (kind != Kind::Warning && kind != Kind::Information) failed = true;
    return true;
  }
  bool failed = false;
};

class OneFile : public FileChooser {
 public:
  explicit OneFile(QString path) : path_(std::move(path)) {}
  QString openFileName(const Request&) override { return path_; }
  QString saveFileName(const Request&) override { return path_; }

 private:
  QString path_;
};

/// One connected logger with the GUI's USB logic over it.
struct Session {
  std::unique_ptr<HidBackend> backend;
  CliView view;
  CliSettingsPage page;
  CliHost host;
  CliPrompt prompt;
  std::unique_ptr<HidDataModule> module;
  std::unique_ptr<UsbConnectionController> usb;
  std::unique_ptr<UsbSettingsController> settings;

  explicit Session(std::optional<UsbSimKind> simulate) {
    backend = CliUsbBackend(simulate);
    module = std::make_unique<HidDataModule>(*backend, Clock::system());
    module->setView(&view);
    usb = std::make_unique<UsbConnectionController>(*module, view, host, prompt, Clock::system());
    settings = std::make_unique<UsbSettingsController>(*module, *usb, view, page, host, prompt);
    host.settings = settings.get();
  }
  ~Session() {
    host.settings = nullptr;
    settings.reset();
    usb.reset();
    module.reset();  // hands the device back before the backend goes
  }

  /// Runs the event loop until the logger is idle again, a box reported a failure, the
  /// logger is pulled out or the deadline passes. True when the logger is idle in
  /// PSUsbReady with no failure on the way.
  bool waitUntilReady() {
    if (usb->UsbState() == PSUsbReady) return !prompt.failed;
    QEventLoop loop;
    bool unplugged = false;
    QObject::connect(module.get(), &HidDataModule::usbCommandDone, &loop, [&] {
      if (usb->UsbState() == PSUsbReady || prompt.failed) loop.quit();
    });
    QObject::connect(module.get(), &HidDataModule::currentDeviceUnplugged, &loop, [&] {
      unplugged = true;
      loop.quit();
    });
    QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (unplugged) {
      std::fprintf(stderr, "%s\n", "USB-логгер был отключен");
      return false;
    }
    if (prompt.failed) return false;
    if (usb->UsbState() != PSUsbReady) {
      std::fprintf(stderr, "%s\n", "Логгер не ответил вовремя.");
      return false;
    }
    return true;
  }

  /// Connects and reads the logger; false after a message on stderr.
  bool connect() {
    usb->ActionUsbConnectExecute();
    if (usb->UsbState() != PSUsbInit) {
      if (!prompt.failed)
        std::fprintf(
            stderr, "%s\n",
            (view.status.isEmpty() ? QStringLiteral("USB-логгер не найден.") : view.status).toUtf8().constData());
      return false;
    }
    if (!waitUntilReady()) return false;
    host.UpdateControls();
    return true;
  }
};

void line(const char* label, const QString& value) { std::printf("%s: %s\n", label, value.toUtf8().constData()); }

void printSettings(const Session& s, bool json) {
  const LoggerHidDevice& d = *s.module->currentDevice();
  const UsbSettings& v = s.page.values;
  const UsbSettingsView::Layout& l = s.page.layout;
  if (json) {
    QJsonObject o;
    o[QStringLiteral("logger")] = d.loggerId;
    o[QStringLiteral("loggerTime")] = s.page.loggerTime;
    o[QStringLiteral("gsmModule")] = d.gsmModule != 0;
    o[QStringLiteral("rfModule")] = d.rfModule != 0;
    o[QStringLiteral("tkPollPeriod")] = v.tkPollPeriod;
    o[QStringLiteral("clockAdjust")] = v.clockAdjust;
    if (l.rfChannelOffered()) o[QStringLiteral("rfChannel")] = v.rfChannel;
    if (l.gsmGroupsVisible) {
      o[QStringLiteral("gsmSendPeriod")] = v.gsmSendPeriod;
      const char* const names[10] = {"apnName",    "apnUserName",  "apnUserPwd",  "mqttServer",    "mqttPort",
                                     "mqttUserId", "mqttUserName", "mqttUserPwd", "mqttDataTopic", "mqttConfigTopic"};
      const auto texts = v.textFields();
      for (size_t i = 0; i < texts.size(); ++i) o[QLatin1String(names[i])] = *texts[i];
    }
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Indented).constData());
    return;
  }
  line("Логгер", d.loggerId);
  line("Дата, время", s.page.loggerTime);
  line("Период опроса МЦДТ, ч", QString::number(v.tkPollPeriod));
  line("Коррекция хода часов, ppm", QString::number(v.clockAdjust));
  if (l.rfChannelOffered()) line("№ радиочастотного канала", QString::number(v.rfChannel));
  if (!l.gsmGroupsVisible) return;
  line("Период отправки по GSM, ч", QString::number(v.gsmSendPeriod));
  const char* const labels[10] = {"Имя точки доступа (APN)",
                                  "GSM: Имя пользователя",
                                  "GSM: Пароль",
                                  "MQTT: Сервер",
                                  "MQTT: Порт",
                                  "MQTT: Идентификатор пользователя",
                                  "MQTT: Имя пользователя",
                                  "MQTT: Пароль",
                                  "MQTT: Топик данных",
                                  "MQTT: Топик конфигурации"};
  const auto texts = v.textFields();
  for (size_t i = 0; i < texts.size(); ++i) line(labels[i], *texts[i]);
}

/// Names the settings the logger reports otherwise than they were written; empty when none.
QStringList refused(const UsbSettings& wanted, const UsbSettings& got, bool rf, bool gsm) {
  QStringList out;
  const auto check = [&out](const char* label, const QString& a, const QString& b) {
    if (a != b)
      out << QStringLiteral("Логгер не принял настройку «%1»: записано «%2», в логгере «%3».")
                 .arg(QString::fromUtf8(label), a, b);
  };
  check("Период опроса МЦДТ, ч", QString::number(wanted.tkPollPeriod), QString::number(got.tkPollPeriod));
  if (rf) check("№ радиочастотного канала", QString::number(wanted.rfChannel), QString::number(got.rfChannel));
  if (gsm) {
    check("Период отправки по GSM, ч", QString::number(wanted.gsmSendPeriod), QString::number(got.gsmSendPeriod));
    check("Коррекция хода часов, ppm", QString::number(wanted.clockAdjust), QString::number(got.clockAdjust));
    const auto a = wanted.textFields();
    const auto b = got.textFields();
    for (size_t i = 0; i < a.size(); ++i) check("GSM/MQTT", *a[i], *b[i]);
  }
  return out;
}

int runSettings(const QStringList& args) {
  std::optional<UsbSimKind> simulate;
  bool json = false;
  QString saveTo;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i].startsWith(QLatin1String("--simulate"))) {
      if (!simulateOption(args[i], simulate)) return usage();
    } else if (args[i] == QLatin1String("--json")) {
      json = true;
    } else if (args[i] == QLatin1String("--save") && i + 1 < args.size()) {
      saveTo = args[++i];
    } else {
      return usage();
    }
  }
  if (json && !saveTo.isEmpty()) return usage();
  Session s(simulate);
  if (!s.connect()) return 1;
  if (saveTo.isEmpty()) {
    printSettings(s, json);
    return 0;
  }
  OneFile file(saveTo);
  s.settings->ActionConfigFileSaveAsExecute(file, QString());
  return s.prompt.failed ? 1 : 0;
}

int runConfigure(const QStringList& args) {
  std::optional<UsbSimKind> simulate;
  QString path;
  for (const QString& a : args) {
    if (a.startsWith(QLatin1String("--simulate"))) {
      if (!simulateOption(a, simulate)) return usage();
    } else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) {
      path = a;
    } else {
      return usage();
    }
  }
  if (path.isEmpty()) return usage();
  Session s(simulate);
  if (!s.connect()) return 1;
  OneFile file(path);
  s.settings->ActionConfigFileOpenExecute(file, QString());
  if (s.prompt.failed) return 1;
  const UsbSettingsView::Layout layout = s.settings->layout();
  s.settings->ActionUsbWriteSettingsExecute();
  if (s.prompt.failed || s.usb->UsbState() == PSUsbReady) return 1;  // refused before anything went out
  const UsbSettings wanted = s.page.values;
  if (!s.waitUntilReady()) return 1;
  s.host.UpdateControls();
  printSettings(s, false);
  const QStringList notTaken = refused(wanted, s.page.values, layout.rfChannelOffered(), layout.gsmGroupsVisible);
  for (const QString& t : notTaken) std::fprintf(stderr, "%s\n", t.toUtf8().constData());
  return notTaken.isEmpty() ? 0 : 1;
}

int runReset(const QStringList& args) {
  std::optional<UsbSimKind> simulate;
  for (const QString& a : args)
    if (!simulateOption(a, simulate)) return usage();
  Session s(simulate);
  if (!s.connect()) return 1;
  s.settings->ActionUsbResetToDefaultsExecute();
  if (s.prompt.failed || s.usb->UsbState() != PSUsbResetToDefaults) return 1;
  if (!s.waitUntilReady()) return 1;
  s.host.UpdateControls();
  printSettings(s, false);
  return 0;
}

}  // namespace

const char* UsbSettingsCommandUsage() { return kUsage; }

int RunUsbSettingsCommand(const QStringList& args) {
  if (args.isEmpty()) return -1;
  const QString& name = args.first();
  const QStringList rest = args.mid(1);
  if (name == QLatin1String("settings")) return runSettings(rest);
  if (name == QLatin1String("configure")) return runConfigure(rest);
  if (name == QLatin1String("reset-settings")) return runReset(rest);
  return -1;
}
