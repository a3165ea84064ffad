#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "usb/UsbViewInterface.h"

class HidBackend;
enum class UsbSimKind;

/// The USB view of a command with no window: progress, trace and controls go nowhere, and
/// the status panel's last text (an unplug or a refused device) is kept for the message.
/// Commands that report progress override the calls they need.
class CliUsbView : public UsbViewInterface {
 public:
  explicit CliUsbView(Page page = Page::Usb) : page_(page) {}

  void addRadioLogLine(const QString&) override {}
  void addUsbLogLine(const QString&) override {}
  void setUsbStatusText(const QString& text) override {
    if (!text.isEmpty()) status = text;
  }
  void setWindowCaption(const QString&) override {}
  void setProgressRange(Bar, int, int) override {}
  void setProgressPosition(Bar, int) override {}
  void stepProgress(Bar) override {}
  int progressPosition(Bar) const override { return 0; }
  void setProgressVisible(Bar, bool) override {}
  void setExecutionTitle(Bar, const QString&) override {}
  void setProgressStatus(Bar, const QString&) override {}
  void setActionEnabled(UsbAction, bool) override {}
  Page activePage() const override { return page_; }
  void showPage(Page) override {}

  QString status;

 private:
  Page page_;
};

/// The HID backend a command talks to: a simulated logger of kind, or the real devices.
std::unique_ptr<HidBackend> CliUsbBackend(std::optional<UsbSimKind> simulated);
