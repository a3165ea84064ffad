#pragma once

#include <QString>

#include "data/DataFileParser.h"

class Clock;
class DataFileHost;
class FileChooser;
class UserPrompt;

/// Opening a data file in the main window: reads it with DataFileReader, asks about damage
/// and warns about a broken signature through the prompt, and puts the result on the radio
/// or the USB page through the host. User-interface thread only.
class DataFileLoader {
 public:
  DataFileLoader(UserPrompt& prompt, DataFileHost& host, const Clock& clock);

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

  /// The name rule: the last three characters, in lower case, are "tmd".
  static bool IsDataFileName(const QString& fileName);

  /// The texts of the messages, shared with the command-line tool.
  static QString UnsupportedText(const QString& fileName);
  static QString AccessDeniedText(const QString& fileName, const Clock& clock);
  /// A file whose decoded data would take more memory than the program may use.
  static QString TooLargeText(const QString& fileName, const QString& reason);
  static QString CriticalErrorText(const QString& fileName);
  /// A file without a single logger line.
  static QString NotDataFileText(const QString& fileName);
  static QString DamagedText(const QString& fileName, int damagedCount);
  static QString NoSignatureText(const QString& fileName);

 private:
  UserPrompt& prompt_;
  DataFileHost& host_;
  const Clock& clock_;
};
