#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <set>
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

// A path that names no device node gives no device (and no reader thread left behind).
// Only paths that open() refuses are tried: the HID library is not safe with a file it can
// open that is no hidraw node, and the program only ever opens enumerated ones.
TEST(HidapiBackendTest, OpeningAPathThatIsNoDeviceFails) {
  HidapiBackend backend;
  QTemporaryDir dir;
  for (const QString& path : {QStringLiteral("/dev/hidraw-none"), dir.filePath("hidraw0"), dir.path()}) {
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = USB_LOGGER_VENDOR_ID;
    info.productId = USB_LOGGER_PRODUCT_ID;
    EXPECT_EQ(backend.open(info), nullptr) << path.toStdString();
  }
}

// The loggers present when the watch starts are known already: a poll with nothing plugged
// in or pulled out reports no arrival, no unplug and no change.
TEST(HidapiBackendTest, WatchReportsNothingWhileNothingChanges) {
  HidapiBackend backend;
  QSignalSpy arrived(&backend, &HidBackend::deviceArrived);
  QSignalSpy unplugged(&backend, &HidBackend::deviceUnplugged);
  QSignalSpy changed(&backend, &HidBackend::deviceSetChanged);
  backend.watch(USB_LOGGER_VENDOR_ID, USB_LOGGER_PRODUCT_ID);
  QTest::qWait(1300);  // past the first poll, a second after the watch starts
  EXPECT_EQ(arrived.count(), 0);
  EXPECT_EQ(unplugged.count(), 0);
  EXPECT_EQ(changed.count(), 0);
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
