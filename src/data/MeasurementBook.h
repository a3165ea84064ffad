#pragma once

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"

/// What clearing the sets does to the window besides the data: trace lines and the per-row
/// indicators of the logger grids.
class MeasurementBookView {
 public:
  virtual ~MeasurementBookView() = default;
  virtual void addRadioLogLine(const QString& line) = 0;
  /// Removes the radio logger rows' indicators (destroying clear).
  virtual void freeDevList() = 0;
  /// Hides the error indicators and clears the battery pictures of every radio logger row.
  virtual void clearRfLoggerIndicators() = 0;
  /// The same for the USB logger row.
  virtual void clearUsbLoggerIndicators() = 0;
};

/// The two measurement sets of the main window with their unsaved-data bookkeeping. All on
/// the user-interface thread.
class MeasurementBook {
 public:
  MeasurementSet RadioSet;
  MeasurementSet UsbSet;
  int RadioReceivedCount = 0;
  bool RadioDataSaved = true;
  int UsbReceivedCount = 0;
  bool UsbDataSaved = true;
  /// Identity of the logger the USB set came from (its download or its data file). The set
  /// outlives the connection: after a Disconnect or an unplug it is still saved and exported
  /// under this identity. Empty while the set holds nothing of a logger.
  QString UsbLoggerId;
  int SelectedRfLogger = 0;

  bool hasUnsavedRadioData() const { return RadioReceivedCount > 0 && !RadioDataSaved; }
  bool hasUnsavedUsbData() const { return UsbReceivedCount > 0 && !UsbDataSaved; }

  /// Clears the radio set. destroy empties it entirely; otherwise every logger keeps one
  /// thermal string with its serial and type but no data.
  void clearRadioData(bool destroy, MeasurementBookView& view);

  /// Clears the USB set. all empties it; otherwise it becomes one logger with one empty
  /// thermal string of serial 0 and type 0.
  void clearUsbData(bool all, MeasurementBookView& view);

  /// Shapes the USB set for a download from the logger image: its identity, serial, type,
  /// positions and one empty series per sensor. Expects the set cleared with all false. The serial is
  /// unsigned (0..65535); the set's 16-bit serial column holds its bits, and the file
  /// writer and the exports read them back unsigned.
  void PrepareUsbData(const QString& loggerId, uint16_t tkSerial, uint8_t tkType,
                      const std::vector<int16_t>& distances);

  /// Appends one downloaded USB record and marks the USB data unsaved.
  void addUsbRecord(double time, int16_t battery, const int16_t* values);
};

/// Identifier of the radio logger selected in the book; empty when none of the list is.
QString SelectedRfLoggerId(const MeasurementBook& book, const RfLoggerArray& loggers);
