#pragma once

#include <QString>

class Clock;

/// The data file name rule and what the user is told about a data file that cannot be
/// read, the same in the window and on the command line.
class DataFileTexts {
 public:
  /// The name rule: the last three characters, in lower case, are "tmd".
  static bool IsDataFileName(const QString& fileName);

  static QString UnsupportedText(const QString& fileName);
  static QString AccessDeniedText(const QString& fileName, const Clock& clock);
  /// A file whose decoded data would take more memory than the program may use.
  static QString TooLargeText(const QString& fileName, const QString& reason);
  static QString CriticalErrorText(const QString& fileName);
  /// A file without a single logger line.
  static QString NotDataFileText(const QString& fileName);
  static QString DamagedText(const QString& fileName, int damagedCount);
  static QString NoSignatureText(const QString& fileName);
};
