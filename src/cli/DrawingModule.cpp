#include "cli/DrawingModule.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include "cli/CliDataFile.h"

QString DrawingModule::fileName() {
  // Read before any application object exists: the drawing command makes its own.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QFileInfo(program).absolutePath() + QStringLiteral("/libtundrabase-cli-draw.so");
}

int DrawingModule::run(const char* entry, const QStringList& args) {
  // Kept loaded to the end of the process: the module's objects outlive this call.
  void* module = dlopen(QFile::encodeName(fileName()).constData(), RTLD_NOW | RTLD_LOCAL);
  using Entry = int (*)(const QStringList*);
  const auto function = module ? reinterpret_cast<Entry>(dlsym(module, entry)) : nullptr;
  if (!function) {
    CliError(QStringLiteral("tundrabase-cli: модуль рисования не загружен: ") + QString::fromLocal8Bit(dlerror()));
    return 1;
  }
  return function(&args);
}
