#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"

/// The command line the export commands share: a data file, the file to write and
/// "--logger N", with the switches a command adds of its own.
struct CliExportArguments {
  QString input;
  QString output;
  std::optional<int> logger;  ///< none when not given
  QStringList switches;       ///< those of `allowed` that were given

  /// outputKind names the file to write in the problem of a missing one ("таблица").
  static CliParsed<CliExportArguments> parse(const QStringList& args, const QString& outputKind,
                                             const QStringList& allowed = {});
};
