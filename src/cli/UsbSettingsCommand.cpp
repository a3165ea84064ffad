// The same settings logic as the window's runs over a settings "page" held in memory.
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
#include "cli/CliStderrPrompt.h"
#include "cli/CliUsbSimulation.h"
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

/// The settings page's progress texts are what the commands report.
class CliView : public CliUsbView {
 public:
  // The view starts on the settings page, so the settings controller's page-dependent paths behave
  // as they do in the window.
  CliView() : CliUsbView(Page::Settings) {}
  void setProgressStatus(Bar bar, const QString& text) override {
    // Only the settings bar's latest text is kept; earlier texts are overwritten.
    if (bar == Bar::Settings) settingsStatus = text;
  }
  QString settingsStatus;
};

/// The settings page held in memory.
class CliSettingsPage : public UsbSettingsView {
 public:
  // Returns exactly what the controller last stored, so a file loaded by the open action becomes
  // the values that the write sends.
  UsbSettings settings() const override { return values; }
  void setSettings(const UsbSettings& s) override { values = s; }
  void setLoggerTime(const QString& text) override { loggerTime = text; }
  // Only the logger time is cleared; the stored values and layout remain until the next
  // setSettings or setLayout.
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
  // The pointer is null until Session wires it and again during teardown. Calls at those times do
  // nothing.
  void UpdateControls() override {
    if (settings) settings->RefreshSettingsPage();
  }
  UsbSettingsController* settings = nullptr;
};

// Answers both the open and save dialogs with the one path from the command line, so the file
// actions run without asking.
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
  // The backend is declared first, but the destructor releases the other members explicitly, from
  // last to first, before the backend goes.
  std::unique_ptr<HidBackend> backend;
  CliView view;
  CliSettingsPage page;
  CliHost host;
  // The one question asked here is the reset's, which the command itself has answered.
  CliStderrPrompt prompt{CliStderrPrompt::Questions::AcceptSilently};
  std::unique_ptr<HidDataModule> module;
  std::unique_ptr<UsbConnectionController> usb;
  std::unique_ptr<UsbSettingsController> settings;

  // Each object takes references to the ones built before it: backend, then module, then
  // connection controller, then settings controller. The host is given the settings controller
  // only once it exists.
  explicit Session(std::optional<UsbSimKind> simulate) {
    backend = CliUsbBackend(simulate);
    module = std::make_unique<HidDataModule>(*backend, Clock::system());
    module->setView(&view);
    usb = std::make_unique<UsbConnectionController>(*module, view, host, prompt, Clock::system());
    settings = std::make_unique<UsbSettingsController>(*module, *usb, view, page, host, prompt);
    host.settings = settings.get();
  }
  ~Session() {
    // The host is detached first, so a refresh during teardown cannot reach a settings controller
    // that is being destroyed.
    host.settings = nullptr;
    settings.reset();
    usb.reset();
    module.reset();  // hands the device back before the backend goes
  }

  /// Runs the event loop until the logger is idle again, a box reported a failure, the
  /// logger is pulled out or the deadline passes. True when the logger is idle in
  /// PSUsbReady with no failure on the way.
  bool waitUntilReady() {
    // A logger that is already idle needs no loop. The result then depends only on whether a box
    // has already reported a failure.
    if (usb->UsbState() == PSUsbReady) return !prompt.failed();
    QEventLoop loop;
    bool unplugged = false;
    QObject::connect(module.get(), &HidDataModule::usbCommandDone, &loop, [&] {
      // A failure ends the wait at once, rather than after the 45 s deadline.
      if (usb->UsbState() == PSUsbReady || prompt.failed()) loop.quit();
    });
    QObject::connect(module.get(), &HidDataModule::currentDeviceUnplugged, &loop, [&] {
      unplugged = true;
      loop.quit();
    });
    QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Unplugging is checked before a failure, and a failure before the state. A failure has
    // already been printed by the prompt, so it returns false silently.
    if (unplugged) {
      std::fprintf(stderr, "%s\n", "USB-логгер был отключен");
      return false;
    }
    if (prompt.failed()) return false;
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
      // A prompt that has failed has already printed its reason, so no second message is written.
      if (!prompt.failed())
        std::fprintf(
            stderr, "%s\n",
            (view.status.isEmpty() ? QStringLiteral("USB-логгер не найден.") : view.status).toUtf8().constData());
      return false;
    }
    if (!waitUntilReady()) return false;
    // Fills the page from the logger just read: its values, layout and logger time, which
    // printSettings reads.
    host.UpdateControls();
    return true;
  }
};

void line(const char* label, const QString& value) { std::printf("%s: %s\n", label, value.toUtf8().constData()); }

// Prints the settings as JSON or as text lines. The radio channel appears only when the layout
// offers it, and the GSM period and text fields only when the GSM groups are visible.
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
      // The names are matched to textFields() by position, so their order must follow that list.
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

/// Takes the simulate option at arg; false when arg is none. A kind there is not is a problem.
bool takeSimulate(const QString& arg, std::optional<UsbSimKind>& kind, QString& problem) {
  // Returns true for any simulate option, valid or not, so the caller stops trying other flags. A
  // problem is set only when the kind is unknown.
  if (!CliUsbSimulation::isOption(arg)) return false;
  kind = CliUsbSimulation::kindOf(arg);
  // Without '=', indexOf returns -1, so the whole argument is quoted. For "--simulate=xyz" the
  // message names "xyz".
  if (!kind) problem = QStringLiteral("неизвестный вид логгера: ") + arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
  return true;
}

}  // namespace

