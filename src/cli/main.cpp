#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

#include "base/NativeFileName.h"
#include "cli/CliCommand.h"

namespace {
// The command list: each command's forms and what it does.
void printCommands(std::FILE* out) {
  std::fprintf(out,
               "Использование: tundrabase-cli КОМАНДА [ПАРАМЕТРЫ]\n"
               "Обслуживание логгеров Tundrabase без окна программы.\n\n"
               "Команды:\n");
  for (const auto& [name, command] : CliCommand::all()) {
    std::fprintf(out, "  %s\n", command->usage.c_str());
    if (!command->description.empty()) std::fprintf(out, "      %s\n", command->description.c_str());
  }
  std::fprintf(out,
               "  help, --help, -h\n"
               "      этот список команд\n\n"
               "Код завершения: 0 - успех, 1 - операция не удалась (сообщение в потоке ошибок),\n"
               "2 - ошибка в командной строке.\n");
}
}  // namespace

int main(int argc, char** argv) {
  // A command that draws makes its own widget application in the drawing module; every
  // other command runs under a core application.
  const CliCommand* drawing = argc > 1 ? CliCommand::find(argv[1]) : nullptr;
  std::unique_ptr<QCoreApplication> app;
  if (!drawing || drawing->application != CliCommand::Application::Offscreen)
    app = std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tundrabase-cli"));
  // File names may be any bytes; arguments() would turn those that are not UTF-8 into U+FFFD.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << NativeFileName::decode(QByteArray(argv[i]));
  if (args.isEmpty()) {
    printCommands(stderr);
    return 2;
  }
  const QString& first = args.first();
  if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
    printCommands(stdout);
    return 0;
  }
  const auto& commands = CliCommand::all();
  const auto it = commands.find(first.toStdString());
  if (it == commands.end()) {
    std::fprintf(stderr, "tundrabase-cli: неизвестная команда \"%s\"\nСписок команд: tundrabase-cli --help\n",
                 first.toUtf8().constData());
    return 2;
  }
  args.removeFirst();
  return it->second->run(args);
}
