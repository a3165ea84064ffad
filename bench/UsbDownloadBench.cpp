// Downloading 10 000 records of 64 sensors from the simulated logger through the connection
// controller, with no answer delay and the record trace off (the diagnostic switch off), as
// the window runs it. The simulator's own share (building and queueing the answers) is
// measured alone as well, so the program's cost per record is the difference.
#include <QCoreApplication>
#include <QDateTime>

#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

#include "base/Clock.h"
#include "base/UserPrompt.h"
#include "data/MeasurementBook.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbCommands.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbDownload.h"
#include "usb/UsbHost.h"
#include "usb/UsbPayloads.h"
#include "usb/UsbViewInterface.h"

namespace {

// The number of records each iteration downloads; it is also what `book.UsbReceivedCount` must
// reach and the numerator of the `per_record` counter.
constexpr int kRecords = 10000;
constexpr int kSensors = 64;

// Every view call is dropped except the progress position, which is kept so that
// `progressPosition` returns what the last set or step made it.
class NullView : public UsbViewInterface {
 public:
  void addRadioLogLine(const QString&) override {}
  void addUsbLogLine(const QString&) override {}
  void setUsbStatusText(const QString&) override {}
  void setWindowCaption(const QString&) override {}
  void setProgressRange(Bar, int, int) override {}
  void setProgressPosition(Bar, int p) override { position_ = p; }
  void stepProgress(Bar) override { ++position_; }
  int progressPosition(Bar) const override { return position_; }
  void setProgressVisible(Bar, bool) override {}
  void setExecutionTitle(Bar, const QString&) override {}
  void setProgressStatus(Bar, const QString&) override {}
  void setActionEnabled(UsbAction, bool) override {}
  Page activePage() const override { return Page::Usb; }
  void showPage(Page) override {}

 private:
  int position_ = 0;
};

// The host and the prompt below answer every call with true, so no question or clearing step stops
// the download.
class NullHost : public UsbHost {
 public:
  bool ClearUsbData(bool, bool) override { return true; }
  void UpdateControls() override {}
};

class NullPrompt : public UserPrompt {
 public:
  bool show(Kind, const QString&, const QString&) override { return true; }
};

// Starts from the demo image, puts 64 sensors at 50-unit steps, and copies its last record 10 000
// times with temperatures padded to 64 at -120. It relies on the demo image holding at least one
// record.
UsbSimImage image() {
  UsbSimImage img = UsbLoggerSimulator::demoImage(QDateTime::currentDateTime());
  img.distances.clear();
  for (int s = 1; s <= kSensors; ++s) img.distances.push_back(static_cast<uint16_t>(s * 50));
  UsbSimRecord rec = img.records.back();
  rec.temps.resize(kSensors, -120);
  img.records.assign(kRecords, rec);
  return img;
}

// Spins the event loop with no time limit, so a state that never comes keeps the benchmark
// waiting.
void pumpUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents();
}

void BM_UsbDownloadAll(benchmark::State& state) {
  const UsbSimImage img = image();
  for (auto _ : state) {
    // Building the backend, simulator, module and controller, and connecting until `PSUsbReady`,
    // all happen with timing paused, so only the download itself is timed.
    state.PauseTiming();
    SimulatedHidBackend backend;
    UsbLoggerSimulator sim(backend, Clock::system());
    sim.image() = img;
    sim.plug();
    NullView view;
    NullHost host;
    NullPrompt prompt;
    MeasurementBook book;
    // Held by a pointer so that its teardown can be done at the end of the iteration while timing
    // is still paused.
    auto module = std::make_unique<HidDataModule>(backend, Clock::system(), std::make_unique<ManualUsbTimer>());
    module->setView(&view);
    UsbConnectionController ctl(*module, view, host, prompt, Clock::system(), std::make_unique<ManualUsbTimer>(false));
    UsbDownload download(ctl, *module, view, host, Clock::system(), book);
    download.setRecordTrace(false);
    ctl.ActionUsbConnectExecute();
    pumpUntil([&] { return ctl.UsbState() == PSUsbReady; });
    state.ResumeTiming();

    UsbDownload::Request all;
    all.all = true;
    download.ActionUsbDownloadDataExecute(all);
    // The timed span ends as soon as the controller leaves `PSUsbDownloadData`.
    pumpUntil([&] { return ctl.UsbState() != PSUsbDownloadData; });

    state.PauseTiming();
    // The record count is checked outside the timed span.
    if (book.UsbReceivedCount != kRecords) state.SkipWithError("not every record arrived");
    pumpUntil([&] { return ctl.UsbState() == PSUsbReady; });  // the re-read
    module.reset();
    state.ResumeTiming();
  }
  // Seconds per record, printed with its unit (us, ms).
  state.counters["per_record"] =
      benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Real time is used because the work runs through the event loop. With 3 iterations taking 6 s in
// all, `per_record` is 6 s / 30 000 = 0.2 ms.
BENCHMARK(BM_UsbDownloadAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// The simulator's share: every record answer built and its reports queued and delivered.
void BM_SimulatorAnswersOnly(benchmark::State& state) {
  const UsbSimImage img = image();
  for (auto _ : state) {
    state.PauseTiming();
    SimulatedHidBackend backend;
    UsbLoggerSimulator sim(backend, Clock::system());
    sim.image() = img;
    sim.plug();
    auto device = backend.open(backend.enumerate(USB_LOGGER_VENDOR_ID, USB_LOGGER_PRODUCT_ID).front());
    int reports = 0;
    QObject::connect(&backend, &HidBackend::inputReport, [&reports] { ++reports; });
    state.ResumeTiming();
    // The report is 65 bytes: `USB_REPORT_CMD_OUT`, then `CMD_GET_DATA_RECORD`, then the record
    // number written from byte 2. Records 1 to 10 000 are asked for in order.
    QByteArray report(65, '\0');
    report[0] = static_cast<char>(USB_REPORT_CMD_OUT);
    report[1] = static_cast<char>(CMD_GET_DATA_RECORD);
    for (uint32_t n = 1; n <= kRecords; ++n) {
      const QByteArray payload = UsbPayloads::recordNumber(n);
      std::copy(payload.begin(), payload.end(), report.begin() + 2);
      device->write(reinterpret_cast<const uint8_t*>(report.constData()), static_cast<int>(report.size()));
      // Gives the event loop a turn after each request, so the simulator's answer is delivered
      // inside the timed span.
      QCoreApplication::processEvents();
    }
    state.PauseTiming();
    device.reset();
    sim.unplug();
    state.ResumeTiming();
  }
  // Seconds per record, printed with its unit (us, ms).
  state.counters["per_record"] =
      benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// This uses the same settings as the full download, so the two `per_record` values can be
// subtracted.
BENCHMARK(BM_SimulatorAnswersOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

// The application object provides the event loop that `pumpUntil` and the simulator's reports
// depend on.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
