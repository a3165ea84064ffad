#pragma once

#include <QString>
#include <QStringList>

/// The window program's own answers on the command line, given before any window or
/// display is needed: its usage for -h/--help and its version for -v/--version. The
/// manual page is made from the same texts.
class StartupHelp {
 public:
  /// The text to print instead of starting when args (the program's name left out) ask for
  /// the usage or the version; empty otherwise. The version wins when both are asked for.
  static QString answer(const QStringList& args);

  static QString usageText();
  /// "tundrabase " and the version.
  static QString versionText();
};
