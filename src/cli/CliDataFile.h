#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "data/DataFileParser.h"

/// Reads a data file for a command-line command the way the program opens it. On failure
/// prints the program's message to stderr and returns false (exit code 1). A file that
/// could not be read to its end is returned with endReached false; the caller decides.
bool CliReadDataFile(const QString& fileName, DataFileContent& content);

/// Reads a data file whose measurements a command uses whole: a file not read to its end is
/// refused with the program's message, damaged lines and a broken signature are warned of.
bool CliReadMeasurements(const QString& fileName, DataFileContent& content);

/// Prints text and a line break to stderr in UTF-8.
void CliError(const QString& text);

/// A logger of a data file, as the export commands write it.
struct CliFileLogger {
  int index = 0;
  QString id;
  QString comment;
};

/// The loggers an export takes from content: all of them (the USB logger, or the radio list),
/// or logger N alone when given. Prints the problem and returns nothing when N is not in the
/// file or none of the loggers taken has a measurement.
std::optional<std::vector<CliFileLogger>> CliExportLoggers(const DataFileContent& content, std::optional<int> logger);
