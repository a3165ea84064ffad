#pragma once

#include <QByteArray>
#include <QString>

/// File names as the system holds them (bytes) and as the program handles them (QString),
/// without loss. Names are UTF-8 on Linux, but nothing stops a file from being named with
/// other bytes (a name written on another system, or an old archive); Qt's own decoding turns
/// those into U+FFFD, after which the file can no longer be reached. Here a byte that is not
/// part of valid UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), which no valid
/// name can contain, and turns back into the same byte.
namespace NativeFileName {

/// The program's form of a name given as bytes (a command-line argument).
QString decode(const QByteArray& bytes);
/// The bytes of a name for the system's calls; the inverse of decode.
QByteArray encode(const QString& name);

/// Whether Qt's own file classes reach the file of name: false when the name carries bytes
/// that are not UTF-8, which Qt would write under another name.
bool qtCanName(const QString& name);
/// Why a file of such a name cannot be written, for the user.
QString notUtf8Text();

}  // namespace NativeFileName
