#pragma once

#include <QString>

/// The system's reasons for a failed file or device operation, said in Russian as the rest of
/// the program speaks: the common causes from a table of our own (Qt's error strings for
/// them are not translatable, and the C library speaks the system's language), any other in
/// the system's own words.
namespace SystemErrorText {

/// The reason of the C library's error number errnum.
QString fromErrno(int errnum);

/// text as Qt's errorString() or strerror() gives it: each common cause in it said in
/// Russian, the rest as it was.
QString translated(const QString& text);

}  // namespace SystemErrorText
