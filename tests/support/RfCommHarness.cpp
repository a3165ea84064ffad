/*
 * Builds a ManualClock, a simulated modem and a real RfComm link, either through a pseudo-terminal
 * or through a lent in-process port. It then records what the link reports on the main thread.
 * Tests call start(), queue requests with run() or through link(), and wait with waitAnswers,
 * waitEvent or waitUntil; each wait spins the event loop so queued events can arrive.
 */
#include "RfCommHarness.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "LentSerialPort.h"

RfCommHarness::RfCommHarness(RadioSimConfig config, Wire wire, RadioTimings timings) {
  RfComm::PortFactory factory;
  if (wire == Wire::Pty) {
    // In the pty case the factory stays empty and the simulator owns its own engine; only the
    // in-process case supplies a port.
    sim_ = std::make_unique<RadioSimulator>(std::move(config), clock_);
  } else {
    engine_ = std::make_unique<RadioModemEngine>(std::move(config), clock_);
    port_ = std::make_shared<SimulatedSerialPort>(engine_.get());
    // The lambda holds port_ by value, so every port the link opens wraps the same
    // SimulatedSerialPort.
    factory = [port = port_] { return std::make_unique<LentSerialPort>(port); };
  }
  link_ = std::make_unique<RfComm>(clock_, factory);
  link_->setTimings(timings);
  link_->setEventHandler([this](const RadioEvent& event) {
    // Every event reaches the window side on its own thread.
    if (QThread::currentThread() != link_->thread())
      ADD_FAILURE() << "event " << event.index() << " off the main thread";
    // Answers are taken over right away, so answers_ owns each one and pointers returned by run()
    // stay valid for the harness's life.
    events_.append(event);
    if (const auto* answered = std::get_if<RadioEvents::Answer>(&event))
      if (std::unique_ptr<CmdQuery> answer = link_->TakeAnswer(answered->query)) answers_.push_back(std::move(answer));
  });
}

RfCommHarness::~RfCommHarness() {
  // The link's thread is stopped first, while the simulator it talks to is still running.
  link_->StopCommThread();
  if (sim_) sim_->stop();
}

bool RfCommHarness::start() {
  // This device name is only used on the in-process wire, where SimulatedSerialPort records it as
  // openedDevice().
  QString device = QStringLiteral("/dev/ttyUSB0");
  if (sim_) {
    QString error;
    if (!sim_->start(&error)) {
      startResult_ = {false, error};
      return false;
    }
    device = sim_->ptyPath();
  }
  startResult_ = link_->StartCommThread(device);
  return startResult_.ok;
}

RadioModemEngine& RfCommHarness::modem() { return sim_ ? sim_->engine() : *engine_; }

bool RfCommHarness::waitAnswers(size_t count, int timeoutMs) {
  return waitUntil([&] { return answers_.size() >= count; }, timeoutMs);
}

bool RfCommHarness::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  return QTest::qWaitFor(done, timeoutMs);
}

CmdQuery* RfCommHarness::run(const CmdQuery& request, int timeoutMs) {
  const size_t before = answers_.size();
  // This returns the newest answer once the count has grown by one past what it was before
  // queuing.
  if (!link_->EnqueueRequest(request) || !waitAnswers(before + 1, timeoutMs)) return nullptr;
  return answers_.back().get();
}

CmdQuery RfCommHarness::downloadAll(uint8_t packetSize) const {
  CmdQuery request;
  request.Command = RfCmdDownload;
  request.GetAllData = true;
  request.PacketSize = packetSize;
  request.Attempt1 = true;
  request.Attempt2 = true;
  request.Attempt3 = false;
  request.Power1 = 0;
  request.Power2 = 1;
  // With the fixed clock this spans 20.01.2025 12:30 to 20.01.2026 12:30.
  request.BeginDate = now().addDays(-365);
  request.FinishDate = now();
  for (const QString& id : const_cast<RfCommHarness*>(this)->modem().loggerIds()) {
    RfLogger logger;
    logger.LoggerId = id;
    request.Loggers.push_back(logger);
  }
  return request;
}
