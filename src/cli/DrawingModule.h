#pragma once

#include <QString>
#include <QStringList>

/// The commands that draw live in a module of their own, loaded only
/// when one of them runs: the widget, chart, print and SVG libraries they need would
/// otherwise be loaded and relocated at every start of the program, and on a whole-file
/// check that start-up costs more than reading the file. The module is found through the
/// program's run path: the build folder, or lib/tundrabase of the installed tree.
class DrawingModule {
 public:
  /// Runs the module's entry point `entry` (an `int(const QStringList*)` that makes its own
  /// application) with args; exit code 1 with a message when the module cannot be loaded.
  static int run(const char* entry, const QStringList& args);

  /// The module's file name, without a folder: the loader looks it up.
  static QString fileName();
};
