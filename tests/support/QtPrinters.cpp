/*
 * Prints Qt strings as quoted UTF-8, string lists one item per line, and byte arrays as
 * space-separated hex.
 */
#include "QtPrinters.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& s : list) *os << "\n  \"" << s.toStdString() << '"';
  *os << '}';
}

void PrintTo(const QByteArray& bytes, std::ostream* os) {
  *os << "QByteArray(" << bytes.toHex(' ').toStdString() << ')';
}
