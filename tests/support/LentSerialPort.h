/*
 * Forwards every SerialPort call unchanged to a shared SimulatedSerialPort. The link owns and
 * destroys its LentSerialPort, but because the port is held through a shared pointer, the
 * simulated port keeps its recorded events, line states and queued bytes after the link is gone,
 * so a test can still inspect them.
 */
#pragma once

#include <memory>

#include "SimulatedSerialPort.h"

/// Lends a link a port that outlives it, so tests can look at the port afterwards.
class LentSerialPort : public SerialPort {
 public:
  explicit LentSerialPort(std::shared_ptr<SimulatedSerialPort> port) : port_(std::move(port)) {}
  int open(const QString& device) override { return port_->open(device); }
  void close() override { port_->close(); }
  bool isOpen() const override { return port_->isOpen(); }
  int readLineSettings() override { return port_->readLineSettings(); }
  int writeLineSettings(const SerialLineSettings& s) override { return port_->writeLineSettings(s); }
  int setTimeouts(const SerialTimeouts& t) override { return port_->setTimeouts(t); }
  int setQueueSizes(int rx, int tx) override { return port_->setQueueSizes(rx, tx); }
  bool purge(bool rx, bool tx) override { return port_->purge(rx, tx); }
  bool setRts(bool on) override { return port_->setRts(on); }
  bool setDtr(bool on) override { return port_->setDtr(on); }
  int queuedBytes() override { return port_->queuedBytes(); }
  int read(uint8_t* b, int n) override { return port_->read(b, n); }
  int write(const uint8_t* b, int n) override { return port_->write(b, n); }

 private:
  // This port is shared with the test and with any other lender. It lives until the last holder
  // releases it.
  std::shared_ptr<SimulatedSerialPort> port_;
};
