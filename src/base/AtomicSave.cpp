#include "base/AtomicSave.h"

#include <QSaveFile>

bool CommitSaveFile(QSaveFile& file) {
  // commit() does not report a failed write of what is still buffered, so that goes out
  // first: a full disk must fail the save and keep the old file, not replace it with a
  // truncated one.
  if (!file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return CommitSaveFile(file);
}
