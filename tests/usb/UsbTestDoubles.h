/*
 * Test doubles for the USB link. RecordingUsbView keeps each log line, status text, caption,
 * progress-bar state, action flag and page that the code under test shows, so a test can inspect
 * them afterwards. RecordingUsbHost records each clear request, counts questions and control
 * updates, and answers with a reply the test sets. ScriptedHidPeer acts as a HID device on a
 * SimulatedHidBackend: it stores the output reports sent to it and lets the test push input
 * reports, either a single Cmd packet or 64-byte data packets followed by a Cmd packet carrying
 * the length.
 */
#pragma once

#include <QStringList>

#include <map>
#include <ostream>

#include "TestSupport.h"
#include "usb/SimulatedHidBackend.h"
#include "usb/UsbHost.h"
#include "usb/UsbViewInterface.h"

/// Records what the USB link shows.
class RecordingUsbView : public UsbViewInterface {
 public:
  struct BarState {
    int minimum = 0, maximum = 100, position = 0;
    bool visible = false;
    QString title, status;
  };
  void addRadioLogLine(const QString& line) override { radioLog << line; }
  void addUsbLogLine(const QString& line) override { usbLog << line; }
  void setUsbStatusText(const QString& text) override { usbStatusText = text; }
  void setWindowCaption(const QString& text) override { caption = text; }
  void setProgressRange(Bar bar, int minimum, int maximum) override {
    bars[bar].minimum = minimum;
    bars[bar].maximum = maximum;
  }
  void setProgressPosition(Bar bar, int position) override { bars[bar].position = position; }
  void stepProgress(Bar bar) override {
    auto& b = bars[bar];
    // Wraps rather than stops at the end: with minimum 0 and maximum 2, a step from position 2
    // goes back to 0.
    b.position = b.position + 1 > b.maximum ? b.minimum : b.position + 1;
  }
  // Uses count and at because the method is const, so reading a bar never shown returns 0 without
  // adding an entry to the map.
  int progressPosition(Bar bar) const override { return bars.count(bar) ? bars.at(bar).position : 0; }
  void setProgressVisible(Bar bar, bool visible) override { bars[bar].visible = visible; }
  void setExecutionTitle(Bar bar, const QString& text) override { bars[bar].title = text; }
  void setProgressStatus(Bar bar, const QString& text) override { bars[bar].status = text; }
  void setActionEnabled(UsbAction action, bool enabled) override { actions[action] = enabled; }
  Page activePage() const override { return page; }
  void showPage(Page p) override { page = p; }

  QStringList radioLog, usbLog;
  QString usbStatusText, caption;
  std::map<Bar, BarState> bars;
  std::map<UsbAction, bool> actions;
  Page page = Page::Radio;
};

class RecordingUsbHost : public UsbHost {
 public:
  bool ClearUsbData(bool askUser, bool all) override {
    clears.push_back({askUser, all});
    // A clear without asking always succeeds; a clear that asks the user succeeds only when
    // clearAnswer is true.
    return !askUser || clearAnswer;
  }
  bool confirmUsbDataLoss() override {
    ++questions;
    return clearAnswer;
  }
  void UpdateControls() override { ++updates; }
  std::vector<std::pair<bool, bool>> clears;
  bool clearAnswer = true;  ///< the answer to the unsaved-data question
  int questions = 0;
  int updates = 0;
};

/// A HID peer whose answers the test writes report by report.
class ScriptedHidPeer : public SimulatedHidPeer {
 public:
  ScriptedHidPeer(SimulatedHidBackend& backend, QString serial = QStringLiteral("SN1"))
      : backend_(backend), serial_(std::move(serial)) {}
  HidDeviceInfo hidInfo() const override {
    HidDeviceInfo i;
    i.vendorId = 0x0483;
    i.productId = 0x5750;
    i.vendorName = QStringLiteral("Vendor");
    i.productName = QStringLiteral("Logger");
    i.serialNumber = serial_;
    return i;
  }
  int outputReportLength() const override { return reportLength; }
  void outputReport(const QByteArray& report) override { written.push_back(report); }
  void send(uint8_t id, const QByteArray& data) {
    // The report ID goes in the first byte, ahead of the payload.
    QByteArray r(1, static_cast<char>(id));
    r += data;
    backend_.sendInputReport(this, r);
  }
  /// Cmd packet: echo + one status byte.
  void cmd(uint8_t code, uint8_t status = 0) { send(6, raw({code, status})); }
  /// Data packets of 64 bytes, then the Cmd packet announcing the length.
  void answer(uint8_t code, const QByteArray& data) {
    for (int at = 0; at < data.size(); at += 64) {
      QByteArray chunk = data.mid(at, 64);
      // Pads the last chunk with zeros to a full 64 bytes. Empty data sends no data packets, only
      // the Cmd packet.
      chunk.resize(64, '\0');
      send(4, chunk);
    }
    const int n = static_cast<int>(data.size());
    // Puts the length in two bytes, low byte first. For example, 300 bytes gives 0x2C then 0x01.
    send(6, raw({code, n & 0xFF, (n >> 8) & 0xFF, 0, 0}));
  }
  static QByteArray raw(std::initializer_list<int> values) {
    QByteArray b;
    // Keeps only the low byte of each value.
    for (int v : values) b += static_cast<char>(v);
    return b;
  }
  std::vector<QByteArray> written;
  int reportLength = 65;

 private:
  // Held by reference, so the backend must outlive the peer.
  SimulatedHidBackend& backend_;
  QString serial_;
};
