#pragma once

#include <QWidget>

#include <memory>

#include "app/ControlColumn.h"
#include "app/MainActions.h"

namespace Ui {
class UsbPage;
}
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class DataTableWidget;
struct TMeasurementSet;

/// The USB page: the logger row with its indicators, connect and disconnect, the USB data
/// table, the trace pane and the right-hand column (download, progress, commands and the
/// logger's information gauges).
class UsbPage : public QWidget {
  Q_OBJECT

 public:
  UsbPage(const TMeasurementSet& usbSet, const MainActions& actions, QWidget* parent = nullptr);
  ~UsbPage() override;

  QTableWidget* loggerGrid() const;
  DataTableWidget* table() const { return table_; }
  QPlainTextEdit* memo() const;
  QCheckBox* allDataBox() const;
  QDateTimeEdit* firstEdit() const;
  QDateTimeEdit* lastEdit() const;
  QLabel* executionLabel() const;
  QProgressBar* executionBar() const;
  QLabel* progressStatusLabel() const;
  /// The four indicators placed over the logger row.
  QLabel* signalPicture() const { return signalPicture_; }
  QLabel* signalBar() const { return signalBar_; }
  QLabel* errorLamp() const { return errorLamp_; }
  QLabel* batteryPicture() const { return batteryPicture_; }

  /// Hides the error lamp and clears the battery picture of the logger row.
  void clearLoggerIndicators();
  /// "Все данные" and the two date pickers follow the download command.
  void enableDownloadRange(bool downloadEnabled);
  void fit();

 private:
  void createRowIndicators();

  std::unique_ptr<Ui::UsbPage> ui_;
  DataTableWidget* table_ = nullptr;
  QLabel* signalPicture_ = nullptr;
  QLabel* signalBar_ = nullptr;
  QLabel* errorLamp_ = nullptr;
  QLabel* batteryPicture_ = nullptr;
  ControlColumn* column_ = nullptr;
};
