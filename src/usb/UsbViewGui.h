#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>

#include "usb/UsbViewInterface.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QWidget;

/// UsbViewInterface over the main window's widgets, handed over by the pages that own them.
/// A widget left null is skipped. Main thread only.
class UsbViewGui : public UsbViewInterface {
 public:
  /// A progress bar with its bold title above and its result label below.
  struct ProgressTrio {
    QProgressBar* bar = nullptr;
    QLabel* title = nullptr;
    QLabel* status = nullptr;
  };
  struct Widgets {
    QWidget* window = nullptr;  ///< takes the caption
    QPlainTextEdit* radioLog = nullptr;
    QPlainTextEdit* usbLog = nullptr;
    ProgressTrio usb;
    ProgressTrio settings;
    QTabWidget* pages = nullptr;
    std::array<QWidget*, 3> pageWidgets{};  ///< radio, USB and settings pages
    /// Enables a command; the window decides what enabling means (a command without a
    /// handler stays off).
    std::function<void(UsbAction, bool)> enableAction;
    /// The second panel of the status bar.
    std::function<void(const QString&)> setUsbStatusText;
  };

  /// A log box keeps its last lines only.
  static constexpr int kLogLines = 5000;
  /// Lines reach a log box at most this often, in one batch.
  static constexpr int kLogFlushMs = 100;

  explicit UsbViewGui(const Widgets& widgets);

  void addRadioLogLine(const QString& line) override;
  void addUsbLogLine(const QString& line) override;
  void setUsbStatusText(const QString& text) override;
  void setWindowCaption(const QString& text) override;
  void setProgressRange(Bar bar, int minimum, int maximum) override;
  void setProgressPosition(Bar bar, int position) override;
  void stepProgress(Bar bar) override;
  int progressPosition(Bar bar) const override;
  void setProgressVisible(Bar bar, bool visible) override;
  void setExecutionTitle(Bar bar, const QString& text) override;
  void setProgressStatus(Bar bar, const QString& text) override;
  void setActionEnabled(UsbAction action, bool enabled) override;
  Page activePage() const override;
  void showPage(Page page) override;

  /// Hands the lines waiting for the log boxes over now.
  void flushLogs();

 private:
  struct Trio {
    QPointer<QProgressBar> bar;
    QPointer<QLabel> title;
    QPointer<QLabel> status;
  };
  const Trio& trio(Bar bar) const { return bar == Bar::Usb ? usb_ : settings_; }
  void queueLine(const QPointer<QPlainTextEdit>& memo, QStringList& pending, const QString& line);

  QPointer<QWidget> window_;
  QPointer<QPlainTextEdit> radioLog_, usbLog_;
  Trio usb_, settings_;
  QPointer<QTabWidget> pages_;
  std::array<QPointer<QWidget>, 3> pageWidgets_;
  std::function<void(UsbAction, bool)> enableAction_;
  std::function<void(const QString&)> usbStatus_;
  QStringList pendingRadio_, pendingUsb_;
  QTimer flushTimer_;
};
