/*
 * Answers the help and version options from a plain argument list, using a parser of its own,
 * before any window is made. The caller prints a non-empty result and stops. An empty result means
 * starting as usual.
 */
#include "app/StartupHelp.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "Version.h"

QString StartupHelp::usageText() {
  return QStringLiteral(
      "Использование: tundrabase [ПАРАМЕТРЫ] [ФАЙЛ.tmd]\n"
      "Обслуживание логгеров температуры с термокосами.\n"
      "Приём замеров по радиоканалу и через USB-интерфейс, настройка логгеров, таблицы и графики\n"
      "замеров, экспорт в Excel и CSV.\n"
      "\n"
      "Параметры:\n"
      "  ФАЙЛ.tmd\n"
      "      открыть файл данных при запуске\n"
      "  --simulate[=gsm|rf|plain]\n"
      "      подключить имитаторы радиомодема и USB-логгера, чтобы опробовать команды без\n"
      "      оборудования (вид имитатора USB-логгера можно указать и следующим словом)\n"
      "  -h, --help\n"
      "      показать эту справку\n"
      "  -v, --version\n"
      "      показать версию программы\n"
      "\n"
      "Команды без окна программы: tundrabase-cli --help.\n");
}

QString StartupHelp::versionText() { return QStringLiteral("tundrabase " TUNDRA_VERSION_TEXT "\n"); }

QString StartupHelp::answer(const QStringList& args) {
  QCommandLineParser parser;
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  // The window's other options are read where the window is made; here they are unknown
  // options that do not stop the parse.
  parser.parse(QStringList{QStringLiteral("tundrabase")} + args);
  // Version is tested first, so "-h -v" gives the version text.
  if (parser.isSet(version)) return versionText();
  if (parser.isSet(help)) return usageText();
  return {};
}
