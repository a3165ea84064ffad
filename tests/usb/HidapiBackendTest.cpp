#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <set>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "usb/HidReportDescriptor.h"
#include "usb/HidapiBackend.h"
#include "usb/UsbCommands.h"

namespace {

/// A hidraw node as the kernel lists it, read from sysfs without hidapi.
struct KernelHidNode {
  QString path;  ///< the device node hidapi opens
  int bus = -1;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  QString serialNumber;
};

std::vector<KernelHidNode> kernelHidNodes() {
  std::vector<KernelHidNode> nodes;
  const QDir hidraw(QStringLiteral("/sys/class/hidraw"));
  for (const QString& name : hidraw.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    QFile uevent(hidraw.filePath(name + QStringLiteral("/device/uevent")));
    if (!uevent.open(QIODevice::ReadOnly)) continue;
    KernelHidNode node;
    node.path = QStringLiteral("/dev/") + name;
    for (const QByteArray& line : uevent.readAll().split('\n')) {
      const QString text = QString::fromUtf8(line);
      if (text.startsWith(QLatin1String("HID_ID="))) {
        // Bus, vendor and product in hexadecimal: 0003:00000483:00005750.
        const QStringList ids = text.mid(7).split(QLatin1Char(':'));
        if (ids.size() != 3) continue;
        node.bus = ids[0].toInt(nullptr, 16);
        node.vendorId = static_cast<uint16_t>(ids[1].toUInt(nullptr, 16));
        node.productId = static_cast<uint16_t>(ids[2].toUInt(nullptr, 16));
      } else if (text.startsWith(QLatin1String("HID_UNIQ="))) {
        node.serialNumber = text.mid(9);
      }
    }
    nodes.push_back(node);
  }
  return nodes;
}

const KernelHidNode* findNode(const std::vector<KernelHidNode>& nodes, const QString& path) {
  for (const KernelHidNode& node : nodes)
    if (node.path == path) return &node;
  return nullptr;
}

// Holds with and without a logger attached: the backend lists exactly the loggers the kernel
// lists (none on a machine without one), each with the identifiers, the device node and the
// serial number the transport matches input reports by; with no filter it lists nothing the
// kernel does not know.
TEST(HidapiBackendTest, EnumerationListsTheKernelsHidrawNodes) {
  HidapiBackend backend;
  const std::vector<KernelHidNode> kernel = kernelHidNodes();
  constexpr int kUsbBus = 3;

  std::set<QString> expectedLoggers;
  for (const KernelHidNode& node : kernel)
    if (node.bus == kUsbBus && node.vendorId == USB_LOGGER_VENDOR_ID && node.productId == USB_LOGGER_PRODUCT_ID)
      expectedLoggers.insert(node.path);
  std::set<QString> loggers;
  for (const HidDeviceInfo& info : backend.enumerate(USB_LOGGER_VENDOR_ID, USB_LOGGER_PRODUCT_ID)) {
    SCOPED_TRACE(info.path.toStdString());
    loggers.insert(info.path);
    EXPECT_EQ(info.vendorId, USB_LOGGER_VENDOR_ID);
    EXPECT_EQ(info.productId, USB_LOGGER_PRODUCT_ID);
    const KernelHidNode* node = findNode(kernel, info.path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(info.serialNumber, node->serialNumber);
  }
  EXPECT_EQ(loggers, expectedLoggers);

  for (const HidDeviceInfo& info : backend.enumerate(0, 0)) {
    SCOPED_TRACE(info.path.toStdString());
    const KernelHidNode* node = findNode(kernel, info.path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(info.vendorId, node->vendorId);
    EXPECT_EQ(info.productId, node->productId);
  }
}

// A path that names no device node gives no device (and no owner thread left behind), and
// says why in words the status bar can show.
TEST(HidapiBackendTest, OpeningAPathThatIsNoDeviceFailsAndSaysWhy) {
  HidapiBackend backend;
  QTemporaryDir dir;
  const QString plainFile = writeTestFile(dir.filePath("hidraw0"), "not a device");
  const struct {
    QString path;
    const char* reason;
  } cases[] = {{QStringLiteral("/dev/hidraw-none"), "устройство отключено"},
               {dir.filePath("hidraw9"), "устройство отключено"},
               {plainFile, "не является устройством HID"}};
  for (const auto& c : cases) {
    HidDeviceInfo info;
    info.path = c.path;
    info.vendorId = USB_LOGGER_VENDOR_ID;
    info.productId = USB_LOGGER_PRODUCT_ID;
    EXPECT_EQ(backend.open(info), nullptr) << c.path.toStdString();
    EXPECT_EQ(backend.lastOpenError(), QString::fromUtf8(c.reason)) << c.path.toStdString();
  }
}

/// A pseudo-terminal in raw mode stands in for a hidraw node: a character device that the
/// device's owner thread reads and writes like one.
struct FakeNode {
  int master = -1;
  QString slavePath;
  FakeNode() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    slavePath = QString::fromLocal8Bit(::ptsname(master));
    termios t{};
    ::tcgetattr(master, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master, TCSANOW, &t);
  }
  ~FakeNode() {
    if (master >= 0) ::close(master);
  }
  /// What the device side received: count bytes, or what came before a second of silence.
  QByteArray receive(int count) const {
    QByteArray got;
    while (got.size() < count) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, n);
    }
    return got;
  }
};

