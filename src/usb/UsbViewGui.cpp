/*
 * Puts the USB view onto widgets handed in at construction. Each widget is kept as a guarded
 * pointer, so a widget that was never given, or has since been deleted, is skipped. Lines for the
 * two log boxes wait in a pending list for each box, and one single-shot timer hands each list
 * over in a single append. Progress calls pick the bar and its title and status labels through
 * trio() by the Bar value. Commands and the status-bar panel go through callbacks the window
 * supplies, and pages are found by matching the tab widget's current page against the three page
 * widgets.
 */
#include "usb/UsbViewGui.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <utility>

UsbViewGui::UsbViewGui(const Widgets& w)
    : window_(w.window),
      radioLog_(w.radioLog),
      usbLog_(w.usbLog),
      usb_{w.usb.bar, w.usb.title, w.usb.status},
      settings_{w.settings.bar, w.settings.title, w.settings.status},
      pages_(w.pages),
      pageWidgets_{w.pageWidgets[0], w.pageWidgets[1], w.pageWidgets[2]},
      enableAction_(w.enableAction),
      usbStatus_(w.setUsbStatusText) {
  // The cap is set on the widgets themselves, so it holds however lines reach them.
  for (QPlainTextEdit* memo : {w.radioLog, w.usbLog})
    if (memo) memo->setMaximumBlockCount(kLogLines);
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(kLogFlushMs);
  QObject::connect(&flushTimer_, &QTimer::timeout, [this] { flushLogs(); });
}

// A log box takes lines only while it is shown (with the diagnostic switch on), and then in
// batches: appending to a text edit costs milliseconds a call, which a long download cannot
// afford line by line. The diagnostic log file gets its lines elsewhere.
void UsbViewGui::queueLine(const QPointer<QPlainTextEdit>& memo, QStringList& pending, const QString& line) {
  if (!memo || memo->isHidden()) return;
  pending.append(line);
  // The timer starts only when it is idle, so a batch is flushed at most kLogFlushMs after its
  // first line; restarting it on every line would push the flush back for as long as lines keep
  // coming.
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void UsbViewGui::flushLogs() {
  // Stopping first means a direct call empties the queues without the pending timeout appending
  // again later.
  flushTimer_.stop();
  for (auto [memo, pending] : {std::pair{radioLog_.data(), &pendingRadio_}, std::pair{usbLog_.data(), &pendingUsb_}}) {
    if (memo && !pending->isEmpty()) memo->appendPlainText(pending->join(QLatin1Char('\n')));
    // A list is cleared even when its box has gone, so lines queued for a deleted box do not pile
    // up.
    pending->clear();
  }
}

void UsbViewGui::addRadioLogLine(const QString& line) { queueLine(radioLog_, pendingRadio_, line); }
void UsbViewGui::addUsbLogLine(const QString& line) { queueLine(usbLog_, pendingUsb_, line); }
void UsbViewGui::setUsbStatusText(const QString& text) {
  if (usbStatus_) usbStatus_(text);
}
void UsbViewGui::setWindowCaption(const QString& text) {
  if (window_) window_->setWindowTitle(text);
}
void UsbViewGui::setProgressRange(Bar bar, int minimum, int maximum) {
  if (trio(bar).bar) trio(bar).bar->setRange(minimum, maximum);
}
void UsbViewGui::setProgressPosition(Bar bar, int position) {
  if (trio(bar).bar) trio(bar).bar->setValue(position);
}
void UsbViewGui::stepProgress(Bar bar) {
  QProgressBar* b = trio(bar).bar;
  if (!b) return;
  // Past the maximum the bar starts again, so a long task keeps showing movement.
  b->setValue(b->value() + 1 > b->maximum() ? b->minimum() : b->value() + 1);
}
int UsbViewGui::progressPosition(Bar bar) const { return trio(bar).bar ? trio(bar).bar->value() : 0; }
void UsbViewGui::setProgressVisible(Bar bar, bool visible) {
  if (trio(bar).bar) trio(bar).bar->setVisible(visible);
}
void UsbViewGui::setExecutionTitle(Bar bar, const QString& text) {
  if (trio(bar).title) trio(bar).title->setText(text);
}
void UsbViewGui::setProgressStatus(Bar bar, const QString& text) {
  if (trio(bar).status) trio(bar).status->setText(text);
}
void UsbViewGui::setActionEnabled(UsbAction action, bool enabled) {
  if (enableAction_) enableAction_(action, enabled);
}
UsbViewInterface::Page UsbViewGui::activePage() const {
  if (pages_) {
    QWidget* current = pages_->currentWidget();
    for (int p = 0; p < 3; ++p)
      if (current && current == pageWidgets_[static_cast<size_t>(p)]) return static_cast<Page>(p);
  }
  // A current page that matches none of the three, or a missing tab widget, counts as the USB
  // page.
  return Page::Usb;
}
void UsbViewGui::showPage(Page page) {
  // The page value indexes the array directly, so Page's order must match the order of
  // Widgets::pageWidgets: radio, USB, settings.
  QWidget* w = pageWidgets_[static_cast<size_t>(page)];
  if (pages_ && w) pages_->setCurrentWidget(w);
}
