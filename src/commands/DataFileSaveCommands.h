#pragma once

#include <QString>

#include <functional>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"

class Clock;
class DataFileHost;
class FileChooser;
class UserPrompt;

/// The two "save data" commands. Both ask for a data file (the kind of file whose folder the
/// chooser remembers, dataFilesDir being its setting) and propose a name that says what is
/// saved: the logger's identifier and the date of its newest measurement.
/// User-interface thread only.
class DataFileSaveCommands {
 public:
  DataFileSaveCommands(FileChooser& chooser, UserPrompt& prompt, DataFileHost& host, const Clock& clock);

  /// ActionRfSaveDataToFile. dataSaved (RadioDataSaved) becomes true on success.
  /// Returns true when a file was written.
  bool ActionRfSaveDataToFile(const MeasurementSet& radioSet, const RfLoggerArray& loggers, int radioReceivedCount,
                              bool& dataSaved, const QString& dataFilesDir);
  /// ActionUsbSaveDataToFile; loggerId is the identity of the logger the set came from. A set
  /// without one is refused with kNoLoggerIdText and stays unsaved.
  bool ActionUsbSaveDataToFile(const MeasurementSet& usbSet, const QString& loggerId, int usbReceivedCount,
                               bool& dataSaved, const QString& dataFilesDir);

 private:
  /// Runs the dialog, applies the extension rule and the replace question; empty = stop.
  QString chooseFile(const QString& folder, const QString& proposedName);
  /// Asks for the file (the replace question included) and writes it under a busy cursor;
  /// false when the user gave no name or the writer failed (it has said why).
  bool writeChosenFile(const QString& folder, const QString& proposedName,
                       const std::function<bool(const QString& name)>& write);

  FileChooser& chooser_;
  UserPrompt& prompt_;
  DataFileHost& host_;
  const Clock& clock_;
};
