#pragma once

#include <QTimer>

#include <map>
#include <utility>

#include "base/ThreadInbox.h"
#include "usb/HidBackend.h"

/// HidBackend for the hidraw devices: hidapi enumerates them; an opened device is its hidraw
/// node, read and written by one owner thread of its own that hands every input report to the
/// main thread as a queued call. Arrival and unplug are found by enumerating the watched
/// identifiers once a second. Create and use on the main thread.
class HidapiBackend : public HidBackend {
  Q_OBJECT
 public:
  explicit HidapiBackend(QObject* parent = nullptr);
  ~HidapiBackend() override;

  std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) override;
  void watch(uint16_t vendorId, uint16_t productId) override;
  QString lastOpenError() const override { return lastOpenError_; }

  /// Called by the reader threads; queues the report for the main thread.
  void postReport(const HidDeviceInfo& from, QByteArray report);
  /// Called by the owner threads; queues the writeFailed notice for the main thread.
  void postWriteFailed(const HidDeviceInfo& info);

 signals:
  /// A look at the watched devices is over: its arrival and unplug notices are out.
  void devicesPolled();

 private:
  void poll();
  void deliverReport();
  void deliverWriteFailed();

  bool initialised_ = false;
  QString lastOpenError_;
  QTimer pollTimer_;
  uint16_t watchVendor_ = 0;
  uint16_t watchProduct_ = 0;
  std::map<QString, HidDeviceInfo> present_;  ///< by path, as of the last poll
  ThreadInbox<std::pair<HidDeviceInfo, QByteArray>> reports_;
  ThreadInbox<HidDeviceInfo> writeFailures_;
};
