#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"

enum class UsbSimKind;

/// tundrabase-cli usb download [--simulate[=gsm|rf|plain]] (--all | --from DATE --to DATE)
/// --out FILE.tmd: the first USB logger's records into a USB data file.
struct UsbDownloadOptions {
  std::optional<UsbSimKind> simulate;
  bool all = false;
  std::optional<QDateTime> from, to;  ///< both, unless all
  QString out;
  /// --archive [URL]: the archive the written file is imported into (empty: the default).
  std::optional<QString> archive;
};

CliParsed<UsbDownloadOptions> parseUsbDownloadArguments(const QStringList& args);
int runUsbDownload(const UsbDownloadOptions& options);
extern const char* const kUsbDownloadUsage;
