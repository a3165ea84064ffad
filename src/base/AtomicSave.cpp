#include "base/AtomicSave.h"

#include <QSaveFile>

#include "base/NativeFileName.h"
#include "base/SystemErrorText.h"

namespace {

bool failed(QSaveFile& file, QString* error) {
  if (error) *error = SystemErrorText::translated(file.errorString());
  file.cancelWriting();
  return false;
}

}  // namespace

bool CommitSaveFile(QSaveFile& file, QString* error) {
  // commit() does not report a failed write of what is still buffered, so that goes out
  // first: a full disk must fail the save and keep the old file, not replace it with a
  // truncated one.
  if (!file.flush()) return failed(file, error);
  if (file.commit()) return true;
  if (error) *error = SystemErrorText::translated(file.errorString());
  return false;
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  if (!NativeFileName::qtCanName(path)) {
    if (error) *error = NativeFileName::notUtf8Text();
    return false;
  }
  QSaveFile file(path);
  // Unbuffered: a failed write is reported by the write itself, with the system's reason, not
  // later by a flush that cannot tell it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = SystemErrorText::translated(file.errorString());
    return false;
  }
  // A write cut short (the disk filled up) reports no reason; the next one fails with it.
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) return failed(file, error);
    done += n;
  }
  return CommitSaveFile(file, error);
}
