#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "app/ControlColumn.h"
#include "app/MainActions.h"

namespace Ui {
class RadioPage;
}
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QSlider;
class QSpinBox;
class DataTableWidget;
class RfLoggerGrid;
class RfLoggerRows;
struct MeasurementSet;

/// The radio page: the logger grid with the list commands, the radio data table, the trace
/// pane and the right-hand column (modem, radio exchange, download, progress, commands).
/// The radio operations drive it through its typed accessors.
class RadioPage : public QWidget {
  Q_OBJECT

 public:
  RadioPage(RfLoggerRows& rows, const MeasurementSet& radioSet, const MainActions& actions, QWidget* parent = nullptr);
  ~RadioPage() override;

  RfLoggerGrid* loggerGrid() const { return loggerGrid_; }
  DataTableWidget* table() const { return table_; }
  QPlainTextEdit* memo() const;
  QComboBox* portBox() const;
  QSpinBox* channelSpin() const;
  QSpinBox* newChannelSpin() const;
  QSpinBox* pollPeriodSpin() const;
  QSlider* blockSizeSlider() const;
  /// The transmitter powers of search attempt i (0..2), their buttons (ids 0..2) and the box
  /// that switches the attempt on.
  QGroupBox* powerGroup(int attempt) const { return powerGroups_[static_cast<size_t>(attempt)]; }
  QButtonGroup* powerButtons(int attempt) const { return powerButtons_[static_cast<size_t>(attempt)]; }
  QCheckBox* attemptBox(int attempt) const { return attemptBoxes_[static_cast<size_t>(attempt)]; }
  QDateTimeEdit* beginEdit() const;
  QDateTimeEdit* finishEdit() const;
  QCheckBox* allDataBox() const;
  QLabel* executionLabel() const;
  QLabel* currentDevStatusLabel() const;
  QProgressBar* executionBar() const;
  /// The scroll box of the right-hand column.
  QScrollArea* controlScroll() const;
  QGroupBox* exchangeGroup() const;
  QLabel* beginLabel() const;
  QLabel* finishLabel() const;
  QLabel* attemptArrow() const;
  /// Puts the attempt arrow over the power group of attempt (0..2).
  void placeAttemptArrow(int attempt);

  /// Column widths of the grids and tables, and the right-hand column's width.
  void fit();

 private:
  std::unique_ptr<Ui::RadioPage> ui_;
  RfLoggerGrid* loggerGrid_ = nullptr;
  DataTableWidget* table_ = nullptr;
  std::array<QGroupBox*, 3> powerGroups_{};
  std::array<QButtonGroup*, 3> powerButtons_{};
  std::array<QCheckBox*, 3> attemptBoxes_{};
  ControlColumn* column_ = nullptr;
};
