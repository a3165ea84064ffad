#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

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

/// Whether text is exactly "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss" in ASCII digits, with
/// nothing before or after it (not even a line break).
bool CliIsDateText(const QString& text);

/// A whole number of ASCII digits (a minus sign before them allowed) from low to high, with
/// nothing before or after it; nothing for any other text.
std::optional<int> CliParseInt(const QString& text, int low, int high);

/// "YYYY-MM-DD" (the start of that day, or its last second when endOfDay) or
/// "YYYY-MM-DDThh:mm:ss", local time; nothing for any other text.
std::optional<QDateTime> CliParseDate(const QString& text, bool endOfDay);
