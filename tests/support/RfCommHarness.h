#pragma once

#include <QList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "ManualClock.h"
#include "SimulatedSerialPort.h"
#include "radio/RfComm.h"
#include "sim/RadioModemEngine.h"
#include "sim/RadioSimulator.h"

/// The radio link with its real queue, thread and polling engine against a simulated modem:
/// either the simulator on a pseudo-terminal through the real termios port, or the
/// in-process engine through SimulatedSerialPort (which shows RTS and DTR to the modem).
/// Records every event in delivery order and takes every answer over as the window does.
class RfCommHarness {
 public:
  enum class Wire { Pty, InProcess };

  /// The clock stands at 20.01.2026 12:30; the simulated loggers' newest record is 12:00.
  static QDateTime now() { return QDateTime(QDate(2026, 1, 20), QTime(12, 30)); }

  RfCommHarness(RadioSimConfig config, Wire wire, RadioTimings timings = {50, 1000, 200});
  ~RfCommHarness();

  /// Starts the link; false (with the error text in startText) when it fails.
  bool start();
  RadioLink::StartResult lastStart() const { return startResult_; }

  /// Queues request and waits for its answer (null on time-out).
  CmdQuery* run(const CmdQuery& request, int timeoutMs = 30000);
  /// Waits until count answers have arrived in all.
  bool waitAnswers(size_t count, int timeoutMs = 30000);
  /// Waits until an event of kind Kind satisfying pred has arrived.
  template <typename Kind>
  bool waitEvent(const std::function<bool(const Kind&)>& pred, int timeoutMs = 30000) {
    return waitUntil(
        [&] {
          for (const RadioEvent& e : events_)
            if (const Kind* k = std::get_if<Kind>(&e); k && pred(*k)) return true;
          return false;
        },
        timeoutMs);
  }
  /// Spins the event loop until done() or timeoutMs have passed; done()'s last value.
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

  /// A download of every selected logger of the modem, both first attempts enabled.
  CmdQuery downloadAll(uint8_t packetSize = 3) const;

  RadioModemEngine& modem();
  RfComm& link() { return *link_; }
  RadioSimulator* simulator() { return sim_.get(); }
  SimulatedSerialPort* port() { return port_.get(); }
  const QList<RadioEvent>& events() const { return events_; }
  const std::vector<std::unique_ptr<CmdQuery>>& answers() const { return answers_; }
  /// Events of one kind, in order.
  template <typename Kind>
  QList<Kind> events() const {
    QList<Kind> found;
    for (const RadioEvent& e : events_)
      if (const Kind* k = std::get_if<Kind>(&e)) found.append(*k);
    return found;
  }

 private:
  ManualClock clock_{now()};
  std::unique_ptr<RadioSimulator> sim_;
  std::unique_ptr<RadioModemEngine> engine_;
  std::shared_ptr<SimulatedSerialPort> port_;
  std::unique_ptr<RfComm> link_;
  RadioLink::StartResult startResult_;
  QList<RadioEvent> events_;
  std::vector<std::unique_ptr<CmdQuery>> answers_;
};
