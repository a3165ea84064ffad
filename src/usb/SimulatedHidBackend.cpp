/*
 * An in-memory HID backend: peers are plugged in as entries with generated paths, opened devices
 * pass output reports to their peer, and peers push input reports back. Arrival, unplug and input
 * notices go out as queued calls, so receivers get them from the event loop, never inside plug,
 * unplug or sendInputReport. Each entry counts the devices open on it, and input reports reach
 * receivers only while that count is above zero and the entry still exists. Devices look their
 * entry up by path on every write, so once a peer is unplugged its writes return -1.
 */
#include "usb/SimulatedHidBackend.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

/// An open simulated device. It refers to its entry by path, so a device whose peer was
/// unplugged simply fails its writes.
class SimulatedHidDevice : public HidDevice {
 public:
  SimulatedHidDevice(SimulatedHidBackend* backend, HidDeviceInfo info, int outputLength)
      : backend_(backend), info_(std::move(info)), outputLength_(outputLength) {}
  ~SimulatedHidDevice() override {
    // The QPointer is null once the backend is destroyed, so a device that outlives it touches no
    // entry.
    if (backend_)
      if (auto* entry = backend_->findByPath(info_.path)) --entry->openCount;
  }
  const HidDeviceInfo& info() const override { return info_; }
  int outputReportLength() const override { return outputLength_; }
  int write(const uint8_t* data, int size) override {
    if (!backend_) return -1;
    auto* entry = backend_->findByPath(info_.path);
    if (!entry) return -1;
    const QByteArray report(reinterpret_cast<const char*>(data), size);
    // A report the peer refuses counts as a failed write, and the peer never sees it.
    if (!entry->peer->acceptsReport(report)) return -1;
    entry->peer->outputReport(report);
    return size;
  }

 private:
  QPointer<SimulatedHidBackend> backend_;
  const HidDeviceInfo info_;
  const int outputLength_;
};

SimulatedHidBackend::SimulatedHidBackend(QObject* parent) : HidBackend(parent) {}
SimulatedHidBackend::~SimulatedHidBackend() {
  // Simulators parented here unplug themselves when they go; let them while the entries
  // still exist.
  const QObjectList kids = children();
  // The child list is copied first because each deleted child drops out of children() during the
  // loop.
  for (QObject* child : kids) delete child;
  entries_.clear();
}

bool SimulatedHidBackend::matches(const HidDeviceInfo& info) const {
  // Zero in either watched identifier matches any value, so watch(0, 0) reports every peer.
  return (watchVendor_ == 0 || info.vendorId == watchVendor_) &&
         (watchProduct_ == 0 || info.productId == watchProduct_);
}

std::vector<HidDeviceInfo> SimulatedHidBackend::enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidDeviceInfo> result;
  for (const auto& e : entries_)
    if ((vendorId == 0 || e.info.vendorId == vendorId) && (productId == 0 || e.info.productId == productId))
      result.push_back(e.info);
  return result;
}

std::unique_ptr<HidDevice> SimulatedHidBackend::open(const HidDeviceInfo& info) {
  // Opening goes by path; the device takes the entry's info and the peer's output report length.
  Entry* entry = findByPath(info.path);
  if (!entry) return nullptr;
  ++entry->openCount;
  return std::make_unique<SimulatedHidDevice>(this, entry->info, entry->peer->outputReportLength());
}

void SimulatedHidBackend::watch(uint16_t vendorId, uint16_t productId) {
  watching_ = true;
  watchVendor_ = vendorId;
  watchProduct_ = productId;
}

void SimulatedHidBackend::plug(SimulatedHidPeer* peer) {
  // A peer plugged twice keeps its first entry and path.
  if (findByPeer(peer)) return;
  Entry entry{peer, peer->hidInfo()};
  // Each plug takes the next number, so a peer unplugged and plugged again gets a new path and
  // devices opened on the old one keep failing.
  entry.info.path = QStringLiteral("sim:hidraw%1").arg(nextPath_++);
  entries_.push_back(entry);
  // Notices go out only after watch() and only for matching identifiers; an entry plugged earlier
  // raises none later.
  if (watching_ && matches(entry.info)) {
    const HidDeviceInfo info = entry.info;
    // The info is copied into the call because the entry may be gone or moved by the time it runs.
    QMetaObject::invokeMethod(
        this,
        [this, info] {
          emit deviceArrived(info);
          emit deviceSetChanged();
        },
        Qt::QueuedConnection);
  }
}

void SimulatedHidBackend::unplug(SimulatedHidPeer* peer) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [peer](const Entry& e) { return e.peer == peer; });
  if (it == entries_.end()) return;
  const HidDeviceInfo info = it->info;
  // Devices still open on this entry find nothing in their destructors and decrement no count.
  entries_.erase(it);
  if (watching_ && matches(info)) {
    QMetaObject::invokeMethod(
        this,
        [this, info] {
          emit deviceUnplugged(info);
          emit deviceSetChanged();
        },
        Qt::QueuedConnection);
  }
}

bool SimulatedHidBackend::isPlugged(const SimulatedHidPeer* peer) const { return findByPeer(peer) != nullptr; }

void SimulatedHidBackend::sendInputReport(const SimulatedHidPeer* peer, const QByteArray& report) {
  const Entry* entry = findByPeer(peer);
  // Reports sent while no device is open are dropped at once.
  if (!entry || entry->openCount == 0) return;
  const HidDeviceInfo info = entry->info;
  QMetaObject::invokeMethod(
      this,
      [this, info, report] {
        // Reports still in the queue when the device is pulled out are lost, as on the bus.
        const Entry* e = findByPath(info.path);
        // A device closed in the meantime drops the report as well.
        if (e && e->openCount > 0) emit inputReport(info, report);
      },
      Qt::QueuedConnection);
}

int SimulatedHidBackend::openCount(const SimulatedHidPeer* peer) const {
  const Entry* e = findByPeer(peer);
  // An unplugged peer reads as zero opens.
  return e ? e->openCount : 0;
}

SimulatedHidBackend::Entry* SimulatedHidBackend::findByPath(const QString& path) {
  for (auto& e : entries_)
    if (e.info.path == path) return &e;
  return nullptr;
}

const SimulatedHidBackend::Entry* SimulatedHidBackend::findByPeer(const SimulatedHidPeer* peer) const {
  for (const auto& e : entries_)
    if (e.peer == peer) return &e;
  return nullptr;
}
