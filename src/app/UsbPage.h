#pragma once

#include <QWidget>

#include <memory>

#include "app/ControlColumn.h"
#include "app/MainActions.h"

namespace Ui {
class UsbPage;
}  // namespace Ui
class Clock;
class QCheckBox;
class QGroupBox;
class UsbLoggerInfo;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class DataTableWidget;
struct MeasurementSet;

/// The USB page: the logger row with its indicators, connect and disconnect, the USB data
/// table, the trace pane and the right-hand column (download, progress, commands and the
/// logger's information gauges).
class UsbPage : public QWidget {
  Q_OBJECT

 public:
  /// clock: "now" of the download range pickers' rules.
  UsbPage(const MeasurementSet& usbSet, const MainActions& actions, const Clock& clock, QWidget* parent = nullptr);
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

  /// The logger row, its indicators and the " Информация " group of a connected, idle
  /// logger.
  void showLoggerInfo(const UsbLoggerInfo& info);
  /// The logger row of data read from a file; the indicators stay as they are.
  void showFileRow(const QStringList& row);
  /// Empties the row, hides the indicators and the information group, resets the gauges.
  void emptyLoggerInfo();
  /// Moves the indicators onto their cells of the logger row; one without room is hidden.
  void placeRowIndicators();

  QGroupBox* infoGroup() const;
  QGroupBox* progressGroup() const;
  QLabel* errorLabel() const;
  QProgressBar* memoryGauge() const;
  QProgressBar* chargeGauge() const;
  QProgressBar* gsmGauge() const;
  QLabel* gsmLevelLabel() const;
  /// "Все данные" and the two date pickers follow the download command.
  void enableDownloadRange(bool downloadEnabled);
  void fit();

 private:
  void createRowIndicators();
  void setRowText(const QStringList& row);
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<Ui::UsbPage> ui_;
  DataTableWidget* table_ = nullptr;
  QLabel* signalPicture_ = nullptr;
  QLabel* signalBar_ = nullptr;
  QLabel* errorLamp_ = nullptr;
  QLabel* batteryPicture_ = nullptr;
  ControlColumn* column_ = nullptr;
  bool gsmModule_ = false;
};
