#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

/// Finishes a save written through file: true when all of it reached the disk and took the
/// earlier file's place. Otherwise the earlier file stays byte for byte and the partial one
/// is discarded.
bool CommitSaveFile(QSaveFile& file);

/// Replaces the file at path with bytes in one step: afterwards it holds either all of bytes
/// (true) or exactly what it held before (false), with no partial file left beside it.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes);
