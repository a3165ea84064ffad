#include "cli/DrawingModule.h"

#include <QFile>

#include <dlfcn.h>

#include "base/SystemErrorText.h"
#include "cli/CliDataFile.h"

QString DrawingModule::fileName() { return QStringLiteral("libtundrabase-cli-draw.so"); }

int DrawingModule::run(const char* entry, const QStringList& args) {
  // A bare name: the loader looks in the program's run path (its build folder, or
  // ../lib/tundrabase beside the installed program) and the system's library folders, never
  // in the working folder. Kept loaded to the end of the process: the module's objects
  // outlive this call.
  void* module = dlopen(QFile::encodeName(fileName()).constData(), RTLD_NOW | RTLD_LOCAL);
  using Entry = int (*)(const QStringList*);
  const auto function = module ? reinterpret_cast<Entry>(dlsym(module, entry)) : nullptr;
  if (!function) {
    CliError(QStringLiteral("tundrabase-cli: модуль рисования не загружен: ") +
             SystemErrorText::translated(QString::fromLocal8Bit(dlerror())));
    return 1;
  }
  return function(&args);
}
