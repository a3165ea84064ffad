// Downloads through the same controller as the window; progress goes to stderr and
// "ID records N" to stdout, so a script reads the count from one line.
#include "cli/UsbDownloadCommand.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

#include "base/Clock.h"
#include "cli/ArchiveCommand.h"
#include "cli/CliDate.h"
#include "cli/CliStderrPrompt.h"
#include "cli/CliUsbSimulation.h"
#include "cli/CliUsbView.h"
#include "data/DataFileWriter.h"
#include "data/MeasurementBook.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbDownload.h"
#include "usb/UsbDownloadRange.h"
#include "usb/UsbHost.h"

namespace {

/// Without an answer for this long the logger is given up (every request has its own
/// time-outs; this only bounds a chain that resends for ever).
constexpr int kSilenceMs = 15000;

/// A progress line waiting for its end: a message printed now starts on a line of its own.
bool progressLineOpen = false;

void printErr(const QString& text) {
  if (std::exchange(progressLineOpen, false)) std::fprintf(stderr, "\n");
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

/// No window: the download's progress goes to stderr, the unplug notice is remembered.
class DownloadView : public CliUsbView {
 public:
  void setProgressRange(Bar bar, int, int maximum) override {
    if (bar == Bar::Usb) total_ = maximum + 1;
  }
  void setProgressPosition(Bar bar, int position) override {
    if (bar == Bar::Usb) position_ = position;
  }
  void stepProgress(Bar bar) override {
    if (bar != Bar::Usb) return;
    ++position_;
    if (isatty(fileno(stderr))) {
      std::fprintf(stderr, "\rПринято замеров: %d из %d", position_, total_);
      progressLineOpen = true;
    } else if (position_ == total_ || position_ * 10 / total_ != (position_ - 1) * 10 / total_) {
      // Into a log: one line for every tenth of the download.
      std::fprintf(stderr, "Принято замеров: %d из %d\n", position_, total_);
    }
  }
  int progressPosition(Bar bar) const override { return bar == Bar::Usb ? position_ : 0; }

 private:
  int total_ = 0;
  int position_ = 0;
};

class DownloadHost : public UsbHost {
 public:
  bool ClearUsbData(bool, bool) override { return true; }
  void UpdateControls() override {}
};

}  // namespace

const char* const kUsbDownloadUsage =
    "Использование: tundrabase-cli usb download [--simulate[=gsm|rf|plain]] (--all | --from DATE --to DATE) --out "
    "FILE.tmd\n"
    "                      [--archive [URL]]\n"
    "       DATE: ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс, местное время\n";

CliParsed<UsbDownloadOptions> parseUsbDownloadArguments(const QStringList& args) {
  std::optional<QString> simulate;
  UsbDownloadOptions o;
  QString fromText, toText;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const auto value = [&](QString& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    const QString missing = QStringLiteral("нет значения у параметра ") + a;
    if (a == QLatin1String("--simulate")) {
      simulate = QString();
      if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) simulate = args[++i];
    } else if (a.startsWith(QLatin1String("--simulate="))) {
      simulate = a.mid(11);
    } else if (a == QLatin1String("--all")) {
      o.all = true;
    } else if (a == QLatin1String("--from")) {
      if (!value(fromText)) return CliProblem{missing};
    } else if (a == QLatin1String("--to")) {
      if (!value(toText)) return CliProblem{missing};
    } else if (a == QLatin1String("--out")) {
      if (!value(o.out)) return CliProblem{missing};
    } else if (a == QLatin1String("--archive")) {
      const auto archive = CliArchiveOption(args, i);
      if (!archive.options) return CliProblem{archive.problem};
      o.archive = *archive.options;
    } else {
      return CliProblem{QStringLiteral("Неизвестный параметр: ") + a};
    }
  }
  if (simulate) {
    o.simulate = CliUsbSimulation::kindNamed(*simulate);
    if (!o.simulate) return CliProblem{QStringLiteral("Неизвестный вид логгера: ") + *simulate};
  }
  if (o.out.isEmpty()) return CliProblem{QStringLiteral("Не задан файл данных (--out).")};
  if (o.all == (!fromText.isEmpty() || !toText.isEmpty()) || (!o.all && (fromText.isEmpty() || toText.isEmpty())))
    return CliProblem{QStringLiteral("Задайте либо --all, либо обе даты --from и --to.")};
  if (!o.all) {
    o.from = CliDate::parse(fromText, CliDate::Bound::DayStart);
    o.to = CliDate::parse(toText, CliDate::Bound::DayEnd);
    if (!o.from) return CliProblem{QStringLiteral("Неверная дата: ") + fromText};
    if (!o.to) return CliProblem{QStringLiteral("Неверная дата: ") + toText};
  }
  return o;
}

