#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "data/DataFileParser.h"

class Clock;

/// Joins data files of the same loggers into one continuous record: the measurements of each
/// logger and thermal string ordered by time, a measurement met in several files kept once.
/// Two measurements are the same when logger, thermal string (serial, type and sensor
/// positions) and time (to the second) agree; with equal voltage and values the later ones
/// are duplicates, otherwise a conflict, decided for the newest file (by the date on its
/// first line, then by its place in the list: a later file is newer).
class DataFileMerge {
 public:
  struct Input {
    QString name;
    DataFileContent content;
    QDateTime written;  ///< when the file was written; invalid when unknown
  };

  struct FileReport {
    QString name;
    int taken = 0;       ///< measurements that went into the result from this file
    int duplicates = 0;  ///< measurements already taken from a newer file, same values
    int conflicts = 0;   ///< measurements of a time a newer file had with other values
  };

  struct Result {
    bool usb = false;  ///< every input was a USB file of one logger: the USB variant
    RfLoggerArray loggers;
    MeasurementSet set;             ///< logger i belongs to loggers[i]
    std::vector<FileReport> files;  ///< in the order of the inputs
    int measurements = 0;
    int duplicates = 0;
    int conflicts = 0;
  };

  /// The merge of inputs; they are not checked here (see readInputs).
  static Result merge(const std::vector<Input>& inputs);

  /// The date and time on line 1 of a data file ("//[tmd] Created by Tundrabase ...");
  /// invalid when the line does not carry one.
  static QDateTime writtenTime(const QByteArray& firstLine);

  /// Reads every file for a merge. A file that cannot be read, is not a data file or cannot
  /// be read to its end is refused; one with a broken signature or damaged lines only when
  /// acceptUnsigned(name) says yes. On refusal error receives the reason (Russian) and the
  /// result is false.
  static bool readInputs(const QStringList& names, const std::function<bool(const QString&)>& acceptUnsigned,
                         std::vector<Input>& inputs, QString& error);

  /// Writes the result as a signed data file, replacing fileName in one step. written: the
  /// date of line 1.
  static bool write(const Result& result, const QString& fileName, const QDateTime& written, QString* error = nullptr);

  /// What the user is told: measurements per file, duplicates and conflicts (Russian).
  static QString reportText(const Result& result, const QString& outName);
  /// The message for a merged file that could not be written, with the system's reason.
  static QString writeFailedText(const QString& fileName, const QString& reason);
  /// Why a file would be refused without --accept-unsigned; empty for a sound file.
  static QString unsignedReason(const Input& input);
};
