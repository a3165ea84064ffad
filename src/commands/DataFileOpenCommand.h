#pragma once

#include <QString>

class Clock;
class DataFileHost;
class FileChooser;
class UserPrompt;

/// Opening a data file in the main window: reads it with DataFileReader, asks about damage
/// and warns about a broken signature through the prompt, and puts the result on the radio
/// or the USB page through the host. User-interface thread only.
class DataFileOpenCommand {
 public:
  DataFileOpenCommand(UserPrompt& prompt, DataFileHost& host, const Clock& clock);

  /// ActionDataFileOpen: the open dialog in dataFilesDir, then DataFileOpen.
  void ActionDataFileOpen(FileChooser& chooser, const QString& dataFilesDir);

  enum class Outcome {
    Refused,    ///< name not a data file name; nothing changed
    NotOpened,  ///< file could not be opened, is no regular file or is too large; nothing changed
    NotData,    ///< file holds no logger line: no data file; nothing changed
    Declined,   ///< the user kept the page's unsaved downloaded data; nothing changed
    Kept,       ///< data read and kept
    Discarded,  ///< data read and discarded after a question
  };
  /// DataFileOpen: the whole load.
  Outcome DataFileOpen(const QString& fileName);

 private:
  UserPrompt& prompt_;
  DataFileHost& host_;
  const Clock& clock_;
};
