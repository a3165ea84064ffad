#pragma once

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"

class UserPrompt;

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

  /// Clears the radio set, asking first when askUser and radio data are unsaved; false
  /// (nothing changed) when the user says No. destroy empties the set entirely; otherwise
  /// every logger keeps one thermal string with its serial and type but no data.
  bool FreeAllDynamicVariable(bool askUser, bool destroy, UserPrompt& prompt, MeasurementBookView& view);

  /// Clears the USB set, asking first when askUser and USB data are unsaved. all empties it;
  /// otherwise it becomes one logger with one empty thermal string of serial 0 and type 0.
  bool ClearUsbData(bool askUser, bool all, UserPrompt& prompt, MeasurementBookView& view);

  /// Shapes the USB set for a download from the logger image: its identity, serial, type,
  /// positions and one empty series per sensor. Expects the set cleared with all false. The serial is
  /// unsigned (0..65535); the set's 16-bit serial column holds its bits, and the file
  /// writer and the exports read them back unsigned.
  void PrepareUsbData(const QString& loggerId, uint16_t tkSerial, uint8_t tkType,
                      const std::vector<int16_t>& distances);

  /// Asks the unsaved-radio-data question when there are unsaved radio data; false when the
  /// user says No. Nothing is cleared.
  bool confirmRadioDataLoss(UserPrompt& prompt) const;
  /// Asks the unsaved-USB-data question when there are unsaved USB data; false when the user
  /// says No. Nothing is cleared: for an action that will clear the set only once it is done.
  bool confirmUsbDataLoss(UserPrompt& prompt) const;

  /// Appends one downloaded USB record and marks the USB data unsaved.
  void addUsbRecord(double time, int16_t battery, const int16_t* values);
};
