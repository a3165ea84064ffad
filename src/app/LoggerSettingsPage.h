#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "app/ControlColumn.h"
#include "app/MainActions.h"
#include "usb/UsbSettingsView.h"

namespace Ui {
class LoggerSettingsPage;
}
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTableWidget;

/// The logger settings page of a connected USB logger: its main, GSM and MQTT settings, the
/// information and status grids, the settings commands and their progress. Its spins take
/// any integer, so a value from a settings file reaches validation unchanged.
class LoggerSettingsPage : public QWidget, public UsbSettingsView {
  Q_OBJECT

 public:
  explicit LoggerSettingsPage(const MainActions& actions, QWidget* parent = nullptr);
  ~LoggerSettingsPage() override;

  QLineEdit* loggerTimeEdit() const;
  QSpinBox* pollPeriodSpin() const;
  QSpinBox* rfChannelSpin() const;
  QSpinBox* gsmSendPeriodSpin() const;
  QSpinBox* clockAdjustSpin() const;
  QTableWidget* infoGrid() const;
  QTableWidget* statusGrid() const;
  QGroupBox* summaryGroup() const;
  QLabel* executionLabel() const;
  QProgressBar* executionBar() const;
  QLabel* progressStatusLabel() const;

  void fit();

  // UsbSettingsView
  UsbSettings settings() const override;
  void setSettings(const UsbSettings& settings) override;
  void setLoggerTime(const QString& text) override;
  void clearFields() override;
  void setLayout(const Layout& layout) override;

 signals:
  /// The masked clock field lost the focus; text is what it showed.
  void loggerTimeLeft(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::LoggerSettingsPage> ui_;
  std::array<QLineEdit*, 10> textEdits() const;

  ControlColumn* column_ = nullptr;
};
