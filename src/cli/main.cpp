#include <QCoreApplication>
#include <QStringList>

#include <memory>

#include "base/NativeFileName.h"
#include "base/QtTranslation.h"
#include "cli/CliCommand.h"
#include "cli/CliDispatcher.h"

int main(int argc, char** argv) {
  // A command that draws makes its own widget application in the drawing module; every
  // other command, and a command's usage, runs under a core application.
  const CliCommand* drawing = argc > 1 ? CliDispatcher::find(QString::fromLocal8Bit(argv[1])) : nullptr;
  bool help = false;
  for (int i = 2; i < argc; ++i) help = help || QByteArray(argv[i]) == "--help" || QByteArray(argv[i]) == "-h";
  std::unique_ptr<QCoreApplication> app;
  if (!drawing || drawing->application != CliCommand::Application::Offscreen || help)
    app = std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tundrabase-cli"));
  // The reasons Qt gives in its own words are Russian too, as in the window.
  if (app) QtTranslation::install(*app);
  // File names may be any bytes; arguments() would turn those that are not UTF-8 into U+FFFD.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << NativeFileName::decode(QByteArray(argv[i]));
  return CliDispatcher::run(args);
}
