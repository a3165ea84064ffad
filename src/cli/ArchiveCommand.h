#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli archive import|list|export|indicators: the borehole archive.
const CliCommand& archiveCommand();

struct ArchiveImportOptions {
  QString db;  ///< empty: the default archive
  bool acceptUnsigned = false;
  QStringList files;
};

struct ArchiveListOptions {
  QString db;
  bool json = false;
};

struct ArchiveExportOptions {
  QString db;
  QString logger;
  std::optional<int> serial;
  std::optional<int64_t> from;  ///< seconds of the archive's clock
  std::optional<int64_t> to;
  QString out;
};

struct ArchiveIndicatorsOptions {
  QString db;
  QString logger;
  std::optional<int> serial;
  bool july = false;
  bool json = false;
};

CliParsed<ArchiveImportOptions> parseArchiveImportArguments(const QStringList& args);
CliParsed<ArchiveListOptions> parseArchiveListArguments(const QStringList& args);
CliParsed<ArchiveExportOptions> parseArchiveExportArguments(const QStringList& args);
CliParsed<ArchiveIndicatorsOptions> parseArchiveIndicatorsArguments(const QStringList& args);

int runArchiveImport(const ArchiveImportOptions& o);
int runArchiveList(const ArchiveListOptions& o);
int runArchiveExport(const ArchiveExportOptions& o);
int runArchiveIndicators(const ArchiveIndicatorsOptions& o);

/// The download commands' "--archive [URL]" at args[i]: the URL when the next argument is
/// one (i moves past it), empty for the default archive when the next is another option or
/// there is none; a problem for a URL that cannot be read.
CliParsed<QString> CliArchiveOption(const QStringList& args, int& i);

/// Imports files into the archive url (empty: the default one) and prints a line per file:
/// what `archive import` and the download commands' --archive do. False when any file was
/// refused or the archive could not be opened (the reason printed to stderr).
bool CliImportIntoArchive(const QString& url, const QStringList& files, bool acceptUnsigned);
