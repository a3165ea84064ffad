/*
 * Merges several data files into one: the user picks at least two inputs, DataFileMerge reads them
 * (asking through askUnsigned about each unsigned or damaged one) and merges them, and the result
 * is written under a name chosen in a save dialog. A cancelled dialog stops the command with false
 * and no message; every other failing step stops it with false and a message.
 */
#include "commands/MergeDataFilesCommand.h"

#include <vector>

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/UserPrompt.h"
#include "commands/ReplaceFileQuestion.h"
#include "data/ChangeFileExt.h"
#include "data/DataFileMerge.h"

bool ActionMergeDataFiles(FileChooser& chooser, UserPrompt& prompt, const Clock& clock, const QString& dataFilesDir) {
  FileChooser::Request open;
  open.title = QStringLiteral("Объединить файлы данных");
  open.kind = FileKind::Data;
  open.folder = dataFilesDir;
  open.filter = QStringLiteral("Файл данных (*.tmd)");
  const QStringList names = chooser.openFileNames(open);
  // An empty list means the dialog was cancelled, so nothing is said.
  if (names.isEmpty()) return false;
  if (names.size() < 2) {
    prompt.information(QStringLiteral("Для объединения выберите не меньше двух файлов данных."));
    return false;
  }
  std::vector<DataFileMerge::Input> inputs;
  QString error;
  // Handed to readInputs, which calls it with a file's name; the user's answer to the question is
  // its result.
  const auto askUnsigned = [&prompt](const QString& name) {
    return prompt.warningQuestion(QStringLiteral("Файл ") + name +
                                  QStringLiteral("\r\nне имеет электронной подписи или содержит поврежденные записи."
                                                 "\r\nВсё равно включить его данные в объединённый файл?"));
  };
  if (!DataFileMerge::readInputs(names, askUnsigned, inputs, error)) {
    prompt.error(error);
    return false;
  }
  const DataFileMerge::Result result = DataFileMerge::merge(inputs);
  // Inputs that merge to no measurements leave nothing worth writing.
  if (result.measurements == 0) {
    prompt.error(QStringLiteral("Нет данных для сохранения!"));
    return false;
  }
  FileChooser::Request save;
  save.title = QStringLiteral("Сохранить объединённый файл");
  // Where the files were just chosen, as the chooser remembers it.
  save.kind = FileKind::Data;
  save.folder = dataFilesDir;
  save.filter = QStringLiteral("Файл данных (*.tmd)");
  save.defaultSuffix = QStringLiteral("tmd");
  QString out = chooser.saveFileName(save);
  if (out.isEmpty()) return false;
  // The extension is forced to .tmd before the replace question, so the user is asked about the
  // file that will actually be written.
  out = ChangeFileExt(out, QStringLiteral(".tmd"));
  if (!mayReplaceFile(prompt, out)) return false;
  QString reason;
  if (!DataFileMerge::write(result, out, clock.now(), &reason)) {
    prompt.error(DataFileMerge::writeFailedText(out, reason));
    return false;
  }
  prompt.information(DataFileMerge::reportText(result, out));
  return true;
}
