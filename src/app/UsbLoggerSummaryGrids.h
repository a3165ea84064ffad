#pragma once

class QGroupBox;
class QTableWidget;
class UsbLoggerInfo;

/// The " Информация " group of the settings page: the information grid (5 rows) and the
/// status grid (4 rows, 6 with a GSM module), whose height follows its rows.
class UsbLoggerSummaryGrids {
 public:
  UsbLoggerSummaryGrids(QGroupBox* group, QTableWidget* infoGrid, QTableWidget* statusGrid);

  void show(const UsbLoggerInfo& info);
  /// Empties column 1 of both grids.
  void clear();

 private:
  void setRows(int rows);

  QGroupBox* group_;
  QTableWidget* info_;
  QTableWidget* status_;
};