const char* const kUsbSettingsUsage =
    "Использование: tundrabase-cli usb settings [--simulate[=gsm|rf|plain]] [--json]\n"
    "       tundrabase-cli usb settings [--simulate[=gsm|rf|plain]] --save FILE.opt\n";
const char* const kUsbConfigureUsage =
    "Использование: tundrabase-cli usb configure [--simulate[=gsm|rf|plain]] FILE.opt\n";
const char* const kUsbResetUsage = "Использование: tundrabase-cli usb reset-settings [--simulate[=gsm|rf|plain]]\n";

// The simulate option, --json and --save may come in any order; a repeated --save keeps the last
// path. --json and --save together are rejected after the loop.
CliParsed<UsbSettingsOptions> parseUsbSettingsArguments(const QStringList& args) {
  UsbSettingsOptions o;
  QString problem;
  for (int i = 0; i < args.size(); ++i) {
    if (takeSimulate(args[i], o.simulate, problem)) {
      if (!problem.isEmpty()) return CliProblem{problem};
    } else if (args[i] == QLatin1String("--json")) {
      o.json = true;
    } else if (args[i] == QLatin1String("--save")) {
      if (i + 1 >= args.size()) return CliProblem{QStringLiteral("нет значения у параметра --save")};
      o.saveTo = args[++i];
    } else {
      return CliProblem{QStringLiteral("неизвестный параметр ") + args[i]};
    }
  }
  if (o.json && !o.saveTo.isEmpty()) return CliProblem{QStringLiteral("--json не сочетается с --save")};
  return o;
}

// Takes exactly one file name; a second one is an error, as is any other argument that starts with
// "--".
CliParsed<UsbConfigureOptions> parseUsbConfigureArguments(const QStringList& args) {
  UsbConfigureOptions o;
  QString problem;
  for (const QString& a : args) {
    if (takeSimulate(a, o.simulate, problem)) {
      if (!problem.isEmpty()) return CliProblem{problem};
    } else if (a.startsWith(QLatin1String("--"))) {
      return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    } else if (!o.fileName.isEmpty()) {
      return CliProblem{QStringLiteral("лишний параметр ") + a};
    } else {
      o.fileName = a;
    }
  }
  if (o.fileName.isEmpty()) return CliProblem{QStringLiteral("не задан файл настроек")};
  return o;
}

// Accepts simulate options only; anything else is an unknown parameter.
CliParsed<UsbResetOptions> parseUsbResetArguments(const QStringList& args) {
  UsbResetOptions o;
  QString problem;
  for (const QString& a : args) {
    if (!takeSimulate(a, o.simulate, problem)) return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    if (!problem.isEmpty()) return CliProblem{problem};
  }
  return o;
}

// Connects, then either prints the settings or saves them through the settings controller's save
// action, using the given path.
int runUsbSettings(const UsbSettingsOptions& o) {
  const std::optional<UsbSimKind> simulate = o.simulate;
  const bool json = o.json;
  const QString& saveTo = o.saveTo;
  Session s(simulate);
  if (!s.connect()) return 1;
  if (saveTo.isEmpty()) {
    printSettings(s, json);
    return 0;
  }
  OneFile file(saveTo);
  s.settings->ActionConfigFileSaveAsExecute(file, QString());
  // The save action reports its own errors through the prompt, so its failure flag decides the
  // exit code.
  return s.prompt.failed() ? 1 : 0;
}

// Loads the file into the page and writes it to the logger. After waiting for the logger's
// re-read, it prints the result and compares it with what was written.
int runUsbConfigure(const UsbConfigureOptions& o) {
  const std::optional<UsbSimKind> simulate = o.simulate;
  const QString& path = o.fileName;
  Session s(simulate);
  if (!s.connect()) return 1;
  OneFile file(path);
  s.settings->ActionConfigFileOpenExecute(file, QString());
  if (s.prompt.failed()) return 1;
  // The layout is taken before writing, so the fields compared afterwards are the ones the written
  // values were shown under.
  const UsbSettingsView::Layout layout = s.settings->layout();
  s.settings->ActionUsbWriteSettingsExecute();
  // A state of PSUsbReady right after the write call means no write chain started.
  if (s.prompt.failed() || s.usb->UsbState() == PSUsbReady) return 1;  // refused before anything went out
  // The page still holds the values loaded from the file. The refresh after the wait overwrites
  // them with what the logger reports.
  const UsbSettings wanted = s.page.values;
  if (!s.waitUntilReady()) return 1;
  s.host.UpdateControls();
  printSettings(s, false);
  const QStringList notTaken = refused(wanted, s.page.values, layout.rfChannelOffered(), layout.gsmGroupsVisible);
  for (const QString& t : notTaken) std::fprintf(stderr, "%s\n", t.toUtf8().constData());
  // Returns 1 when the logger keeps any value other than the one written, even though the write
  // chain itself succeeded.
  return notTaken.isEmpty() ? 0 : 1;
}

// Resets the logger's settings. The prompt accepts the reset question silently, and a reset chain
// is expected to start, which is then waited for along with its re-read.
int runUsbReset(const UsbResetOptions& o) {
  const std::optional<UsbSimKind> simulate = o.simulate;
  Session s(simulate);
  if (!s.connect()) return 1;
  s.settings->ActionUsbResetToDefaultsExecute();
  // Any state other than PSUsbResetToDefaults right after the call means the reset did not start.
  if (s.prompt.failed() || s.usb->UsbState() != PSUsbResetToDefaults) return 1;
  if (!s.waitUntilReady()) return 1;
  s.host.UpdateControls();
  printSettings(s, false);
  return 0;
}
