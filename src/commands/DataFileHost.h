#pragma once

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "data/UsbFileHeader.h"

/// Where opened and saved data files show: the main window's pages. Implemented by the main
/// window; tests use a recording fake. Every call is on the user-interface thread.
class DataFileHost {
 public:
  virtual ~DataFileHost() = default;

  /// Asks the unsaved-data question of the radio page (radio) and of the USB page (usb)
  /// where that page holds unsaved downloaded data; false when the user says No to one.
  virtual bool confirmDataLoss(bool radio, bool usb) = 0;
  /// A radio command runs (radio states 2 to 7).
  virtual bool radioCommandRunning() const = 0;

  /// A file's radio part replaces the logger list and the radio set: an idle modem link is
  /// closed first, and the radio page then shows data from a file.
  virtual void takeRadioFile(RfLoggerArray loggers, MeasurementSet set) = 0;
  /// A file's USB part replaces the USB set and becomes the logger image without a device:
  /// a connected logger is disconnected first, and the USB page then shows data from a file.
  virtual void takeUsbFile(MeasurementSet set, const UsbFileHeader& header) = 0;
  /// The records of a file the user would not keep go again: a USB file's logger image
  /// with them, while a radio file's loggers stay in the list.
  virtual void dropFileRecords(bool usb) = 0;

  /// Refreshes the logger grid cells, the radio table and the graph lines.
  virtual void ShowRadioData() = 0;
  virtual void showRadioPage() = 0;
  virtual void showUsbPage() = 0;
  virtual void UpdateControls() = 0;
  virtual void setBusyCursor(bool busy) = 0;
  /// The USB (usb) or the radio page's data now are those of fileName: opened or saved.
  virtual void dataFileNamed(bool /*usb*/, const QString& /*fileName*/) {}
};
