#include "usb/HidapiBackend.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <hidapi/hidapi.h>

#include "base/SystemErrorText.h"
#include "usb/HidReportDescriptor.h"

namespace {

QString fromWide(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }

/// Output report length from the descriptor sysfs exposes for /dev/hidrawN; 65, the
/// loggers' length, when it cannot be read.
int readOutputReportLength(const QString& path) {
  const QString node = QFileInfo(path).fileName();
  QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
  if (node.startsWith(QLatin1String("hidraw")) && file.open(QIODevice::ReadOnly)) {
    const int length = HidReportDescriptor::maxOutputReportLength(file.readAll());
    if (length > 0) return length;
  }
  return 65;
}

/// One opened logger. Its hidraw node is read and written by one owner thread only: hidapi
/// keeps a per-device error string that a read on one thread and a write on another would
/// both rewrite, and a write to a busy device can take the kernel seconds, which the window
/// must never wait for. write() queues the report and wakes the thread; reports read and
/// writes that failed go to the main thread as queued calls.
class HidrawDevice : public HidDevice {
 public:
  HidrawDevice(HidapiBackend* backend, int fd, HidDeviceInfo info)
      : fd_(fd),
        wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        info_(std::move(info)),
        outputLength_(readOutputReportLength(info_.path)) {
    owner_ = std::thread([this, backend] { run(backend); });
  }
  ~HidrawDevice() override {
    // Reports not yet written are dropped, so closing waits for one write at most, which the
    // kernel bounds by its USB time-out.
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      outgoing_.clear();
    }
    stop_.store(true);
    wakeOwner();
    if (owner_.joinable()) owner_.join();
    ::close(fd_);
    if (wake_ >= 0) ::close(wake_);
  }
  const HidDeviceInfo& info() const override { return info_; }
  int outputReportLength() const override { return outputLength_; }
  int write(const uint8_t* data, int size) override {
    if (gone_.load() || wake_ < 0 || size <= 0) return -1;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      outgoing_.emplace_back(reinterpret_cast<const char*>(data), size);
    }
    wakeOwner();
    return size;
  }

 private:
  void wakeOwner() const {
    if (wake_ < 0) return;
    const uint64_t one = 1;
    // A counter that cannot take more already wakes the thread: nothing is lost here.
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void run(HidapiBackend* backend) {
    unsigned char buffer[1025];
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    while (!stop_.load()) {
      // Without its wake-up descriptor the thread looks for work and the stop flag ten times
      // a second instead.
      if (::poll(fds, 2, wake_ >= 0 ? -1 : 100) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
      }
      while (!stop_.load()) {
        QByteArray report;
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          if (outgoing_.empty()) break;
          report = std::move(outgoing_.front());
          outgoing_.pop_front();
        }
        const ssize_t written = ::write(fd_, report.constData(), static_cast<size_t>(report.size()));
        if (written != report.size()) backend->postWriteFailed(info_);
      }
      // A device pulled out ends the thread; the once-a-second enumeration reports the unplug.
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
      if (fds[0].revents & POLLIN) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno != EINTR && errno != EAGAIN) break;
        if (got > 0) backend->postReport(info_, QByteArray(reinterpret_cast<const char*>(buffer), got));
      }
    }
    gone_.store(true);
  }

  const int fd_;
  const int wake_;
  const HidDeviceInfo info_;
  const int outputLength_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> gone_{false};
  std::mutex mutex_;
  std::deque<QByteArray> outgoing_;
  std::thread owner_;
};

QString openErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("доступ к устройству запрещён (нет прав на чтение и запись)");
    case EBUSY:
      return QStringLiteral("устройство занято другой программой");
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return QStringLiteral("устройство отключено");
    default:
      return QStringLiteral("не удалось открыть устройство (%1)").arg(SystemErrorText::fromErrno(error));
  }
}

}  // namespace

HidapiBackend::HidapiBackend(QObject* parent) : HidBackend(parent) {
  initialised_ = hid_init() == 0;
  pollTimer_.setInterval(1000);
  connect(&pollTimer_, &QTimer::timeout, this, &HidapiBackend::poll);
}

HidapiBackend::~HidapiBackend() {
  pollTimer_.stop();
  // Devices must be closed by their owners before the backend goes; hid_exit only frees
  // the library's own state.
  if (initialised_) hid_exit();
}

std::vector<HidDeviceInfo> HidapiBackend::enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidDeviceInfo> result;
  if (!initialised_) return result;
  hid_device_info* list = hid_enumerate(vendorId, productId);
  for (hid_device_info* d = list; d; d = d->next) {
    HidDeviceInfo info;
    info.path = QString::fromLocal8Bit(d->path);
    info.vendorId = d->vendor_id;
    info.productId = d->product_id;
    info.vendorName = fromWide(d->manufacturer_string);
    info.productName = fromWide(d->product_string);
    info.serialNumber = fromWide(d->serial_number);
    result.push_back(std::move(info));
  }
  hid_free_enumeration(list);
  return result;
}

std::unique_ptr<HidDevice> HidapiBackend::open(const HidDeviceInfo& info) {
  lastOpenError_.clear();
  const int fd = ::open(info.path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    lastOpenError_ = openErrorText(errno);
    return nullptr;
  }
  // Only a device node is a HID device; a plain file at that path is refused.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    lastOpenError_ = QStringLiteral("не является устройством HID");
    return nullptr;
  }
  return std::make_unique<HidrawDevice>(this, fd, info);
}

void HidapiBackend::postWriteFailed(const HidDeviceInfo& info) {
  writeFailures_.post(this, &HidapiBackend::deliverWriteFailed, info);
}

void HidapiBackend::deliverWriteFailed() {
  if (const std::optional<HidDeviceInfo> info = writeFailures_.take()) emit writeFailed(*info);
}

void HidapiBackend::watch(uint16_t vendorId, uint16_t productId) {
  watchVendor_ = vendorId;
  watchProduct_ = productId;
  present_.clear();
  for (auto& info : enumerate(vendorId, productId)) present_.emplace(info.path, info);
  pollTimer_.start();
}

void HidapiBackend::postReport(const HidDeviceInfo& from, QByteArray report) {
  // Any reader thread: the inbox hands the reports to the main thread in order.
  reports_.post(this, &HidapiBackend::deliverReport, {from, std::move(report)});
}

void HidapiBackend::deliverReport() {
  if (const std::optional<std::pair<HidDeviceInfo, QByteArray>> item = reports_.take())
    emit inputReport(item->first, item->second);
}

void HidapiBackend::poll() {
  std::map<QString, HidDeviceInfo> now;
  for (auto& info : enumerate(watchVendor_, watchProduct_)) now.emplace(info.path, info);
  bool changed = false;
  for (const auto& [path, info] : present_) {
    if (!now.count(path)) {
      changed = true;
      emit deviceUnplugged(info);
    }
  }
  for (const auto& [path, info] : now) {
    if (!present_.count(path)) {
      changed = true;
      emit deviceArrived(info);
    }
  }
  present_ = std::move(now);
  if (changed) emit deviceSetChanged();
  emit devicesPolled();
}