// Reports are written by the device's own thread: write() returns at once even when the
// other end takes nothing, every report arrives whole and in order, and what the other end
// sends comes back as input reports on the main thread.
TEST(HidapiBackendTest, AnOpenDeviceReadsAndWritesOnItsOwnThread) {
  HidapiBackend backend;
  FakeNode node;
  HidDeviceInfo info;
  info.path = node.slavePath;
  info.serialNumber = QStringLiteral("SN1");
  std::unique_ptr<HidDevice> device = backend.open(info);
  ASSERT_NE(device, nullptr) << backend.lastOpenError().toStdString();
  {
    termios t{};
    const int fd = ::open(node.slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    ::close(fd);
  }
  // Far more than the other end buffers while it reads nothing: a write that waited for the
  // device would never return here.
  QByteArray sent;
  for (int r = 0; r < 2000; ++r) {
    QByteArray report(65, static_cast<char>(r % 200 + 1));
    report[0] = r % 8 < 7 ? 5 : 7;
    EXPECT_EQ(device->write(reinterpret_cast<const uint8_t*>(report.constData()), 65), 65);
    sent += report;
  }
  EXPECT_EQ(node.receive(static_cast<int>(sent.size())), sent);

  QByteArray received;
  QString from;
  QObject::connect(&backend, &HidBackend::inputReport, [&](const HidDeviceInfo& i, const QByteArray& report) {
    from = i.serialNumber;
    received += report;
  });
  QSignalSpy reports(&backend, &HidBackend::inputReport);
  const QByteArray answer = QByteArray::fromHex("06ca00");
  ASSERT_EQ(::write(node.master, answer.constData(), static_cast<size_t>(answer.size())), answer.size());
  while (received.size() < answer.size() && reports.wait(10000)) {
  }
  EXPECT_EQ(received, answer);
  EXPECT_EQ(from, QStringLiteral("SN1"));
}

// The loggers present when the watch starts are known already: a poll with nothing plugged
// in or pulled out reports no arrival, no unplug and no change.
TEST(HidapiBackendTest, WatchReportsNothingWhileNothingChanges) {
  HidapiBackend backend;
  QSignalSpy arrived(&backend, &HidBackend::deviceArrived);
  QSignalSpy unplugged(&backend, &HidBackend::deviceUnplugged);
  QSignalSpy changed(&backend, &HidBackend::deviceSetChanged);
  QSignalSpy polled(&backend, &HidapiBackend::devicesPolled);
  backend.watch(USB_LOGGER_VENDOR_ID, USB_LOGGER_PRODUCT_ID);
  // The first poll comes a second after the watch starts; a loaded machine may take longer.
  ASSERT_TRUE(polled.wait(10000)) << "the watch never polled";
  EXPECT_EQ(arrived.count(), 0);
  EXPECT_EQ(unplugged.count(), 0);
  EXPECT_EQ(changed.count(), 0);
}

// The udev rule that lets the seat user open a logger names the loggers the program looks for.
TEST(HidapiBackendTest, TheUdevRuleGrantsAccessToTheLoggers) {
  const QByteArray rule = readTestFile(QStringLiteral(TUNDRA_FIXTURES_DIR "/../../resources/udev/70-tundrabase.rules"));
  ASSERT_FALSE(rule.isEmpty());
  const QString ids = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                          .arg(USB_LOGGER_VENDOR_ID, 4, 16, QLatin1Char('0'))
                          .arg(USB_LOGGER_PRODUCT_ID, 4, 16, QLatin1Char('0'));
  QStringList rules;
  for (const QByteArray& line : rule.split('\n'))
    if (!line.trimmed().isEmpty() && !line.startsWith('#')) rules << QString::fromUtf8(line);
  ASSERT_EQ(rules.size(), 1) << rule.toStdString();
  EXPECT_TRUE(rules[0].contains(QStringLiteral("SUBSYSTEM==\"hidraw\"")));
  EXPECT_TRUE(rules[0].contains(ids)) << ids.toStdString();
  EXPECT_TRUE(rules[0].contains(QStringLiteral("TAG+=\"uaccess\"")));
}

QByteArray descriptor(std::initializer_list<int> bytes) {
  QByteArray d;
  for (int b : bytes) d += static_cast<char>(b);
  return d;
}

TEST(HidReportDescriptorTest, LongestOutputReport) {
  // Vendor page, input reports 4 and 6, output reports 5 and 7 of 64 bytes each.
  const QByteArray logger = descriptor({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x85,
                                        0x04, 0x09, 0x01, 0x81, 0x02, 0x85, 0x06, 0x09, 0x01, 0x81, 0x02, 0x85,
                                        0x05, 0x09, 0x01, 0x91, 0x02, 0x85, 0x07, 0x09, 0x01, 0x91, 0x02, 0xC0});
  EXPECT_EQ(HidReportDescriptor::maxOutputReportLength(logger), 65);
  // No report IDs, 8-byte output report.
  EXPECT_EQ(HidReportDescriptor::maxOutputReportLength(descriptor({0x75, 0x08, 0x95, 0x08, 0x91, 0x02})), 9);
  // Input only, truncated and empty descriptors.
  EXPECT_EQ(HidReportDescriptor::maxOutputReportLength(descriptor({0x75, 0x08, 0x95, 0x08, 0x81, 0x02})), 0);
  EXPECT_EQ(HidReportDescriptor::maxOutputReportLength(descriptor({0x75, 0x08, 0x96, 0x40})), 0);
  EXPECT_EQ(HidReportDescriptor::maxOutputReportLength(QByteArray()), 0);
}

}  // namespace
