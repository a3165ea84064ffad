// A radio download of three loggers through the real termios port from the simulator on a
// pseudo-terminal, its answers paced at 57600 baud, against the protocol's floor: the answer
// bytes on the wire at the line rate plus the one silent 50 ms receive tick that ends each
// answer. The engine's time includes taking the request, the modem commands and the answer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

#include <benchmark/benchmark.h>

#include "base/Clock.h"
#include "radio/RfComm.h"
#include "sim/RadioSimulator.h"

namespace {

constexpr int kBaud = 57600;
constexpr int kLoggers = 3;
constexpr int kRecords = 600;
constexpr int kSensors = 10;
constexpr double kSilentTickS = 0.050;

void BM_RadioDownloadThreeLoggers(benchmark::State& state) {
  const Clock& clock = Clock::system();
  RadioSimConfig config = RadioSimConfig::generated(kLoggers, kRecords, kSensors, clock.now());
  config.lineBaud = kBaud;
  RadioSimulator sim(config, clock);
  QString error;
  if (!sim.start(&error)) {
    state.SkipWithError(qPrintable(error));
    return;
  }
  RfComm link(clock);
  const RadioLink::StartResult started = link.StartCommThread(sim.ptyPath());
  if (!started.ok) {
    state.SkipWithError(qPrintable(started.text));
    return;
  }
  std::unique_ptr<CmdQuery> answer;
  link.setEventHandler([&](const RadioEvent& e) {
    if (const auto* answered = std::get_if<RadioEvents::Answer>(&e)) answer = link.TakeAnswer(answered->query);
  });

  CmdQuery request;
  request.GetAllData = true;
  request.PacketSize = 0;  // 4096-byte blocks, the fastest choice
  for (const QString& id : sim.engine().loggerIds()) {
    RfLogger logger;
    logger.LoggerId = id;
    request.Loggers.push_back(logger);
  }

  double engineS = 0;
  double floorS = 0;
  for (auto _ : state) {
    answer.reset();
    const qint64 bytesBefore = sim.engine().answerBytes();
    const int answersBefore = sim.engine().answerCount();
    QElapsedTimer timer;
    timer.start();
    link.EnqueueRequest(request);
    if (!QTest::qWaitFor([&] { return answer != nullptr; }, 120000) || answer->RecordCount != kLoggers * kRecords) {
      state.SkipWithError("the download did not complete");
      return;
    }
    const double elapsed = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(elapsed);
    engineS += elapsed;
    floorS += (sim.engine().answerBytes() - bytesBefore) * 10.0 / kBaud +
              (sim.engine().answerCount() - answersBefore) * kSilentTickS;
  }
  state.counters["floor_s"] = floorS / static_cast<double>(state.iterations());
  state.counters["engine_s"] = engineS / static_cast<double>(state.iterations());
  state.counters["over_floor_pct"] = (engineS / floorS - 1.0) * 100.0;
  link.StopCommThread();
}
BENCHMARK(BM_RadioDownloadThreeLoggers)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