int runUsbDownload(const UsbDownloadOptions& o) {
  UsbDownload::Request request;
  request.all = o.all;
  if (!o.all) {
    request.from = *o.from;
    // Like the end-date picker: never past now.
    request.to = std::min(*o.to, Clock::system().now());
  }
  const QString& out = o.out;
  const std::optional<UsbSimKind> kind = o.simulate;

  std::unique_ptr<HidBackend> backend = CliUsbBackend(kind);
  DownloadView view;
  DownloadHost host;
  CliStderrPrompt prompt(CliStderrPrompt::Questions::RefuseAloud, printErr);
  MeasurementBook book;
  auto module = std::make_unique<HidDataModule>(*backend, Clock::system());
  module->setView(&view);
  UsbConnectionController controller(*module, view, host, prompt, Clock::system());
  UsbDownload download(controller, *module, view, host, Clock::system(), book);
  download.setRecordTrace(false);

  // Runs the event loop until done() holds, the logger goes or it stays silent too long.
  const auto waitUntil = [&](const std::function<bool()>& done) {
    if (done()) return true;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(kSilenceMs);
    QObject::connect(&silence, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(module.get(), &HidDataModule::usbCommandDone, &loop, [&] {
      silence.start();
      if (done()) loop.quit();
    });
    QObject::connect(module.get(), &HidDataModule::currentDeviceUnplugged, &loop, [&] { loop.quit(); });
    silence.start();
    loop.exec();
    return done();
  };

  controller.ActionUsbConnectExecute();
  if (controller.UsbState() != PSUsbInit) {
    // A logger that is plugged in but cannot be opened leaves its reason in the status panel.
    if (prompt.firstError().isEmpty())
      printErr(view.status.isEmpty() ? QStringLiteral("USB-логгер не найден.") : view.status);
    return 1;
  }
  if (!waitUntil([&] { return controller.UsbState() != PSUsbInit; }) || controller.UsbState() != PSUsbReady) {
    printErr(!view.status.isEmpty() ? view.status : UsbConnectionController::kTimeoutBox);
    return 1;
  }
  const QString loggerId = module->currentDevice()->loggerId;
  download.ActionUsbDownloadDataExecute(request);
  if (controller.UsbState() != PSUsbDownloadData) return 1;  // the reason is on stderr already
  const bool ended = waitUntil([&] { return controller.UsbState() != PSUsbDownloadData; });

  int code = 0;
  if (!ended) {
    printErr(!view.status.isEmpty() ? view.status : UsbConnectionController::kTimeoutBox);
    code = 1;
  } else if (controller.UsbState() == PSUsbNotConnected) {
    printErr(!view.status.isEmpty() ? view.status : QStringLiteral("USB-логгер был отключен"));
    code = 1;
  } else if (!prompt.firstError().isEmpty()) {
    code = 1;
  }
  // Whatever arrived before a failure is kept.
  if (book.UsbReceivedCount > 0 && !WriteUsbDataFile(out, true, book.UsbSet, loggerId, prompt, Clock::system()))
    return 1;
  if (book.UsbReceivedCount > 0 && o.archive && !CliImportIntoArchive(*o.archive, {out}, false)) code = 1;
  module.reset();  // hands the device back before the backend goes
  if (std::exchange(progressLineOpen, false)) std::fprintf(stderr, "\n");
  if (code == 0) std::printf("%s records %d\n", loggerId.toUtf8().constData(), book.UsbReceivedCount);
  return code;
}
