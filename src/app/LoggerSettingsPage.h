#pragma once

#include <QWidget>

#include <memory>

#include "app/ControlColumn.h"
#include "app/MainActions.h"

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
/// information and status grids, the settings commands and their progress.
class LoggerSettingsPage : public QWidget {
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

 private:
  std::unique_ptr<Ui::LoggerSettingsPage> ui_;
  ControlColumn* column_ = nullptr;
};
