#include <QApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>

#include "app/MainWindow.h"
#include "app/OpenBenchmark.h"
#include "app/StartupHelp.h"
#include "base/NativeFileName.h"
#include "base/QtTranslation.h"
#include "base/RegionalSettings.h"
#include "sim/UsbLoggerSimulator.h"

int main(int argc, char** argv) {
  {
    // Answered before the application exists, so they need no display.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (const QString text = StartupHelp::answer(args); !text.isEmpty()) {
      std::fputs(text.toUtf8().constData(), stdout);
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tundrabase"));
  QLocale::setDefault(RegionalSettings::programLocale(QLocale::system()));
  QtTranslation::install(app);
  StartupOptions options;
  bool benchOpen = false;
  int benchIdleSeconds = 0;
  // A data file's name may be any bytes; arguments() would turn those that are not UTF-8 into U+FFFD.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << NativeFileName::decode(QByteArray(argv[i]));
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--simulate")) {
      options.simulate = true;
      // An optional kind of simulated USB logger may follow as the next word.
      if (i + 1 < args.size() && UsbLoggerSimulator::kindFromName(args[i + 1]) && !args[i + 1].isEmpty())
        options.simulateKind = args[++i];
    } else if (arg.startsWith(QLatin1String("--simulate="))) {
      options.simulate = true;
      options.simulateKind = arg.mid(11);
      if (!UsbLoggerSimulator::kindFromName(options.simulateKind)) {
        std::fprintf(stderr, "Использование: tundrabase [--simulate[=gsm|rf|plain]] [ФАЙЛ.tmd]\n");
        return 2;
      }
    } else if (arg == QLatin1String("--bench-open") && i + 1 < args.size()) {
      // Times opening the file and showing its graph, prints the figures and ends.
      benchOpen = true;
      options.arguments << args[++i];
    } else if (arg == QLatin1String("--bench-idle") && i + 1 < args.size()) {
      // With --bench-open: then stays idle with the graph shown and prints the processor time.
      benchIdleSeconds = args[++i].toInt();
    } else {
      options.arguments << arg;
    }
  }
  MainWindow window(options);
  OpenBenchmark bench(window);
  bench.setIdleSeconds(benchIdleSeconds);
  if (benchOpen) bench.start();
  window.show();
  return QApplication::exec();
}
