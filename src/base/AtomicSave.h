#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

/// Finishes a save written through file: true when all of it reached the disk and took the
/// earlier file's place. Otherwise the earlier file stays byte for byte and the partial one
/// is discarded; error, when given, receives the system's reason.
bool CommitSaveFile(QSaveFile& file, QString* error = nullptr);

/// Replaces the file at path with bytes in one step: afterwards it holds either all of bytes
/// (true) or exactly what it held before (false), with no partial file left beside it.
/// error, when given, receives the system's reason for a failure.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
